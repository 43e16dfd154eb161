#pragma once

#include "platform/textrecognition/LinePieces.h"

#include <QImage>
#include <QPoint>

#include <vector>

namespace platform::recognition {

// What shows a letter of a line that may hold a link to be in doubt, beyond how surely
// the engine read it: a link's letters are random, and no word around them tells a
// misread or a lost one.
class LetterDoubts {
public:
    LetterDoubts() = delete;

    // The line read a second time, at another size: each letter of `kept` marked by
    // whether `other` holds it alike, or with the one character `other` holds instead; a
    // letter beside which `other` holds one more letter or digit is marked as read
    // otherwise too, since `kept` may have lost one there.
    static void markSecondReading(std::vector<ReadWord>& kept, const std::vector<ReadWord>& other);

    // Ink of the line in `canvas` (dark on light, at the page's scale, its origin at
    // `origin` on the page) that stands as tall as a glyph where no word was read: the
    // letters beside it are marked as read otherwise, since a glyph there was lost.
    static void markUnreadInk(std::vector<ReadWord>& words, const QImage& canvas, QPoint origin, const QRect& line);

    // Within one word, ink as tall as a glyph between two glyphs' boxes (in the image
    // the engine read): the letters on either side of it.
    static std::vector<size_t> besideUnreadInk(const std::vector<QRect>& glyphs, const QImage& image);

    // The glyphs of a word (each one character) whose ink hangs below the line the word
    // stands on where their character has no descender ("e" read for a "g"), or does not
    // where it has one: the engine read them for another glyph. None where fewer than
    // three glyphs show the line.
    static std::vector<size_t> againstTheirDescent(const std::vector<QString>& characters,
                                                   const std::vector<QRect>& glyphs, const QImage& image);
};

}  // namespace platform::recognition
