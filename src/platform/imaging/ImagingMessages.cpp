/*
 * Encodes the requests and replies between the application and its image reader as length-prefixed
 * frames, and decodes them with every field checked. A body is one kind byte followed by
 * little-endian fields; Writer appends these, and frame() puts the length in front and keeps a
 * large payload as a separate tail. Reader walks a body with a failure flag that sticks.
 * FrameReader gathers a frame from a stream, header first and then a body sized from it, until
 * takeBody hands the body over.
 */
#include "platform/imaging/ImagingMessages.h"

#include "core/Overloaded.h"

#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstring>

namespace platform::imaging {
namespace {

// Request kinds are 0x01 and 0x02, and reply kinds have the high bit set; decodeRequest takes only
// the first two and decodeReply only the rest, and anything else falls to default.
enum class Kind : quint8 {
    decode = 0x01,
    recognize = 0x02,
    hello = 0x81,
    decoded = 0x82,
    notDecoded = 0x83,
    recognized = 0x84,
    recognitionFailed = 0x85,
};

// A piece's box, the length of its text and the count of its letters.
constexpr qsizetype kPieceFieldBytes = 4 * 8 + 4 + 4;
// How a letter was read (off a glyph, told by its ink, against it), its confidence, its second and third readings
// with the character each holds instead (two bytes) and the count of its alternatives.
constexpr qsizetype kLetterFieldBytes = 9;
// The bits of a letter's first byte.
constexpr quint8 kFromGlyph = 0x01;
constexpr quint8 kToldByInk = 0x02;
constexpr quint8 kAgainstItsInk = 0x04;

// Writes the fields of a body; the length goes in front when the frame is made.
class Writer {
public:
    // The kind is always the body's first byte; the length is not part of m_bytes and is only
    // added by frame().
    explicit Writer(Kind kind) { m_bytes.append(static_cast<char>(kind)); }

    void byte(quint8 value) { m_bytes.append(static_cast<char>(value)); }
    void zeros(qsizetype count) { m_bytes.append(count, '\0'); }
    void u16(quint16 value) {
        char bytes[2];
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, 2);
    }
    void u32(quint32 value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, 4);
    }
    void f64(double value) {
        char bytes[8];
        qToLittleEndian(std::bit_cast<quint64>(value), bytes);
        m_bytes.append(bytes, 8);
    }
    void bytes(const QByteArray& value) { m_bytes.append(value); }

    // The announced length counts the fields and the tail together, so the tail arrives as the
    // body's last bytes. A body past kMaxBodyBytes gives nothing, as FrameReader would refuse its
    // header.
    std::optional<Frame> frame(QByteArray tail = {}) const {
        const qsizetype body = m_bytes.size() + tail.size();
        if (body > kMaxBodyBytes)
            return std::nullopt;
        Frame frame;
        frame.head.resize(kFrameHeaderBytes);
        qToLittleEndian(static_cast<quint32>(body), frame.head.data());
        frame.head += m_bytes;
        frame.tail = std::move(tail);
        return frame;
    }

private:
    QByteArray m_bytes;
};

// Reads the fields of a body; any read past its end fails the whole body.
class Reader {
public:
    // Holds a reference, so the body must outlive the Reader; callers cut the body in place only
    // after their last read.
    explicit Reader(const QByteArray& body) : m_body(body) {}

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_at == m_body.size(); }
    qsizetype left() const { return m_body.size() - m_at; }
    qsizetype at() const { return m_at; }

    quint8 byte() {
        if (!want(1))
            return 0;
        return static_cast<quint8>(m_body[m_at++]);
    }
    // Bytes that must be zero.
    void zeros(qsizetype count) {
        if (!want(count))
            return;
        for (qsizetype i = 0; i < count; ++i)
            m_ok = m_ok && m_body[m_at + i] == '\0';
        m_at += count;
    }
    quint16 u16() {
        if (!want(2))
            return 0;
        const quint16 value = qFromLittleEndian<quint16>(m_body.constData() + m_at);
        m_at += 2;
        return value;
    }
    quint32 u32() {
        if (!want(4))
            return 0;
        const quint32 value = qFromLittleEndian<quint32>(m_body.constData() + m_at);
        m_at += 4;
        return value;
    }
    double f64() {
        if (!want(8))
            return 0;
        const quint64 value = qFromLittleEndian<quint64>(m_body.constData() + m_at);
        m_at += 8;
        return std::bit_cast<double>(value);
    }
    QByteArray bytes(qsizetype count) {
        if (count < 0 || !want(count))
            return {};
        QByteArray value = m_body.mid(m_at, count);
        m_at += count;
        return value;
    }

private:
    // Failure sticks: once a read runs short, every later read returns zero or empty and ok()
    // stays false, so a caller may read a run of fields and test ok() once.
    bool want(qsizetype count) {
        if (!m_ok || left() < count)
            m_ok = false;
        return m_ok;
    }

    const QByteArray& m_body;
    qsizetype m_at = 0;
    bool m_ok = true;
};

// These are the same bounds takeImage checks on arrival: each side from 1 to kMaxPixelSize and
// exactly four bytes a pixel.
bool isLoaderBitmap(const LoadedImage& image) {
    return image.width > 0 && image.height > 0 && image.width <= ImageLoader::kMaxPixelSize &&
           image.height <= ImageLoader::kMaxPixelSize &&
           image.pixels.size() == static_cast<qsizetype>(image.width) * image.height * 4;
}

// A bitmap's fields fill 16 bytes with the kind, so that its pixels, kept where they
// arrived in the body, start as aligned as the body does.
std::optional<Frame> imageFrame(Kind kind, const LoadedImage& image) {
    if (!isLoaderBitmap(image))
        return std::nullopt;
    Writer writer(kind);
    // Kind, three zero bytes, width, height and four zero bytes make 1 + 3 + 4 + 4 + 4 = 16 bytes
    // before the pixels.
    writer.zeros(3);
    writer.u32(static_cast<quint32>(image.width));
    writer.u32(static_cast<quint32>(image.height));
    writer.zeros(4);
    return writer.frame(image.pixels);
}

// The bitmap that follows the fields read so far, and ends the body. The pixels are
// the body's own bytes, the fields before them cut off in place.
std::optional<LoadedImage> takeImage(Reader& reader, QByteArray& body) {
    reader.zeros(3);
    const quint32 width = reader.u32();
    const quint32 height = reader.u32();
    reader.zeros(4);
    // What remains must be exactly the pixels: a 2 × 3 bitmap needs 24 bytes, and one more or one
    // fewer refuses the frame.
    if (!reader.ok() || width == 0 || height == 0 || width > ImageLoader::kMaxPixelSize ||
        height > ImageLoader::kMaxPixelSize || reader.left() != static_cast<qsizetype>(width) * height * 4)
        return std::nullopt;
    // reader.at() is 16 here, so removing that prefix leaves the body as the pixel array, which is
    // then moved into the image.
    body.remove(0, reader.at());
    return LoadedImage{static_cast<int>(width), static_cast<int>(height), std::move(body)};
}

bool isFinite(const QRectF& box) {
    return std::isfinite(box.x()) && std::isfinite(box.y()) && std::isfinite(box.width()) &&
           std::isfinite(box.height());
}

std::optional<Frame> recognizedFrame(const RecognitionResult& result) {
    // An error travels as the kind and at most kMaxMessageBytes of UTF-8 with no length field;
    // decodeReply takes the rest of the body as the message.
    if (const auto* error = std::get_if<RecognitionError>(&result)) {
        Writer writer(Kind::recognitionFailed);
        writer.bytes(error->message.toUtf8().left(kMaxMessageBytes));
        return writer.frame();
    }
    const auto& pieces = std::get<std::vector<TextPiece>>(result);
    // These checks mirror takePieces and takeLetter: too many pieces, a non-finite box, a
    // mismatched letter count, confidence over 100 or too many alternatives fail the whole encode.
    if (pieces.size() > kMaxPieces)
        return std::nullopt;
    Writer writer(Kind::recognized);
    writer.u32(static_cast<quint32>(pieces.size()));
    for (const TextPiece& piece : pieces) {
        if (!isFinite(piece.box))
            return std::nullopt;
        writer.f64(piece.box.x());
        writer.f64(piece.box.y());
        writer.f64(piece.box.width());
        writer.f64(piece.box.height());
        const QByteArray text = piece.text.toUtf8();
        writer.u32(static_cast<quint32>(text.size()));
        writer.bytes(text);
        // QString::size counts UTF-16 units, so letters run one per unit, which is how takePieces
        // compares them after decoding the text.
        if (!piece.letters.empty() && static_cast<qsizetype>(piece.letters.size()) != piece.text.size())
            return std::nullopt;
        writer.u32(static_cast<quint32>(piece.letters.size()));
        for (const LetterReading& letter : piece.letters) {
            if (letter.confidence > 100 || letter.alternatives.size() > kMaxAlternatives)
                return std::nullopt;
            // A single flag byte holds the three booleans as bits 0, 1 and 2, and takeLetter
            // refuses any other bit.
            writer.byte(static_cast<quint8>((letter.fromGlyph ? kFromGlyph : 0) | (letter.toldByInk ? kToldByInk : 0) |
                                             (letter.againstItsInk ? kAgainstItsInk : 0)));
            writer.byte(letter.confidence);
            writer.byte(static_cast<quint8>(letter.second));
            writer.u16(letter.secondCharacter.unicode());
            writer.byte(static_cast<quint8>(letter.third));
            writer.u16(letter.thirdCharacter.unicode());
            writer.byte(static_cast<quint8>(letter.alternatives.size()));
            for (const QChar c : letter.alternatives)
                writer.u16(c.unicode());
        }
    }
    return writer.frame();
}

// One letter's reading, or nothing when its fields are not those of one.
std::optional<LetterReading> takeLetter(Reader& reader) {
    // Reads all nine fixed bytes before checking any, leaning on the reader's sticky failure, and
    // casts to SecondReading only once both values are known to be in range.
    LetterReading letter;
    const quint8 how = reader.byte();
    letter.fromGlyph = (how & kFromGlyph) != 0;
    letter.toldByInk = (how & kToldByInk) != 0;
    letter.againstItsInk = (how & kAgainstItsInk) != 0;
    letter.confidence = reader.byte();
    const quint8 second = reader.byte();
    letter.secondCharacter = QChar(reader.u16());
    const quint8 third = reader.byte();
    letter.thirdCharacter = QChar(reader.u16());
    const quint8 alternatives = reader.byte();
    constexpr auto kLastReading = static_cast<quint8>(LetterReading::SecondReading::differs);
    if (!reader.ok() || (how & ~(kFromGlyph | kToldByInk | kAgainstItsInk)) != 0 || letter.confidence > 100 ||
        second > kLastReading || third > kLastReading || alternatives > kMaxAlternatives)
        return std::nullopt;
    letter.second = static_cast<LetterReading::SecondReading>(second);
    letter.third = static_cast<LetterReading::SecondReading>(third);
    for (quint8 k = 0; k < alternatives; ++k)
        letter.alternatives += QChar(reader.u16());
    if (!reader.ok())
        return std::nullopt;
    return letter;
}

// The count is bounded before reserve: a claimed count of 1000 at 40 field bytes a piece needs
// 40000 bytes left, or the body is refused.
std::optional<Reply> takePieces(Reader& reader) {
    const quint32 count = reader.u32();
    // Every piece takes its fields' bytes at least: a count the body cannot hold is
    // refused before anything is made for it.
    if (!reader.ok() || count > kMaxPieces || static_cast<qsizetype>(count) * kPieceFieldBytes > reader.left())
        return std::nullopt;
    std::vector<TextPiece> pieces;
    pieces.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        const double x = reader.f64();
        const double y = reader.f64();
        const double width = reader.f64();
        const double height = reader.f64();
        // The text's byte length is read first and then that many bytes; a length past the body's
        // end fails the reader and so the piece.
        const QByteArray text = reader.bytes(reader.u32());
        const QRectF box(x, y, width, height);
        if (!reader.ok() || !isFinite(box))
            return std::nullopt;
        TextPiece piece{QString::fromUtf8(text), box, {}};
        const quint32 letters = reader.u32();
        // Letters are either none or one per UTF-16 unit of the decoded text. At nine bytes each,
        // they must fit in what is left before anything is reserved.
        if (!reader.ok() || (letters != 0 && letters != static_cast<quint32>(piece.text.size())) ||
            static_cast<qsizetype>(letters) * kLetterFieldBytes > reader.left())
            return std::nullopt;
        piece.letters.reserve(letters);
        for (quint32 k = 0; k < letters; ++k) {
            auto letter = takeLetter(reader);
            if (!letter)
                return std::nullopt;
            piece.letters.push_back(std::move(*letter));
        }
        pieces.push_back(std::move(piece));
    }
    if (!reader.atEnd())
        return std::nullopt;
    return Recognized{std::move(pieces)};
}

}  // namespace

std::optional<Frame> encode(const Request& request) {
    return std::visit(core::Overloaded{
                          [](const DecodeRequest& decode) -> std::optional<Frame> {
                              // A decode body is the kind, a format byte (1 for PDF, 0 for an
                              // image) and the file's bytes as the tail.
                              Writer writer(Kind::decode);
                              writer.byte(decode.format == ImageLoader::Format::pdf ? 1 : 0);
                              return writer.frame(decode.bytes);
                          },
                          [](const RecognizeRequest& recognize) { return imageFrame(Kind::recognize, recognize.image); },
                      },
                      request);
}

std::optional<Frame> encode(const Reply& reply) {
    return std::visit(core::Overloaded{
                          [](const Hello& hello) -> std::optional<Frame> {
                              Writer writer(Kind::hello);
                              writer.u32(hello.version);
                              return writer.frame();
                          },
                          [](const Decoded& decoded) -> std::optional<Frame> {
                              if (decoded.image)
                                  return imageFrame(Kind::decoded, *decoded.image);
                              return Writer(Kind::notDecoded).frame();
                          },
                          [](const Recognized& recognized) { return recognizedFrame(recognized.result); },
                      },
                      reply);
}

// Takes the body by value so its payload can stay in place once the leading fields are cut. A
// first byte that is not a request kind gives nothing, as does an empty body, which reads as zero.
std::optional<Request> decodeRequest(QByteArray body) {
    Reader reader(body);
    switch (static_cast<Kind>(reader.byte())) {
        case Kind::decode: {
            const quint8 format = reader.byte();
            if (!reader.ok() || format > 1)
                return std::nullopt;
            // Only the kind and format bytes are cut; the rest, possibly empty, is the document.
            body.remove(0, reader.at());
            return DecodeRequest{format == 1 ? ImageLoader::Format::pdf : ImageLoader::Format::image, std::move(body)};
        }
        case Kind::recognize:
            if (std::optional<LoadedImage> image = takeImage(reader, body))
                return RecognizeRequest{std::move(*image)};
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::optional<Reply> decodeReply(QByteArray body) {
    Reader reader(body);
    switch (static_cast<Kind>(reader.byte())) {
        case Kind::hello: {
            const quint32 version = reader.u32();
            // A hello body is exactly the kind and a four-byte version; anything after them
            // refuses it.
            if (!reader.ok() || !reader.atEnd())
                return std::nullopt;
            return Hello{version};
        }
        case Kind::decoded:
            if (std::optional<LoadedImage> image = takeImage(reader, body))
                return Decoded{std::move(*image)};
            return std::nullopt;
        case Kind::notDecoded:
            if (!reader.ok() || !reader.atEnd())
                return std::nullopt;
            return Decoded{std::nullopt};
        case Kind::recognized:
            return takePieces(reader);
        case Kind::recognitionFailed: {
            // The rest of the body is the message, refused when longer than kMaxMessageBytes; an
            // empty message is accepted.
            if (!reader.ok() || reader.left() > kMaxMessageBytes)
                return std::nullopt;
            return Recognized{RecognitionError{QString::fromUtf8(reader.bytes(reader.left()))}};
        }
        default:
            return std::nullopt;
    }
}

// Points at the first unfilled byte of the header until it is full, then of the body; it is empty
// once a frame is complete or invalid.
std::span<char> FrameReader::space() {
    if (m_state != State::incomplete)
        return {};
    if (m_headerHave < kFrameHeaderBytes)
        return {m_header + m_headerHave, static_cast<size_t>(kFrameHeaderBytes - m_headerHave)};
    return {m_body.data() + m_bodyHave, static_cast<size_t>(m_body.size() - m_bodyHave)};
}

// count must not exceed what space() offered, and space() never spans header and body, so one call
// fills only one of them. Any other count, or a finished state, changes nothing.
FrameReader::State FrameReader::took(qsizetype count) {
    if (m_state != State::incomplete || count <= 0 || count > static_cast<qsizetype>(space().size()))
        return m_state;
    if (m_headerHave < kFrameHeaderBytes) {
        m_headerHave += count;
        if (m_headerHave < kFrameHeaderBytes)
            return m_state;
        // The first four header bytes, little-endian, give the body length: 05 00 00 00 announces
        // a five-byte body.
        const quint32 length = qFromLittleEndian<quint32>(m_header);
        // A body holds its kind at least; one announced past the largest is never read.
        if (length == 0 || length > static_cast<quint32>(kMaxBodyBytes)) {
            m_state = State::invalid;
            return m_state;
        }
        // The body is allocated only after its length passed the bound, so a header can never make
        // this allocate more than kMaxBodyBytes.
        m_body = QByteArray(static_cast<qsizetype>(length), Qt::Uninitialized);
        m_bodyHave = 0;
        return m_state;
    }
    m_bodyHave += count;
    if (m_bodyHave == m_body.size())
        m_state = State::complete;
    return m_state;
}

// Copies only as far as the current frame needs and returns how many bytes it took, so bytes past
// a complete frame stay with the caller until after takeBody.
qsizetype FrameReader::feed(QByteArrayView bytes) {
    qsizetype taken = 0;
    while (taken < bytes.size() && m_state == State::incomplete) {
        const std::span<char> room = space();
        const qsizetype count = std::min<qsizetype>(static_cast<qsizetype>(room.size()), bytes.size() - taken);
        std::memcpy(room.data(), bytes.data() + taken, static_cast<size_t>(count));
        took(count);
        taken += count;
    }
    return taken;
}

// Resets to read a new header and hands over the body, leaving an empty array behind; outside the
// complete state it returns empty and changes nothing.
QByteArray FrameReader::takeBody() {
    if (m_state != State::complete)
        return {};
    m_state = State::incomplete;
    m_headerHave = 0;
    m_bodyHave = 0;
    return std::exchange(m_body, QByteArray());
}

}  // namespace platform::imaging
