#include "platform/imaging/ProcessReading.h"

#include "platform/imaging/ImagingProcess.h"

using namespace Qt::Literals::StringLiterals;

namespace platform::imaging {

std::optional<LoadedImage> ProcessImageLoader::decode(const QByteArray& bytes, Format format,
                                                      std::stop_token stop) const {
    if (bytes.isEmpty() || bytes.size() > kMaxInputBytes)
        return std::nullopt;
    const std::optional<Reply> reply = m_process.exchange(DecodeRequest{format, bytes}, std::move(stop));
    const auto* decoded = reply ? std::get_if<Decoded>(&*reply) : nullptr;
    return decoded ? decoded->image : std::nullopt;
}

RecognitionResult ProcessTextRecognizer::recognize(const LoadedImage& image, std::stop_token stop) const {
    if (image.isNull())
        return std::vector<TextPiece>{};
    const std::optional<Reply> reply = m_process.exchange(RecognizeRequest{image}, stop);
    if (const auto* recognized = reply ? std::get_if<Recognized>(&*reply) : nullptr)
        return recognized->result;
    if (stop.stop_requested())
        return std::vector<TextPiece>{};
    return RecognitionError{u"The text recognition stopped before it read the image."_s};
}

void ProcessTextRecognizer::prepare() const {
    m_process.start();
}

void ProcessTextRecognizer::release() const {
    m_process.stop();
}

}  // namespace platform::imaging
