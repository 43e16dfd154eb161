#include "platform/textrecognition/DoubledGlyphs.h"

#include "PicturePainting.h"

#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using platform::recognition::DoubledGlyphs;
using platform::recognition::ReadGlyph;

namespace {

constexpr int kMargin = 12;

// A link's word painted dark on white, and its glyphs boxed as the engine boxes them:
// each as wide as its advance and as tall as the line.
struct PaintedWord {
    QImage image;
    std::vector<ReadGlyph> glyphs;
};

PaintedWord painted(const QString& text, const QString& family, int pixels) {
    const QFont font = testsupport::samples::face(family, pixels);
    const QFontMetrics metrics(font);
    PaintedWord word;
    word.image = QImage(metrics.horizontalAdvance(text) + 2 * kMargin, metrics.height() + 2 * kMargin,
                        QImage::Format_Grayscale8);
    word.image.fill(255);
    {
        QPainter painter(&word.image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        testsupport::samples::write(painter, kMargin, kMargin + metrics.ascent(), text, font, QColor(60, 64, 67));
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int left = kMargin + metrics.horizontalAdvance(text.left(i));
        const int width = std::max(1, metrics.horizontalAdvance(text.mid(i, 1)));
        word.glyphs.push_back({text.mid(i, 1), QRect(left, kMargin, width, metrics.height()), 90.0f});
    }
    return word;
}

// The glyph at `at` read a second time as `reading`, boxed as the engine boxed such a
// reading: from the glyph before it to the middle of its own.
std::vector<ReadGlyph> readTwice(std::vector<ReadGlyph> glyphs, size_t at, const QString& reading, bool before,
                                 float confidence = 60.0f) {
    const QRect own = glyphs[at].box;
    const QRect wide(own.left() - own.width() / 2, own.top(), own.width() * 3 / 2 + 2, own.height());
    glyphs[at].box = own.adjusted(own.width() / 5, 0, -own.width() / 5, 0);
    glyphs.insert(glyphs.begin() + static_cast<qsizetype>(before ? at : at + 1), ReadGlyph{reading, wide, confidence});
    return glyphs;
}

QString spelled(const std::vector<ReadGlyph>& glyphs) {
    QString text;
    for (const ReadGlyph& glyph : glyphs)
        text += glyph.text;
    return text;
}

TEST(DoubledGlyphs, AGlyphReadAsBothItsCasesIsOneGlyphOfTheCaseItsHeightShows) {
    // The engine read a join link's "X" as "xX", its small letter's box round its capital's.
    for (const QString& family : {u"Liberation Sans"_s, u"DejaVu Sans"_s, u"Lato"_s}) {
        for (const int pixels : {14, 28}) {
            const QString link = u"teams.microsoft.com/meet/28419035116?p=Xk4Rt8mQ"_s;
            const PaintedWord word = painted(link, family, pixels);
            const size_t x = static_cast<size_t>(link.indexOf(u'X'));
            const auto doubled = readTwice(word.glyphs, x, u"x"_s, true, 95.0f);
            ASSERT_EQ(spelled(doubled), u"teams.microsoft.com/meet/28419035116?p=xXk4Rt8mQ"_s);
            EXPECT_EQ(DoubledGlyphs::readOnce(doubled, word.image), link) << family.toStdString() << " " << pixels;
            // The other way round: a small "z" of a passcode read as "zZ", the capital surer.
            const QString passcode = u"zoom.us/j/85123456789?pwd=dUt2aWNzR3VxTm5p"_s;
            const PaintedWord small = painted(passcode, family, pixels);
            const size_t s = static_cast<size_t>(passcode.indexOf(u"Nz"_s) + 1);
            EXPECT_EQ(DoubledGlyphs::readOnce(readTwice(small.glyphs, s, u"Z"_s, false, 95.0f), small.image), passcode)
                << family.toStdString() << " " << pixels;
        }
    }
}

TEST(DoubledGlyphs, OnlyReadingsOfOneLetterOverOneAnotherAreOneGlyph) {
    const QString link = u"teams.microsoft.com/meet/28419035116?p=xXk4Rt8mQ"_s;
    const PaintedWord word = painted(link, u"Liberation Sans"_s, 28);
    // Two letters side by side, one small and one capital, stay as read.
    EXPECT_EQ(DoubledGlyphs::readOnce(word.glyphs, word.image), link);
    // So do twins standing apart ("zoom") and a glyph read over another letter.
    const PaintedWord zoom = painted(u"us02web.zoom.us/j/85123456789"_s, u"DejaVu Sans"_s, 28);
    EXPECT_EQ(DoubledGlyphs::readOnce(zoom.glyphs, zoom.image), u"us02web.zoom.us/j/85123456789"_s);
    const size_t k = static_cast<size_t>(link.indexOf(u'k'));
    EXPECT_EQ(DoubledGlyphs::readOnce(readTwice(word.glyphs, k, u"h"_s, true), word.image),
              u"teams.microsoft.com/meet/28419035116?p=xXhk4Rt8mQ"_s);
    // The engine's boxes of two letters side by side may overlap as much as those of one
    // glyph read twice: the ink under them tells.
    std::vector<ReadGlyph> wide = word.glyphs;
    const size_t small = static_cast<size_t>(link.indexOf(u'x'));
    wide[small].box.setRight(wide[small + 1].box.right() - 2);
    wide[small + 1].box.setLeft(wide[small + 1].box.left() + 3);
    EXPECT_EQ(DoubledGlyphs::readOnce(wide, word.image), link);
    // The same letter twice ("oo", "44") is left as read: genuine doubles are common.
    const size_t eight = static_cast<size_t>(link.indexOf(u'8', link.indexOf(u'?')));
    EXPECT_EQ(DoubledGlyphs::readOnce(readTwice(word.glyphs, eight, u"8"_s, true), word.image),
              u"teams.microsoft.com/meet/28419035116?p=xXk4Rt88mQ"_s);
}

TEST(DoubledGlyphs, WhereHeightCannotTellTheCaseTheSurerReadingIsKept) {
    const QString link = u"meet.goto.com/OrbitKt4471"_s;
    const PaintedWord word = painted(link, u"DejaVu Sans"_s, 28);
    const size_t k = static_cast<size_t>(link.indexOf(u'K'));
    // A "k" stands as tall as a "K".
    EXPECT_EQ(DoubledGlyphs::readOnce(readTwice(word.glyphs, k, u"k"_s, true, 40.0f), word.image), link);
    EXPECT_EQ(DoubledGlyphs::readOnce(readTwice(word.glyphs, k, u"k"_s, true, 97.0f), word.image),
              u"meet.goto.com/Orbitkt4471"_s);
    // A word of digits and capitals alone shows no small letter's height.
    const PaintedWord digits = painted(u"ZXC12345"_s, u"DejaVu Sans"_s, 28);
    EXPECT_EQ(DoubledGlyphs::readOnce(readTwice(digits.glyphs, 1, u"x"_s, false, 30.0f), digits.image),
              u"ZXC12345"_s);
}

}  // namespace
