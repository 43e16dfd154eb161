/*
 * Tests the codec between the application and the imaging reader. encode turns a Request or Reply
 * into a Frame whose head starts with a little-endian body length, and whose tail may be a
 * bitmap's own pixels. FrameReader rebuilds one body at a time from bytes fed in any pieces, and
 * decodeRequest and decodeReply parse a body, each refusing the other side's messages. encode
 * declines what no frame may carry, and the decoders refuse truncated, overlong or out-of-range
 * bodies.
 */
#include "platform/imaging/ImagingMessages.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

using namespace Qt::Literals::StringLiterals;
using namespace platform::imaging;
using platform::ImageLoader;
using platform::LetterReading;
using platform::LoadedImage;
using platform::RecognitionError;
using platform::TextPiece;

namespace {

LoadedImage bitmap(int width, int height) {
    QByteArray pixels(static_cast<qsizetype>(width) * height * 4, Qt::Uninitialized);
    for (qsizetype i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<char>(i * 7);
    return {width, height, pixels};
}

// The body of a frame as the other end reads it, through a reader fed in pieces of `piece` bytes.
QByteArray received(const QByteArray& bytes, qsizetype piece = 5) {
    FrameReader reader;
    // Stops feeding once the reader is no longer incomplete; the last piece is shortened to the
    // bytes that remain.
    for (qsizetype at = 0; at < bytes.size() && reader.state() == FrameReader::State::incomplete; at += piece)
        reader.feed(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
    EXPECT_EQ(reader.state(), FrameReader::State::complete);
    return reader.takeBody();
}

template <typename Message>
QByteArray framed(const Message& message) {
    // A failed encode counts as a test failure and yields no bytes, which received then reports as
    // a frame that never completed.
    const std::optional<Frame> frame = encode(message);
    EXPECT_TRUE(frame);
    return frame ? frame->joined() : QByteArray();
}

// Frames a body by hand, four little-endian length bytes before it, so tests can send bodies that
// encode would never build.
QByteArray frameOf(const QByteArray& body) {
    QByteArray frame(4, '\0');
    qToLittleEndian(static_cast<quint32>(body.size()), frame.data());
    return frame + body;
}

}  // namespace

TEST(ImagingMessages, EachRequestAndReplyArrivesAsItWasSent) {
    // The embedded NUL and 0xff bytes check that a document's bytes pass through unaltered.
    const QByteArray pdf = "%PDF-1.7 \x00\xff"_ba;
    for (const Request& request : {Request{DecodeRequest{ImageLoader::Format::pdf, pdf}},
                                   Request{DecodeRequest{ImageLoader::Format::image, "\x89PNG"_ba}},
                                   Request{RecognizeRequest{bitmap(3, 2)}}}) {
        EXPECT_EQ(decodeRequest(received(framed(request))), request);
    }

    // How each letter was read travels with it.
    const std::vector<LetterReading> letters{
        {true, 97, LetterReading::SecondReading::agrees, u"0Q"_s, QChar(), true},
        {true, 40, LetterReading::SecondReading::differs, QString(), u'l', false, true},
        {true, 96, LetterReading::SecondReading::agrees, u"e"_s, QChar(), false, false,
         LetterReading::SecondReading::differs, u'e'},
        {false, 100, LetterReading::SecondReading::notMade, QString(), QChar()}};
    const std::vector<TextPiece> pieces{{u"Team offsite"_s, QRectF(0.1, 0.8, 0.5, 0.05)},
                                        {u"Zoë 14:00 – 15:30 ✓"_s, QRectF(-0.01, 0, 1.01, 1)},
                                        {QString(), QRectF()},
                                        {u"O1/c"_s, QRectF(0, 0, 1, 1), letters}};
    for (const Reply& reply : {Reply{Hello{}}, Reply{Decoded{bitmap(1, 1)}}, Reply{Decoded{}},
                               Reply{Recognized{pieces}}, Reply{Recognized{std::vector<TextPiece>{}}},
                               Reply{Recognized{RecognitionError{u"The text recognition data is missing."_s}}}}) {
        EXPECT_EQ(decodeReply(received(framed(reply))), reply);
    }
}

TEST(ImagingMessages, ABitmapsPixelsArriveAlignedAndUncopied) {
    const LoadedImage sent = bitmap(4096, 2);
    const std::optional<Frame> frame = encode(Reply{Decoded{sent}});
    ASSERT_TRUE(frame);
    // Sent as the bitmap holds them, behind a head of the length and 16 bytes of fields.
    EXPECT_EQ(frame->head.size(), 4 + 16);
    // The tail is the bitmap's own buffer, so encoding copies no pixels.
    EXPECT_EQ(frame->tail.constData(), sent.pixels.constData());

    // Fed in 4096-byte pieces rather than the default of 5.
    QByteArray body = received(frame->joined(), 4096);
    const char* start = body.constData();
    const std::optional<Reply> reply = decodeReply(std::move(body));
    ASSERT_TRUE(reply);
    const LoadedImage& image = *std::get<Decoded>(*reply).image;
    // decodeReply takes the body by move, and the pixels begin 16 bytes into it rather than in a
    // fresh copy.
    EXPECT_EQ(image.pixels.constData(), start + 16) << "taken where it arrived";
    EXPECT_EQ(reinterpret_cast<quintptr>(image.pixels.constData()) % 4, 0u);
    EXPECT_EQ(image, sent);
}

TEST(ImagingMessages, WhatNoFrameMayCarryIsNeverSent) {
    EXPECT_FALSE(encode(Request{RecognizeRequest{bitmap(4097, 1)}})) << "larger than the loader makes";
    // Two by two needs 16 bytes of pixels, so 15 is refused.
    EXPECT_FALSE(encode(Request{RecognizeRequest{LoadedImage{2, 2, QByteArray(15, '\0')}}}));
    EXPECT_FALSE(encode(Request{RecognizeRequest{LoadedImage{}}}));
    // A document of kMaxBodyBytes leaves no room for the message's other bytes in the body, while
    // one of ImageLoader::kMaxInputBytes still fits.
    EXPECT_FALSE(encode(Request{DecodeRequest{ImageLoader::Format::image, QByteArray(kMaxBodyBytes, '\0')}}));
    EXPECT_TRUE(encode(Request{DecodeRequest{ImageLoader::Format::image, QByteArray(ImageLoader::kMaxInputBytes, '\0')}}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN in a piece's rectangle is refused before sending.
    EXPECT_FALSE(encode(Reply{Recognized{std::vector<TextPiece>{{u"x"_s, QRectF(nan, 0, 1, 1)}}}}));
    EXPECT_FALSE(encode(Reply{Recognized{std::vector<TextPiece>(kMaxPieces + 1)}}));
    // Letters for some of a piece's characters only, or read beyond what a letter may be.
    EXPECT_FALSE(encode(Reply{Recognized{std::vector<TextPiece>{{u"ab"_s, QRectF(0, 0, 1, 1), {LetterReading{}}}}}}));
    LetterReading unbounded;
    unbounded.confidence = 101;
    EXPECT_FALSE(encode(Reply{Recognized{std::vector<TextPiece>{{u"a"_s, QRectF(0, 0, 1, 1), {unbounded}}}}}));
    unbounded = LetterReading{};
    unbounded.alternatives = QString(kMaxAlternatives + 1, u'x');
    EXPECT_FALSE(encode(Reply{Recognized{std::vector<TextPiece>{{u"a"_s, QRectF(0, 0, 1, 1), {unbounded}}}}}));

    // A failure's text is cut to its bound rather than refused.
    const QString longText(kMaxMessageBytes * 2, u'e');
    const auto reply = decodeReply(received(framed(Reply{Recognized{RecognitionError{longText}}})));
    ASSERT_TRUE(reply);
    EXPECT_EQ(std::get<RecognitionError>(std::get<Recognized>(*reply).result).message.size(), kMaxMessageBytes);
}

TEST(ImagingMessages, ABodyThatIsNotWellFormedIsRefused) {
    // As the test reads this body, byte 2 is padding that must be zero, a little-endian height
    // sits at offset 8, and the pixels follow 16 bytes of fields.
    const QByteArray decoded = received(framed(Reply{Decoded{bitmap(2, 2)}}));
    EXPECT_FALSE(decodeReply(decoded.chopped(1))) << "a pixel short";
    EXPECT_FALSE(decodeReply(decoded + 'x')) << "a byte over";
    QByteArray padded = decoded;
    padded[2] = 1;
    EXPECT_FALSE(decodeReply(padded)) << "its padding is not zero";
    QByteArray tall = decoded;
    qToLittleEndian<quint32>(5000, tall.data() + 8);
    EXPECT_FALSE(decodeReply(tall)) << "taller than the loader makes";

    // As the offsets below read this body: one leading byte, a four-byte piece count at 1, the
    // rectangle's four doubles from 5, the text length at 5 + 32, then the text, two bytes here.
    const QByteArray pieces = received(framed(Reply{Recognized{std::vector<TextPiece>{{u"ab"_s, QRectF(0, 0, 1, 1)}}}}));
    EXPECT_FALSE(decodeReply(pieces.chopped(1)));
    EXPECT_FALSE(decodeReply(pieces + 'x'));
    QByteArray many = pieces;
    // kMaxPieces is within the bound but far more than the one piece's bytes hold, so the decoder
    // weighs the count against the bytes that remain.
    qToLittleEndian<quint32>(kMaxPieces, many.data() + 1);
    EXPECT_FALSE(decodeReply(many)) << "more pieces than the body holds";
    QByteArray infinite = pieces;
    // An infinite first coordinate is refused just as a NaN is on encode.
    qToLittleEndian(std::bit_cast<quint64>(std::numeric_limits<double>::infinity()), infinite.data() + 5);
    EXPECT_FALSE(decodeReply(infinite));
    QByteArray longText = pieces;
    // A text length of 0xffffffff runs past the end of the body.
    qToLittleEndian<quint32>(0xffffffff, longText.data() + 5 + 32);
    EXPECT_FALSE(decodeReply(longText));

    // A piece's letters: one for each UTF-16 unit of its text or none, each one's fields
    // within their bounds.
    const QByteArray read = received(framed(Reply{Recognized{std::vector<TextPiece>{
        {u"ab"_s, QRectF(0, 0, 1, 1), {LetterReading{true, 90, {}, u"c"_s, {}}, LetterReading{}}}}}}));
    ASSERT_TRUE(decodeReply(read));
    // Offset of the letter count: 5 for the leading byte and piece count, 32 for the rectangle, 4
    // for the text length and 2 for "ab".
    const qsizetype letters = 5 + 32 + 4 + 2;
    // Each case spoils one field of the otherwise valid body, and every one must be refused.
    for (const auto& [at, value, what] : std::vector<std::tuple<qsizetype, quint8, const char*>>{
             {letters, 3, "letters for some of the text"}, {letters + 4, 8, "read in no way a letter is"},
             {letters + 5, 101, "confidence over 100"}, {letters + 6, 3, "no such second reading"},
             {letters + 9, kMaxAlternatives + 1, "more alternatives than a letter has"}}) {
        QByteArray bad = read;
        // The letter count is four bytes wide; every other field set here is a single byte.
        if (at == letters)
            qToLittleEndian<quint32>(value, bad.data() + at);
        else
            bad[at] = static_cast<char>(value);
        EXPECT_FALSE(decodeReply(bad)) << what;
    }
    EXPECT_FALSE(decodeReply(read.chopped(1))) << "a letter cut short";

    EXPECT_FALSE(decodeReply(QByteArray()));
    EXPECT_FALSE(decodeReply("\x7f"_ba)) << "no such message";
    EXPECT_FALSE(decodeReply("\x81\x01\x00"_ba)) << "a hello cut short";
    EXPECT_FALSE(decodeReply("\x83x"_ba));
    // A body of one leading byte and kMaxMessageBytes + 1 bytes of text is refused on reading,
    // though encode cuts an overlong failure text down instead.
    EXPECT_FALSE(decodeReply(QByteArray(1, '\x85') + QByteArray(kMaxMessageBytes + 1, 'e')));
    // Each end reads only the other's messages.
    EXPECT_FALSE(decodeReply(received(framed(Request{DecodeRequest{ImageLoader::Format::image, "x"_ba}}))));
    EXPECT_FALSE(decodeRequest(decoded));
    EXPECT_FALSE(decodeRequest("\x01\x02png"_ba)) << "no such format";
    EXPECT_FALSE(decodeRequest("\x01"_ba));
}

TEST(ImagingMessages, AFrameAnnouncedPastTheLargestBodyIsRefusedUnread) {
    // Zero is invalid too, as is every length past kMaxBodyBytes, up to the largest a four-byte
    // header holds.
    for (const quint32 length : {quint32(0), static_cast<quint32>(kMaxBodyBytes + 1), quint32(0xffffffff)}) {
        QByteArray header(4, '\0');
        qToLittleEndian(length, header.data());
        FrameReader reader;
        // Only the four header bytes are taken; the rest stays with the caller, and the reader
        // then offers no space and no body.
        EXPECT_EQ(reader.feed(QByteArray(header + "more")), 4) << length;
        EXPECT_EQ(reader.state(), FrameReader::State::invalid) << length;
        EXPECT_TRUE(reader.space().empty());
        EXPECT_TRUE(reader.takeBody().isEmpty());
    }
}

TEST(ImagingMessages, FramesArriveOneAtATimeWhateverPiecesTheBytesComeIn) {
    const QByteArray first = frameOf("\x83"_ba);
    const QByteArray second = framed(Reply{Hello{}});
    const QByteArray stream = first + second;
    FrameReader reader;
    // The reader never takes bytes past the frame it reads.
    EXPECT_EQ(reader.feed(stream), first.size());
    EXPECT_EQ(reader.state(), FrameReader::State::complete);
    EXPECT_EQ(reader.feed("x"), 0) << "until its body is taken";
    EXPECT_EQ(reader.takeBody(), "\x83"_ba);
    // The second frame, fed one byte at a time, yields its body without the four length bytes.
    EXPECT_EQ(received(stream.sliced(first.size()), 1), second.sliced(4));
}
