#pragma once

#include "platform/images/ImageLoader.h"
#include "platform/textrecognition/TextRecognizer.h"

#include <QByteArray>

#include <optional>
#include <span>
#include <variant>

// What the application and its image reader (the orbitday-imaging process) say to
// each other over the socket between them. Each side takes the other's bytes as
// outside data: a frame is refused unread when it announces more than the largest
// body, and a body is only ever taken whole and well formed.
//
// A frame is the length of its body as four bytes (little-endian), then the body: one
// byte saying what it is, then its fields, numbers little-endian.
namespace platform::imaging {

// Raised with every change of the messages, so that a reader from another build is
// refused instead of misread.
inline constexpr quint32 kProtocolVersion = 3;

inline constexpr qsizetype kFrameHeaderBytes = 4;
// The largest body: the bytes of the largest file an image is read from, or the
// pixels of the largest bitmap, and their few bytes of fields.
inline constexpr qsizetype kMaxBodyBytes = ImageLoader::kMaxInputBytes + 16;
// Bounds of a recognition's answer and of a failure's text.
inline constexpr quint32 kMaxPieces = 100000;
// The most characters a letter's alternatives may name.
inline constexpr qsizetype kMaxAlternatives = 8;
inline constexpr qsizetype kMaxMessageBytes = 4096;

// The application's requests, answered one at a time in the order they were sent.
struct DecodeRequest {
    ImageLoader::Format format = ImageLoader::Format::image;
    QByteArray bytes;
    bool operator==(const DecodeRequest&) const = default;
};
struct RecognizeRequest {
    LoadedImage image;
    bool operator==(const RecognizeRequest&) const = default;
};
using Request = std::variant<DecodeRequest, RecognizeRequest>;

// The reader's first words, before any request.
struct Hello {
    quint32 version = kProtocolVersion;
    bool operator==(const Hello&) const = default;
};
// What a DecodeRequest gave: the bitmap, or nothing when the bytes did not decode.
struct Decoded {
    std::optional<LoadedImage> image;
    bool operator==(const Decoded&) const = default;
};
struct Recognized {
    RecognitionResult result;
    bool operator==(const Recognized&) const = default;
};
using Reply = std::variant<Hello, Decoded, Recognized>;

// A frame in two parts, so that a bitmap's or a file's bytes are sent as they are
// held, never copied into a frame: `head` (the length and the fields) then `tail`.
struct Frame {
    QByteArray head;
    QByteArray tail;

    QByteArray joined() const { return head + tail; }
};

// Nothing for what no frame may carry: a bitmap that is not one the loader makes
// (larger than ImageLoader::kMaxPixelSize, or its pixels not width × height × 4 bytes),
// bytes past kMaxBodyBytes, more than kMaxPieces pieces, a box that is not finite, a
// piece's letters that are neither none nor one for each UTF-16 unit of its text, a
// letter's confidence over 100 or more than kMaxAlternatives alternatives.
std::optional<Frame> encode(const Request& request);
std::optional<Frame> encode(const Reply& reply);

// The message a body holds, or nothing when it is not a well-formed one. The body is
// taken over, so that a bitmap's pixels become the message's without a copy.
std::optional<Request> decodeRequest(QByteArray body);
std::optional<Reply> decodeReply(QByteArray body);

// Reads frames from bytes as they arrive, one frame at a time: it never asks for
// bytes past the end of the frame it reads.
class FrameReader {
public:
    enum class State { incomplete, complete, invalid };

    // Where the next bytes go: as many as the frame still wants, never more.
    std::span<char> space();
    // `count` bytes were written at the start of space().
    State took(qsizetype count);
    // Copies bytes in through space() and took(), up to the end of one frame;
    // how many it took.
    qsizetype feed(QByteArrayView bytes);

    State state() const { return m_state; }
    // Once complete, the body; the reader then waits for the next frame.
    QByteArray takeBody();

private:
    char m_header[kFrameHeaderBytes] = {};
    qsizetype m_headerHave = 0;
    QByteArray m_body;
    qsizetype m_bodyHave = 0;
    State m_state = State::incomplete;
};

}  // namespace platform::imaging
