/*
 * Passes image decoding and text recognition to the reader process through
 * ImagingProcess::exchange and turns its replies into loader and recognizer results. Both classes
 * share one process: prepare() and release() start and stop it. Empty or oversized input never
 * reaches it.
 */
#include "platform/imaging/ProcessReading.h"

#include "platform/imaging/ImagingProcess.h"

using namespace Qt::Literals::StringLiterals;

namespace platform::imaging {

// Keeps the image and drops which failure it was.
std::optional<LoadedImage> ProcessImageLoader::decode(const QByteArray& bytes, Format format,
                                                      std::stop_token stop) const {
    Result result = decodeResult(bytes, format, std::move(stop));
    if (auto* image = std::get_if<LoadedImage>(&result))
        return std::move(*image);
    return std::nullopt;
}

ImageLoader::Result ProcessImageLoader::decodeResult(const QByteArray& bytes, Format format,
                                                     std::stop_token stop) const {
    if (bytes.isEmpty() || bytes.size() > kMaxInputBytes)
        return Failure::undecodable;
    const std::optional<Reply> reply = m_process.exchange(DecodeRequest{format, bytes}, stop);
    // With no reply, a stop the caller asked for counts as undecodable, not unanswered.
    if (!reply)
        return stop.stop_requested() ? Failure::undecodable : Failure::unanswered;
    const auto* decoded = std::get_if<Decoded>(&*reply);
    // A Decoded reply without an image, or a reply of another kind, is undecodable.
    if (decoded && decoded->image)
        return *decoded->image;
    return Failure::undecodable;
}

RecognitionResult ProcessTextRecognizer::recognize(const LoadedImage& image, std::stop_token stop) const {
    // A null image reads as no text, without asking the reader.
    if (image.isNull())
        return std::vector<TextPiece>{};
    const std::optional<Reply> reply = m_process.exchange(RecognizeRequest{image}, stop);
    if (const auto* recognized = reply ? std::get_if<Recognized>(&*reply) : nullptr)
        return recognized->result;
    // A stopped recognition gives nothing read rather than an error.
    if (stop.stop_requested())
        return std::vector<TextPiece>{};
    return RecognitionError{u"The text recognition stopped before it read the image."_s, true};
}

void ProcessTextRecognizer::prepare() const {
    m_process.start();
}

void ProcessTextRecognizer::release() const {
    m_process.stop();
}

}  // namespace platform::imaging
