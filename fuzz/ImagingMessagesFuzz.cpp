// What the application and its image reader say to each other over their socket: each
// takes the other's bytes as outside data (a reader that a hostile image has taken over
// may send anything). Bytes arrive in pieces as frames; each body is read as a request
// and as a reply. Beyond not crashing, a frame is never taken past the largest body, a
// bitmap taken is one the loader makes, and what is taken encodes to a frame that
// gives it back.
//
// Input: one byte that sets the size of the pieces the bytes arrive in, then the bytes.

#include "core/Overloaded.h"
#include "platform/imaging/ImagingMessages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace platform::imaging;
using platform::ImageLoader;
using platform::LoadedImage;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

void checkBitmap(const LoadedImage& image) {
    check(image.width > 0 && image.height > 0);
    check(image.width <= ImageLoader::kMaxPixelSize && image.height <= ImageLoader::kMaxPixelSize);
    check(image.pixels.size() == static_cast<qsizetype>(image.width) * image.height * 4);
}

QByteArray bodyOf(const Frame& frame) {
    return frame.joined().sliced(kFrameHeaderBytes);
}

void checkRequest(const Request& request) {
    if (const auto* recognize = std::get_if<RecognizeRequest>(&request))
        checkBitmap(recognize->image);
    const std::optional<Frame> frame = encode(request);
    check(frame.has_value());
    check(decodeRequest(bodyOf(*frame)) == request);
}

void checkReply(const Reply& reply) {
    std::visit(core::Overloaded{
                   [](const Hello&) {},
                   [](const Decoded& decoded) {
                       if (decoded.image)
                           checkBitmap(*decoded.image);
                   },
                   [](const Recognized& recognized) {
                       if (const auto* pieces = std::get_if<std::vector<platform::TextPiece>>(&recognized.result)) {
                           check(pieces->size() <= kMaxPieces);
                           for (const platform::TextPiece& piece : *pieces) {
                               check(std::isfinite(piece.box.x()) && std::isfinite(piece.box.y()) &&
                                     std::isfinite(piece.box.width()) && std::isfinite(piece.box.height()));
                               // A letter for each UTF-16 unit of the text, or none.
                               check(piece.letters.empty() ||
                                     static_cast<qsizetype>(piece.letters.size()) == piece.text.size());
                               for (const platform::LetterReading& letter : piece.letters)
                                   check(letter.confidence <= 100 && letter.alternatives.size() <= kMaxAlternatives);
                           }
                       }
                   },
               },
               reply);
    const std::optional<Frame> frame = encode(reply);
    check(frame.has_value());
    // Texts that are not UTF-8 come back mended, once: compare what is taken again.
    const std::optional<Reply> again = decodeReply(bodyOf(*frame));
    check(again.has_value());
    const std::optional<Frame> twice = encode(*again);
    check(twice.has_value() && decodeReply(bodyOf(*twice)) == again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const qsizetype piece = std::max<qsizetype>(1, data[0]);
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    FrameReader reader;
    qsizetype at = 0;
    while (at < bytes.size() && reader.state() != FrameReader::State::invalid) {
        const qsizetype taken = reader.feed(bytes.sliced(at, std::min(piece, bytes.size() - at)));
        check(taken > 0 || reader.state() != FrameReader::State::incomplete);
        at += taken;
        if (reader.state() == FrameReader::State::complete) {
            const QByteArray body = reader.takeBody();
            check(!body.isEmpty() && body.size() <= kMaxBodyBytes);
            if (const std::optional<Request> request = decodeRequest(body))
                checkRequest(*request);
            if (const std::optional<Reply> reply = decodeReply(body))
                checkReply(*reply);
        }
    }
    if (reader.state() == FrameReader::State::invalid)
        check(reader.space().empty() && reader.feed(QByteArrayView("x")) == 0);
    return 0;
}
