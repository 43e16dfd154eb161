#pragma once

#include "platform/textrecognition/DoubledGlyphs.h"

#include <QImage>

#include <vector>

namespace platform::recognition {

// A few letters share their shape with another character and differ from it only in
// size: "w" and "W" (and c, o, s, u, v, x, z) only in height, "O" and "0" only in width
// (their own, or against the zeros of their word).
// In a word of a language the engine tells them by the word; in a link's random letters
// nothing but the glyph's ink tells them, and the engine reads them wrong often enough
// that a long id is seldom read whole. Each such glyph of a link's word is held against
// the word's other glyphs: its top against those of its small letters and its capitals,
// its width against its height. A few letters whose cases differ in shape are confused
// as often and told by their parts: a dotted "i" read as "I", a "y" hanging below the
// line as a "p" does, a "k" whose arm starts at a small letter's height; a small letter
// whose ink touches a neighbour's by its own ink cut from theirs; a dotted "i" by its dot
// among small letters alone too; a "j", read right or as a stroke, by its dot over a stem
// that hangs below the line; a "1", read right or as "l" or "I", by its flag. The other
// characters the engine weighed for a glyph are kept only where they are of its ink's
// height and descent, and of its shape: the blanks its ink closes round, an "e"'s bar, a
// "t"'s. Where the word does not tell (too few letters of either height, a face whose
// characters are all as wide), the glyph stays as read.
class GlyphShapes {
public:
    GlyphShapes() = delete;

    // The word's glyphs, each of a shape shared with another character told by its ink
    // in `image` (dark on a light ground).
    static std::vector<ReadGlyph> settled(std::vector<ReadGlyph> glyphs, const QImage& image);
};

}  // namespace platform::recognition
