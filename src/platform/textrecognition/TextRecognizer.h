#pragma once

#include "platform/images/ImageLoader.h"

#include <QRectF>
#include <QString>

#include <stop_token>

#include <variant>
#include <vector>

namespace platform {

// How the engine read one character. A link's letters are random: no word around them
// tells a misread one, so what reads a link weighs each letter by how the engine read it.
struct LetterReading {
    // A letter read at least this surely is taken as read.
    static constexpr quint8 kSure = 93;

    // Where a line that may hold a link was read a second time, at another size, whether
    // that reading holds the same character here, with no other letter or digit beside it.
    enum class SecondReading : quint8 { notMade, agrees, differs };

    // Whether an engine read the character off a glyph, and may have taken the glyph for
    // another of a shape alike; text no engine read is as it was given.
    bool fromGlyph = false;
    // How sure the engine was of the character, 0 to 100.
    quint8 confidence = 100;
    SecondReading second = SecondReading::notMade;
    // The other characters the engine weighed for this one.
    QString alternatives;
    // Where the second reading differs, the one character it holds here instead; none
    // where it holds more or less.
    QChar secondCharacter;
    // Whether the glyph's ink told which of the characters of its shape it is ("o" from
    // "O" and "0" by its height, "O" from "0" by its width, a dotted "i"), whatever the
    // engine read, or ruled out every other character the engine weighed for it ("s" for
    // an "8" that closes round two blanks); or the second reading, alike, told it so by
    // the glyph's ink at its size.
    bool toldByInk = false;
    // Whether the glyph's ink hangs below the line where its character has no descender,
    // or does not where it has one: the engine read it for another glyph, however surely.
    bool againstItsInk = false;

    // Where a doubted word of such a line was read a third time, alone, at yet another
    // size and in black and white, whether that reading holds the same character here;
    // `thirdCharacter` as `secondCharacter`. The engine sees other pixels each time, so
    // that three readings alike tell more than what it weighed beside the one it chose.
    SecondReading third = SecondReading::notMade;
    QChar thirdCharacter;

    // Read surely and not read otherwise the second time, or read alike both times.
    bool certain() const {
        return second == SecondReading::agrees || (confidence >= kSure && second == SecondReading::notMade);
    }
    // Read alike all three times.
    bool readAlikeThrice() const { return second == SecondReading::agrees && third == SecondReading::agrees; }

    bool operator==(const LetterReading&) const = default;
};

// One run of recognised text and where it stands: a box in image-relative units,
// 0 to 1 on both axes, origin at the lower-left corner, y growing upward.
struct TextPiece {
    QString text;
    QRectF box;
    // How each UTF-16 unit of `text` was read; empty for text no engine read, which
    // counts as read surely.
    std::vector<LetterReading> letters;

    bool operator==(const TextPiece&) const = default;
};

// The letters of a text, one for each of its UTF-16 units: `letters` where it has as
// many, else each read surely.
inline std::vector<LetterReading> readingsOf(const QString& text, const std::vector<LetterReading>& letters) {
    if (static_cast<qsizetype>(letters.size()) == text.size())
        return letters;
    return std::vector<LetterReading>(static_cast<size_t>(text.size()));
}

// The engine could not run at all (missing language data, say). An image without
// legible text is no failure: it gives no pieces.
struct RecognitionError {
    QString message;
    // The engine gave no answer at all (the process it runs in ended, stopped
    // answering or could not be started): another try may read the image.
    bool unanswered = false;

    bool operator==(const RecognitionError&) const = default;
};

using RecognitionResult = std::variant<std::vector<TextPiece>, RecognitionError>;

// On-device text recognition. Nothing leaves the machine. recognize() blocks for as
// long as the engine reads (a large part of a second for a screenshot): call it off
// the main thread. Several calls may run at once. A stop requested through `stop`
// ends a recognition early: at its next line of text, with what it had read by then,
// or at once, with nothing read.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;

    // The pieces in the order the engine reports them.
    virtual RecognitionResult recognize(const LoadedImage& image, std::stop_token stop = {}) const = 0;

    // Makes ready what the first recognition would otherwise make (language data,
    // engines), so that the first image reads as fast as later ones. Blocks for as
    // long as that takes: call it off the main thread.
    virtual void prepare() const {}
    // Lets go of what prepare() and earlier recognitions made and kept, giving its
    // memory back; the next recognition makes it again. Recognitions under way are
    // unharmed.
    virtual void release() const {}
};

}  // namespace platform
