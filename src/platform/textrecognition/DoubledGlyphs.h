#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

namespace platform::recognition {

// One character of a word as the engine read it, boxed in pixels of the image it read,
// with how sure the engine is of it (0 to 100) and the other characters it weighed.
struct ReadGlyph {
    QString text;
    QRect box;
    float confidence = 100.0f;
    QString alternatives;
    // Whether the glyph's ink told which of the characters of its shape it is (its
    // height a capital's or a small letter's, its width an "O"'s or a zero's, a dot over
    // its stroke), whatever the engine read.
    bool toldByInk = false;
};

// The engine at times reads one glyph of a link twice, as its small letter and as its
// capital ("xX" for the X of "?p=Xk4Rt8mQ"), one box over the other: a link one letter
// longer opens nothing, and a link's random letters leave no word to tell it by. Two
// neighbouring readings of one letter in its two cases, whose boxes meet and hold the
// ink of one glyph alone in `image` (dark on a light ground), are one glyph. Its case is
// told by the top of its ink against the tops of the word's small letters and of its
// capitals; where that cannot tell (a "k" is as tall as a "K"), by the surer reading. Two
// readings either of which the engine weighed for the other ("8S" for an "8") are one
// glyph too where the ink tells which it is: the blanks it closes round.
class DoubledGlyphs {
public:
    DoubledGlyphs() = delete;

    // The word's text with each glyph read twice given once: the glyphs' texts joined.
    static QString readOnce(const std::vector<ReadGlyph>& glyphs, const QImage& image);
    // The word's glyphs with each glyph read twice given once.
    static std::vector<ReadGlyph> givenOnce(const std::vector<ReadGlyph>& glyphs, const QImage& image);
};

// The glyphs' texts joined.
QString spelled(const std::vector<ReadGlyph>& glyphs);

}  // namespace platform::recognition
