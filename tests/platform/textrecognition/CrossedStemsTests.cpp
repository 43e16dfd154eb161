#include "platform/textrecognition/CrossedStems.h"

#include "PicturePainting.h"

#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using platform::recognition::CrossedStems;

namespace {

// Whether each glyph of `text` painted dark on white in `family` at `pixels`, boxed as
// wide as its advance (`wide`: a third of it more on either side, over its neighbours, as
// the engine draws some boxes) and as tall as the line, shows a crossed stem: '+' for one,
// '.' not.
QString crossings(const QString& text, const QString& family, int pixels, bool wide = false) {
    constexpr int kMargin = 12;
    const QFont font = testsupport::samples::face(family, pixels);
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 2 * kMargin, metrics.height() + 2 * kMargin,
                 QImage::Format_Grayscale8);
    image.fill(255);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        testsupport::samples::write(painter, kMargin, kMargin + metrics.ascent(), text, font, QColor(60, 64, 67));
    }
    QString marks;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int left = kMargin + metrics.horizontalAdvance(text.left(i));
        const int width = std::max(1, metrics.horizontalAdvance(text.mid(i, 1)));
        const int over = wide ? width / 3 : 0;
        const QRect box(left - over, kMargin, width + 2 * over, metrics.height());
        marks += text[i].isSpace() ? u' ' : (CrossedStems::crossed(image, box) ? u'+' : u'.');
    }
    return marks;
}

}  // namespace

TEST(CrossedStems, AnFAndATAreCrossedByTheirBarAsNoStrokeIs) {
    // Glyphs set apart, so that no neighbour's ink touches theirs.
    const QString glyphs = u"f t 1 l I | i j 7 4"_s;
    const QString expected = u"+ + . . . . . . . ."_s;
    for (const QString& family :
         {u"DejaVu Sans"_s, u"Liberation Sans"_s, u"Lato"_s, u"Liberation Serif"_s, u"DejaVu Sans Mono"_s}) {
        for (const int pixels : {20, 28, 36})
            EXPECT_EQ(crossings(glyphs, family, pixels), expected) << family.toStdString() << " " << pixels;
        // Boxed over its neighbours, a glyph is its ink through the middle; a stroke's box
        // over a neighbour is no bar. At 20 px an "f" or a "t" may touch its neighbours.
        const QString boxedWide = u"2f9 2t9 a1b a|b alb"_s;
        for (const int pixels : {28, 36}) {
            EXPECT_EQ(crossings(boxedWide, family, pixels, true), u".+. .+. ... ... ..."_s)
                << family.toStdString() << " " << pixels << " boxed wide";
        }
        EXPECT_EQ(crossings(boxedWide, family, 20, true).mid(8), u"... ... ..."_s) << family.toStdString();
        // Smaller, a bar may not show apart from its stem; a stroke is never crossed.
        EXPECT_EQ(crossings(glyphs, family, 16).mid(4), expected.mid(4)) << family.toStdString();
    }
    // Too small to show a bar apart from its stem, a glyph tells nothing.
    EXPECT_EQ(crossings(u"f t"_s, u"DejaVu Sans"_s, 7), u". ."_s);
}
