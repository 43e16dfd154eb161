#include "platform/textrecognition/DoubledGlyphs.h"
#include "platform/textrecognition/GlyphShapes.h"

#include "PicturePainting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using platform::recognition::DoubledGlyphs;
using platform::recognition::GlyphShapes;
using platform::recognition::spelled;
using platform::recognition::ReadGlyph;

namespace {

constexpr int kMargin = 12;

// A link's word painted dark on white, and its glyphs boxed as the engine boxes them:
// each as wide as its advance and as tall as the line.
struct PaintedWord {
    QImage image;
    std::vector<ReadGlyph> glyphs;
};

// `spacing` pixels between glyphs beyond the face's own: set tight, neighbours touch.
PaintedWord painted(const QString& text, const QString& family, int pixels, int spacing = 0) {
    QFont font = testsupport::samples::face(family, pixels);
    if (spacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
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

TEST(DoubledGlyphs, TwoCharactersWeighedForEachOtherAreOneGlyphWhereItsBlanksTellWhich) {
    const QString id = u"c0b9a8f7e"_s;
    for (const QString& family : {u"DejaVu Sans"_s, u"Liberation Sans"_s, u"Lato"_s}) {
        for (const int pixels : {20, 36}) {
            PaintedWord word = painted(id, family, pixels);
            // The "8" read a second time as an "S", surer: a glyph closing round two blanks.
            const size_t eight = static_cast<size_t>(id.indexOf(u'8'));
            word.glyphs[eight].alternatives = u"S"_s;
            EXPECT_EQ(DoubledGlyphs::readOnce(readTwice(word.glyphs, eight, u"S"_s, false, 95.0f), word.image), id)
                << family.toStdString() << " " << pixels;
            // A "c" read a second time as an "e": its ink closes round no blank, and either
            // may be the glyph.
            const size_t c = static_cast<size_t>(id.indexOf(u'c'));
            word.glyphs[c].alternatives = u"e"_s;
            EXPECT_EQ(DoubledGlyphs::readOnce(readTwice(word.glyphs, c, u"e"_s, false, 95.0f), word.image),
                      u"ce0b9a8f7e"_s)
                << family.toStdString() << " " << pixels;
        }
    }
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

// The glyphs as the engine read them, each character of `reading` in place of the
// painted one at the same place.
std::vector<ReadGlyph> readAs(std::vector<ReadGlyph> glyphs, const QString& reading) {
    for (size_t i = 0; i < glyphs.size(); ++i)
        glyphs[i].text = reading.mid(static_cast<qsizetype>(i), 1);
    return glyphs;
}

QString swappedCase(const QString& text, QStringView letters) {
    QString swapped = text;
    for (QChar& c : swapped) {
        if (letters.contains(c))
            c = c.isUpper() ? c.toLower() : c.toUpper();
    }
    return swapped;
}

QString swappedRound(QString text) {
    for (QChar& c : text)
        c = c == u'O' ? u'0' : c == u'0' ? u'O' : c;
    return text;
}

const QStringList kProportionalFaces{u"DejaVu Sans"_s, u"Liberation Sans"_s, u"Lato"_s, u"Liberation Serif"_s};

// How many of the glyphs read wrong `settled` gives right; fails where it gives any
// glyph as neither the picture's nor the engine's character.
int settledRight(const QString& settled, const QString& truth, const QString& misread) {
    int right = 0;
    for (qsizetype i = 0; i < truth.size(); ++i) {
        EXPECT_TRUE(settled[i] == truth[i] || settled[i] == misread[i]) << "glyph " << i << " turned into another";
        right += settled[i] == truth[i] && misread[i] != truth[i] ? 1 : 0;
    }
    return right;
}

int differing(const QString& one, const QString& other) {
    int count = 0;
    for (qsizetype i = 0; i < one.size(); ++i)
        count += one[i] != other[i] ? 1 : 0;
    return count;
}

// A glyph whose ink touches its neighbour's ("VV" in most faces) shows no height of its
// own and stays as read: most, not all, of a word's misread glyphs are settled.
TEST(GlyphShapes, ALetterWrittenAlikeInBothCasesIsOfTheCaseItsHeightShows) {
    // Passcodes in base64, whose letters change case at random.
    for (const QString& id : {u"dUt2aWNzR3VxTm5pZXhqR0hUQ3ByZz09"_s, u"WkZVczZDZFExVk90QUxvWVVv"_s,
                              u"clhCSTBUdXZXWUdzdVU2ZUVu"_s}) {
        for (const QString& family : kProportionalFaces) {
            for (const int pixels : {20, 36}) {
                const PaintedWord word = painted(id, family, pixels);
                const auto where = [&] { return family.toStdString() + " " + std::to_string(pixels) + " " + id.toStdString(); };
                // Read right, it stays right.
                EXPECT_EQ(spelled(GlyphShapes::settled(word.glyphs, word.image)), id) << where();
                // Read in the other case, a letter is given the case of its ink, or left.
                const QString misread = swappedCase(id, u"cosuvwxzCSUVWXZ");
                const std::vector<ReadGlyph> told = GlyphShapes::settled(readAs(word.glyphs, misread), word.image);
                const QString settled = spelled(told);
                EXPECT_GE(settledRight(settled, id, misread) * 2, differing(id, misread)) << where() << " " << settled.toStdString();
                // What its ink told, a link may take as read: never another glyph.
                for (size_t i = 0; i < told.size(); ++i) {
                    if (told[i].toldByInk) {
                        EXPECT_EQ(told[i].text, QString(id[static_cast<qsizetype>(i)])) << where() << " glyph " << i;
                    }
                }
            }
        }
    }
}

// A "p" and a "P" share their bowl: a "p" read as "P" is told by its hanging below the
// line, and a glyph standing on it is never told a "p" (a "P" read as "p" stays as read,
// untold).
TEST(GlyphShapes, AHangingPIsToldASmallLetterAndNoGlyphStandingOnTheLineIs) {
    const QString id = u"cHBwZ3pQbXBwUGpk"_s;
    QStringList faces = kProportionalFaces;
    faces << u"DejaVu Sans Mono"_s;
    for (const QString& family : faces) {
        for (const int pixels : {20, 28, 36}) {
            const PaintedWord word = painted(id, family, pixels);
            const auto where = [&] { return family.toStdString() + " " + std::to_string(pixels); };
            EXPECT_EQ(spelled(GlyphShapes::settled(word.glyphs, word.image)), id) << where();
            const std::vector<ReadGlyph> told =
                GlyphShapes::settled(readAs(word.glyphs, swappedCase(id, u"pP")), word.image);
            for (size_t i = 0; i < told.size(); ++i) {
                const QChar truth = id[static_cast<qsizetype>(i)];
                if (truth == u'p') {
                    EXPECT_EQ(told[i].text, u"p"_s) << where() << " glyph " << i;
                    EXPECT_TRUE(told[i].toldByInk) << where() << " glyph " << i;
                } else if (truth == u'P') {
                    EXPECT_FALSE(told[i].toldByInk) << where() << " glyph " << i;
                }
            }
        }
    }
}

// A small letter written alike in both cases whose ink touches a neighbour's is told by
// its ink cut from theirs, where that rises to a small letter's height; a capital read
// small is never told small, whatever of a neighbour's ink the cut takes in.
TEST(GlyphShapes, ATouchingLetterOfEitherCaseIsToldSmallByItsOwnInksHeightAndNeverACapital) {
    int toldSmall = 0;
    for (const QString& id : {u"W4AZDpuzKxcsRvwS"_s, u"RxTzVuHoXsMwAc"_s}) {
        for (const QString& family : kProportionalFaces) {
            for (const int pixels : {20, 28, 36}) {
                const PaintedWord word = painted(id, family, pixels, -1);
                const auto where = [&] { return family.toStdString() + " " + std::to_string(pixels) + " " + id.toStdString(); };
                const QString misread = swappedCase(id, u"cosuvwxzCOSUVWXZ");
                const std::vector<ReadGlyph> told = GlyphShapes::settled(readAs(word.glyphs, misread), word.image);
                for (size_t i = 0; i < told.size(); ++i) {
                    const QChar truth = id[static_cast<qsizetype>(i)];
                    if (!told[i].toldByInk)
                        continue;
                    EXPECT_EQ(told[i].text, QString(truth)) << where() << " glyph " << i;
                    toldSmall += truth.isLower() && misread[static_cast<qsizetype>(i)] != truth ? 1 : 0;
                }
            }
        }
    }
    // Of the 168 small letters read as capitals, those whose own ink stood apart alone
    // were told (60) before the touching ones were.
    EXPECT_GE(toldSmall, 90);
}

// A box the engine drew over the glyph after its own as well ("z" boxed over "zZ"): its
// own ink is the run in it that the neighbour's is not, and tells its case.
TEST(GlyphShapes, ALetterBoxedOverItsNeighbourTooIsOfTheCaseItsOwnInkShows) {
    const QString id = u"WkZVczZDZFExVk90"_s;
    for (const QString& family : kProportionalFaces) {
        for (const int pixels : {20, 36}) {
            const PaintedWord word = painted(id, family, pixels);
            std::vector<ReadGlyph> wide = readAs(word.glyphs, u"WkZVcZZDZFExVk90"_s);
            wide[5].box.setRight(wide[6].box.right());
            EXPECT_EQ(spelled(GlyphShapes::settled(wide, word.image)).mid(4, 3), u"czZ"_s)
                << family.toStdString() << " " << pixels;
        }
    }
}

// The end of a passcode wrapped onto a row of its own may hold no glyph that only a
// capital's height has ("0QUxvWVVv"): its letters alike in both cases show both heights.
TEST(GlyphShapes, ARowWithoutAGlyphOfACapitalsOwnHeightIsToldByItsLettersAlikeInBothCases) {
    const QString id = u"0QUxvWVVv"_s;
    const QString misread = u"OQUXVWVVV"_s;
    for (const QString& family : kProportionalFaces) {
        for (const int pixels : {20, 36}) {
            const PaintedWord word = painted(id, family, pixels);
            const auto where = [&] { return family.toStdString() + " " + std::to_string(pixels); };
            EXPECT_EQ(spelled(GlyphShapes::settled(word.glyphs, word.image)), id) << where();
            const QString settled = spelled(GlyphShapes::settled(readAs(word.glyphs, misread), word.image));
            EXPECT_GE(settledRight(settled, id, misread) * 2, differing(id, misread)) << where() << " " << settled.toStdString();
        }
    }
    // Too short for its steps to show letters of their own widths: a "W" much wider than
    // the capitals beside it shows them, and the zero is told by its width.
    for (const QString& family : kProportionalFaces) {
        const PaintedWord word = painted(u"0QxWVv"_s, family, 28);
        EXPECT_EQ(spelled(GlyphShapes::settled(readAs(word.glyphs, u"OQXWVV"_s), word.image)).left(3), u"0Qx"_s)
            << family.toStdString();
    }
    // In a face whose characters are all as wide, the case is told; the zero is not.
    for (const int pixels : {20, 28}) {
        const PaintedWord mono = painted(id, u"DejaVu Sans Mono"_s, pixels);
        EXPECT_EQ(spelled(GlyphShapes::settled(readAs(mono.glyphs, misread), mono.image)), u"OQUxvWVVv"_s) << pixels;
    }
    // Letters all of a small letter's height, or all of a capital's, may be either case.
    for (const QString& row : {u"xvzsowc"_s, u"XVZSOWC"_s}) {
        const PaintedWord word = painted(row, u"DejaVu Sans"_s, 28);
        EXPECT_EQ(spelled(GlyphShapes::settled(word.glyphs, word.image)), row);
        EXPECT_EQ(spelled(GlyphShapes::settled(readAs(word.glyphs, swappedCase(row, u"cosvwxzCOSVWXZ")), word.image)),
                  swappedCase(row, u"cosvwxzCOSVWXZ"));
    }
}

TEST(GlyphShapes, ARoundCapitalAndAZeroAreToldByTheirWidth) {
    for (const QString& id : {u"R0hUQ3ByOWxvQ0RL"_s, u"UUg0WGE0Z0ZVSHVR"_s, u"Mz0wLWFkZTgtODA5"_s}) {
        for (const QString& family : kProportionalFaces) {
            for (const int pixels : {20, 36}) {
                const PaintedWord word = painted(id, family, pixels);
                const auto where = [&] { return family.toStdString() + " " + std::to_string(pixels) + " " + id.toStdString(); };
                EXPECT_EQ(spelled(GlyphShapes::settled(word.glyphs, word.image)), id) << where();
                const QString misread = swappedRound(id);
                const QString settled = spelled(GlyphShapes::settled(readAs(word.glyphs, misread), word.image));
                EXPECT_GE(settledRight(settled, id, misread) * 2, differing(id, misread)) << where() << " " << settled.toStdString();
            }
        }
    }
}

// A round capital whose own width leaves it between an "O" and a zero is held against the
// zeros of its word: an "O" is a fifth wider than its face's zero and more.
TEST(GlyphShapes, ARoundCapitalIsToldBesideTheZerosOfItsWord) {
    for (const QString& id : {u"30517290846?p=WsOc0zXv"_s, u"WkZVczZD0ZFExVk90QUxv"_s}) {
        for (const QString& family : kProportionalFaces) {
            for (const int pixels : {20, 28, 36}) {
                const PaintedWord word = painted(id, family, pixels);
                const QString settled = spelled(GlyphShapes::settled(readAs(word.glyphs, swappedRound(id)), word.image));
                EXPECT_EQ(settled, id) << family.toStdString() << " " << pixels << " " << id.toStdString();
            }
        }
    }
}

// A dotted "i" read as "I" or "l", a "y" and a "Y", a "k" and a "K": letters whose cases
// differ in their parts, not their size. An "I" and an "l" without a dot stay as read.
TEST(GlyphShapes, ADotAHangingStrokeOrAnArmAtSmallHeightTellsTheCase) {
    const auto misreadParts = [](const QString& id) {
        QString misread = id;
        for (QChar& c : misread)
            c = c == u'i' ? u'I' : c == u'y' ? u'Y' : c == u'Y' ? u'y' : c == u'k' ? u'K' : c == u'K' ? u'k' : c;
        return misread;
    };
    // A meeting's code in small letters shows no capital's height: a dot over a stroke as
    // high as the small letters round it tells an "i" still.
    for (const QString& id : {u"ZjZiNDg2MTEtYjQ4Ny00MzUwLWFkZTgtNGQ2ZjBiZGE5YTI3"_s, u"eWtpSXlLaVlrMkl5"_s,
                              u"aXkyKzhIbGtpYy1K"_s, u"meet.google.com/sxu-iwmz-ria"_s}) {
        for (const QString& family : kProportionalFaces) {
            for (const int pixels : {20, 36}) {
                const PaintedWord word = painted(id, family, pixels);
                const auto where = [&] { return family.toStdString() + " " + std::to_string(pixels) + " " + id.toStdString(); };
                EXPECT_EQ(spelled(GlyphShapes::settled(word.glyphs, word.image)), id) << where();
                const QString misread = misreadParts(id);
                const QString settled = spelled(GlyphShapes::settled(readAs(word.glyphs, misread), word.image));
                EXPECT_GE(settledRight(settled, id, misread) * 2, differing(id, misread)) << where() << " " << settled.toStdString();
                // An "l" read for a dotted "i" is one too.
                QString asL = id;
                asL.replace(u'i', u'l');
                const QString settledL = spelled(GlyphShapes::settled(readAs(word.glyphs, asL), word.image));
                EXPECT_GE(settledRight(settledL, id, asL) * 2, differing(id, asL)) << where() << " " << settledL.toStdString();
            }
        }
    }
}

// The glyphs boxed as the engine at times boxes a long run of random letters: each box
// from its glyph's left edge on to the next glyph, so that a narrow glyph's middle lies
// on no ink of its own.
std::vector<ReadGlyph> boxedToTheNext(std::vector<ReadGlyph> glyphs) {
    for (ReadGlyph& glyph : glyphs)
        glyph.box.translate(glyph.box.width() / 3, 0);
    return glyphs;
}

// The glyphs boxed out of step with their ink about each dotted "i": the box of the
// glyph before it grown over it, its own over the glyph after it.
std::vector<ReadGlyph> boxedOutOfStep(std::vector<ReadGlyph> glyphs) {
    for (size_t i = 1; i + 1 < glyphs.size(); ++i) {
        if (glyphs[i].text == u"i") {
            glyphs[i - 1].box.setRight(glyphs[i].box.right());
            glyphs[i].box.moveLeft(glyphs[i + 1].box.left());
        }
    }
    return glyphs;
}

// The strokes of `text` ("i", "l", "I") as `settled` gives them, the rest left out:
// what the dot alone decides.
QString strokesOf(const QString& settled, const QString& truth) {
    QString strokes;
    for (qsizetype i = 0; i < truth.size(); ++i) {
        if (QStringView(u"ilI").contains(truth[i]))
            strokes += settled[i];
    }
    return strokes;
}

// A dotted "i" whose box lies beside rather than round its ink, or out of step over the
// next glyph, or whose ink touches a neighbour's, is still told by its dot; a stroke
// without one among round letters, whose arcs stand over their hollow as a dot over a
// stroke does not, stays as read.
TEST(GlyphShapes, ADottedIIsToldWhereItsBoxLiesBesideItsInkOrItsInkTouchesANeighbours) {
    const QString id = u"ZjZiNDg2MTEtYjQ4Ny00MzUwLWFkZTgtNGQ2ZjBiZGE5YTI3"_s;
    QString misread = id;
    misread.replace(u'i', u'I');
    for (const QString& family : kProportionalFaces) {
        for (const int pixels : {20, 36}) {
            const auto where = [&] { return family.toStdString() + " " + std::to_string(pixels); };
            const PaintedWord word = painted(id, family, pixels);
            for (const auto boxed : {boxedToTheNext, boxedOutOfStep}) {
                const std::vector<ReadGlyph> shifted = boxed(word.glyphs);
                EXPECT_EQ(strokesOf(spelled(GlyphShapes::settled(readAs(shifted, misread), word.image)), id), u"iiI"_s)
                    << where();
                for (const QString& host : {u"https://globex.webex.com/globex/j.php"_s,
                                            u"teams.microsoft.com/l/meetup-join"_s, u"meet.jit.si/Il1lIkliB"_s}) {
                    const PaintedWord plain = painted(host, family, pixels);
                    EXPECT_EQ(strokesOf(spelled(GlyphShapes::settled(boxed(plain.glyphs), plain.image)), host),
                              strokesOf(host, host))
                        << where() << " " << host.toStdString();
                }
            }
        }
    }
    // Set tight, the dot's stroke touches the letters beside it and no blank column sets
    // it apart (in the sans faces; in the serif face, set so tight, it is not told).
    for (const QString& family : {u"DejaVu Sans"_s, u"Liberation Sans"_s, u"Lato"_s}) {
        const QString tight = u"ZjZiNDg2MTEtYjQ4"_s;
        const auto [image, glyphs] = painted(tight, family, 28, -2);
        EXPECT_EQ(spelled(GlyphShapes::settled(readAs(glyphs, u"ZjZINDg2MTEtYjQ4"_s), image)), tight)
            << family.toStdString();
        EXPECT_EQ(spelled(GlyphShapes::settled(readAs(glyphs, u"ZjZlNDg2MTEtYjQ4"_s), image)), tight)
            << family.toStdString();
        // Read right, it is told as surely: a link may take it as read.
        const size_t i = static_cast<size_t>(tight.indexOf(u'i'));
        EXPECT_TRUE(GlyphShapes::settled(glyphs, image)[i].toldByInk) << family.toStdString();
    }
}

// A "j" read as a stroke, or as itself, is told by its dot over a stem that hangs below
// the line; a dotted "i" standing on the line, an "l" and an "I" never become one, not
// even read as a stroke beside letters that hang.
TEST(GlyphShapes, ADottedStemHangingBelowTheLineIsAJ) {
    struct Case {
        QString id;
        QChar readFor;
    };
    const std::vector<Case> cases{
        {u"ZjZiNDg2MTEtYjQ4Ny00MzUwLWFkZTgt"_s, u'|'},
        {u"NGQ2ZjBiZGE5YTI3jQ4"_s, u'i'},
        {u"dUt2aWNzR3jxTm5pZXhq"_s, u'l'},
        {u"OTljMjQ4ZjctNjBh"_s, u'I'},
    };
    for (const auto& [id, readFor] : cases) {
        QString misread = id;
        misread.replace(u'j', readFor);
        for (const QString& family : kProportionalFaces) {
            for (const int pixels : {20, 28, 36}) {
                const PaintedWord word = painted(id, family, pixels);
                const auto where = [&] { return family.toStdString() + " " + std::to_string(pixels) + " " + id.toStdString(); };
                const std::vector<ReadGlyph> told = GlyphShapes::settled(readAs(word.glyphs, misread), word.image);
                EXPECT_EQ(spelled(told), id) << where();
                // Read right, it is told as surely: a link may take it as read.
                const std::vector<ReadGlyph> asRead = GlyphShapes::settled(word.glyphs, word.image);
                EXPECT_EQ(spelled(asRead), id) << where();
                for (size_t k = 0; k < asRead.size(); ++k)
                    EXPECT_TRUE(id[static_cast<qsizetype>(k)] != u'j' || asRead[k].toldByInk) << where() << " at " << k;
            }
        }
    }
    // Strokes that do not hang stay as read, beside letters that do.
    for (const QString& host : {u"meet.jit.si/Il1lIkliBgijpiyqlgI"_s, u"teams.microsoft.com/l/meetup-join/19%3ameeting_"_s}) {
        QString asStrokes = host;
        for (QChar& c : asStrokes)
            c = QStringView(u"ilI").contains(c) ? u'|' : c;
        for (const QString& family : kProportionalFaces) {
            for (const int pixels : {20, 28, 36}) {
                const PaintedWord word = painted(host, family, pixels);
                EXPECT_EQ(strokesOf(spelled(GlyphShapes::settled(word.glyphs, word.image)), host), strokesOf(host, host))
                    << family.toStdString() << " " << pixels;
                const QString settled = spelled(GlyphShapes::settled(readAs(word.glyphs, asStrokes), word.image));
                EXPECT_FALSE(strokesOf(settled, host).contains(u'j')) << family.toStdString() << " " << pixels;
            }
        }
    }
}

// In a face whose characters are all as wide, an "O" is as narrow as a "0": a face made
// for code marks its zeros inside, and a word showing a marked one and a hollow one
// tells them all.
TEST(GlyphShapes, InAFaceThatMarksItsZerosAZeroAndARoundCapitalAreToldByTheirMiddle) {
    for (const int pixels : {16, 20, 28}) {
        for (const QString& id : {u"R0hUQ3ByOWxvQ0RL"_s, u"CoWorkSessionOz20"_s}) {
            const PaintedWord mono = painted(id, u"DejaVu Sans Mono"_s, pixels);
            EXPECT_EQ(spelled(GlyphShapes::settled(mono.glyphs, mono.image)), id) << pixels;
            EXPECT_EQ(spelled(GlyphShapes::settled(readAs(mono.glyphs, swappedRound(id)), mono.image)), id) << pixels;
        }
    }
    // A face that does not mark them shows no marked one: each stays as its width tells.
    const QString thread = u"thread.v2/0?context=%7b%22Tid%22%3a%2272f988bf"_s;
    for (const QString& family : kProportionalFaces) {
        const PaintedWord word = painted(thread, family, 20);
        EXPECT_EQ(spelled(GlyphShapes::settled(word.glyphs, word.image)), thread) << family.toStdString();
    }
}

// What the engine weighed for a glyph is what its ink allows: nothing of a small letter's
// height for a glyph as tall as a capital, no capital for one of a small letter's height,
// nothing but a letter that hangs for one hanging below the line (nor one of those for one
// that does not), and a letter alike in both cases in the case the glyph's height shows.
TEST(GlyphShapes, WhatTheEngineWeighedForAGlyphIsOfTheHeightAndDescentOfItsInk) {
    struct Case {
        QString word;
        QChar glyph;
        QString weighed;
        QString left;
    };
    const std::vector<Case> cases{
        // Of its height, and of its shape: a glyph closing round a blank is none of those
        // that close round none, one open on the right is no "e".
        {u"c5a4f3e2d1c0b9a8f7e"_s, u'8', u"sek"_s, u""_s},
        {u"c5a4f3e2d1c0b9a8f7e"_s, u'a', u"dA8"_s, u"8"_s},
        {u"c5a4f3e2d1c0b9a8f7e"_s, u'c', u"eo"_s, u"o"_s},
        {u"c5a4f3e2d1c0b9a8f7e"_s, u'9', u"3g"_s, u""_s},
        // A stem rising on the left is no "d"'s.
        {u"c5a4f3e2d1c0b9a8f7e"_s, u'b', u"hd"_s, u""_s},
        {u"c5a4f3e2d1c0b9a8f7e"_s, u'b', u"6o"_s, u"6O"_s},
        {u"pwd=dUt2aWNzR3gyv"_s, u'v', u"yY"_s, u""_s},
        {u"pwd=dUt2aWNzR3gyv"_s, u'y', u"vV"_s, u""_s},
        {u"pwd=dUt2aWNzR3gyv"_s, u'g', u"z9q"_s, u"9q"_s},
        {u"pwd=dUt2aWNzR3gyv"_s, u'R', u"Rna"_s, u""_s},
        {u"pwd=dUt2aWNzR3gyv"_s, u'2', u"zt"_s, u"Zt"_s},
    };
    for (const Case& c : cases) {
        for (const QString& family : kProportionalFaces) {
            for (const int pixels : {20, 36}) {
                PaintedWord word = painted(c.word, family, pixels);
                const size_t at = static_cast<size_t>(c.word.indexOf(c.glyph));
                word.glyphs[at].alternatives = c.weighed;
                const std::vector<ReadGlyph> settled = GlyphShapes::settled(word.glyphs, word.image);
                EXPECT_EQ(settled[at].alternatives, c.left)
                    << family.toStdString() << " " << pixels << " " << c.word.toStdString() << " " << QString(c.glyph).toStdString();
            }
        }
    }
    // A word of small letters alone shows their line: a letter standing on it hangs as no
    // "y" does. A "t" crossed by its bar is no stroke.
    for (const QString& family : kProportionalFaces) {
        for (const int pixels : {20, 36}) {
            PaintedWord small = painted(u"xvzsowct"_s, family, pixels);
            small.glyphs[1].alternatives = u"y"_s;
            small.glyphs[7].alternatives = u"Il"_s;
            const std::vector<ReadGlyph> settled = GlyphShapes::settled(small.glyphs, small.image);
            EXPECT_EQ(settled[1].alternatives, QString()) << family.toStdString() << " " << pixels;
            EXPECT_EQ(settled[7].alternatives, QString()) << family.toStdString() << " " << pixels;
        }
    }
}

// Set tight, a glyph's ink touches its neighbours' and no blank column sets it apart: it
// is weighed on its own ink, cut from theirs where one column between them is clearly
// the thinnest ("rt" joined at the "r"'s arm, "bd" at their bowls, "3c" at their ends).
// Where the line between them is not clear (a serif's bar run into the next serif, a
// small "t" whose bar reaches a column past its stem), the glyph stays weighed as read:
// never is a glyph told to be other than it is.
TEST(GlyphShapes, AGlyphWhoseInkTouchesANeighboursIsWeighedOnItsOwnInk) {
    struct Case {
        QString word;
        qsizetype at;
        QChar read;
        QString weighed;
        QString left;
        // Of the four faces at three sizes, how many tell it at least.
        int toldAtLeast;
    };
    const std::vector<Case> cases{
        {u"pko-wrtn-bsq"_s, 6, u't', u"iIl"_s, u""_s, 8},
        {u"xbdq-rtb"_s, 6, u't', u"Il"_s, u""_s, 8},
        {u"xbdq-rtb"_s, 1, u'b', u"hd"_s, u""_s, 12},
        {u"xbdq-rtb"_s, 2, u'd', u"bh"_s, u""_s, 12},
        {u"a3c4e-ce"_s, 2, u'c', u"e"_s, u""_s, 12},
        // A glyph read as another than it is keeps weighed what it is.
        {u"pko-wrin-bsq"_s, 6, u't', u"i"_s, u"i"_s, 0},
        {u"pko-wrln-bsq"_s, 6, u't', u"l"_s, u"l"_s, 0},
        {u"xhdq-rtb"_s, 1, u'b', u"h"_s, u"h"_s, 0},
        {u"xdbq-rtb"_s, 1, u'b', u"d"_s, u"d"_s, 0},
        {u"xbdq-rtb"_s, 2, u'b', u"d"_s, u"d"_s, 0},
        {u"a3e4c-ec"_s, 2, u'c', u"e"_s, u"e"_s, 0},
        // A "T"'s bar over its neighbour is not the neighbour's height.
        {u"R3VaTm5x"_s, 3, u'o', u"a"_s, u"a"_s, 0},
        {u"R3VxTm5a"_s, 3, u'x', u"ae"_s, u"ae"_s, 0},
    };
    for (const Case& c : cases) {
        int told = 0;
        for (const QString& family : kProportionalFaces) {
            for (const int pixels : {20, 28, 36}) {
                PaintedWord word = painted(c.word, family, pixels, -1);
                word.glyphs[static_cast<size_t>(c.at)].text = QString(c.read);
                word.glyphs[static_cast<size_t>(c.at)].alternatives = c.weighed;
                const QString left =
                    GlyphShapes::settled(word.glyphs, word.image)[static_cast<size_t>(c.at)].alternatives;
                EXPECT_TRUE(left == c.left || left == c.weighed)
                    << "left " << left.toStdString() << " in " << family.toStdString() << " " << pixels << " "
                    << c.word.toStdString() << " " << c.at;
                told += left == c.left ? 1 : 0;
            }
        }
        EXPECT_GE(told, c.toldAtLeast) << c.word.toStdString() << " " << c.at;
    }
}

TEST(GlyphShapes, WhereTheWordCannotTellTheGlyphStaysAsRead) {
    // A word with one round glyph alone, in a face whose characters are all as wide, does
    // not show whether the face marks its zeros.
    const QString id = u"Vk9OQUxvWVVv"_s;
    const PaintedWord mono = painted(id, u"DejaVu Sans Mono"_s, 28);
    EXPECT_EQ(spelled(GlyphShapes::settled(mono.glyphs, mono.image)), id);
    EXPECT_EQ(spelled(GlyphShapes::settled(readAs(mono.glyphs, swappedRound(id)), mono.image)), swappedRound(id));
    // A word without capitals shows no capital's height to hold a letter against.
    const PaintedWord small = painted(u"xvzsowc"_s, u"DejaVu Sans"_s, 28);
    EXPECT_EQ(spelled(GlyphShapes::settled(readAs(small.glyphs, u"XVZSOWC"_s), small.image)), u"XVZSOWC"_s);
    // A box the engine drew over its neighbour's glyph holds that glyph's ink, not its own:
    // ink two boxes find is neither's for certain.
    const PaintedWord slipped = painted(u"Rs0SwebK"_s, u"Lato"_s, 28);
    std::vector<ReadGlyph> over = readAs(slipped.glyphs, u"Rs0swebK"_s);
    EXPECT_EQ(spelled(GlyphShapes::settled(over, slipped.image)), u"Rs0SwebK"_s);
    over[1].box = over[2].box;
    EXPECT_EQ(spelled(GlyphShapes::settled(over, slipped.image)), u"Rs0SwebK"_s) << "the small s stays as read";
    // Nor does text too small for its heights to differ by rows.
    const PaintedWord tiny = painted(u"dUt2aWNzR3"_s, u"DejaVu Sans"_s, 9);
    EXPECT_EQ(spelled(GlyphShapes::settled(readAs(tiny.glyphs, u"dUt2awNzR3"_s), tiny.image)), u"dUt2awNzR3"_s);
}

// A "1" flags out left of its stem, down from its top: read right, as "l" or as "I", it is
// told so in every face at 36 pixels, and in all but the serif face's short flag at 28. A
// stroke without that flag (an "I", an "l", serifs and all) read as "1" is not told one.
TEST(GlyphShapes, AOneIsToldByItsFlagAndNoOtherStrokeIs) {
    const auto replaced = [](QString text, QChar from, QChar to) { return text.replace(from, to); };
    const QStringList faces = kProportionalFaces + QStringList{u"DejaVu Sans Mono"_s};
    for (const QString& id : {u"Aw21AzBl2yKIf9"_s, u"5TojESm4Mw1VJTZfIlAcsL"_s, u"HtaN3dwozAw21AzB2yKf"_s}) {
        for (const QString& family : faces) {
            for (const int pixels : {20, 28, 36}) {
                const auto where = [&] { return family.toStdString() + " " + std::to_string(pixels) + " " + id.toStdString(); };
                const bool clear = pixels >= 36 || (pixels >= 28 && family != u"Liberation Serif"_s);
                const PaintedWord word = painted(id, family, pixels);
                for (const QChar misread : {u'1', u'l', u'I'}) {
                    const std::vector<ReadGlyph> told =
                        GlyphShapes::settled(readAs(word.glyphs, replaced(id, u'1', misread)), word.image);
                    for (size_t i = 0; i < told.size(); ++i) {
                        const QChar truth = id[static_cast<qsizetype>(i)];
                        if (told[i].toldByInk) {
                            EXPECT_EQ(told[i].text, QString(truth)) << where() << " glyph " << i;
                        } else {
                            EXPECT_FALSE(truth == u'1' && clear) << where() << " glyph " << i << " read " << misread.toLatin1();
                        }
                    }
                }
                // Each "l" and "I" read as "1" stays as read, its ink telling nothing.
                const QString asOnes = replaced(replaced(id, u'l', u'1'), u'I', u'1');
                const std::vector<ReadGlyph> ones = GlyphShapes::settled(readAs(word.glyphs, asOnes), word.image);
                for (size_t i = 0; i < ones.size(); ++i) {
                    if (QStringView(u"lI").contains(id[static_cast<qsizetype>(i)])) {
                        EXPECT_EQ(ones[i].text, u"1"_s) << where() << " glyph " << i;
                        EXPECT_FALSE(ones[i].toldByInk) << where() << " glyph " << i;
                    }
                }
            }
        }
    }
}

// The engine at times boxes a ring of a long run over the glyph after it too, its box's
// middle on the blank between them: the one run of ink lying whole within the box is the
// ring's own, and tells a zero from an "O" by its width as a ring boxed round its ink does.
TEST(GlyphShapes, ARingBoxedOverItsNeighbourTooIsToldByTheOneRunWholeInItsBox) {
    for (const QString& id : {u"juPazwiJAn70dQoDrK"_s, u"ZExVkOdQ9UxvWVVv"_s}) {
        const qsizetype ring = id.indexOf(QRegularExpression(u"[0O]d"_s));
        for (const QString& family : kProportionalFaces) {
            for (const int pixels : {20, 28, 36}) {
                const PaintedWord word = painted(id, family, pixels);
                std::vector<ReadGlyph> boxed = word.glyphs;
                ReadGlyph& next = boxed[static_cast<size_t>(ring + 1)];
                boxed[static_cast<size_t>(ring)].box.setRight(next.box.right() - next.box.width() / 3);
                next.box.translate(next.box.width() / 3, 0);
                const auto where = [&] { return family.toStdString() + " " + std::to_string(pixels) + " " + id.toStdString(); };
                // At 20 pixels the serif face's "O" is too narrow to tell by its width alone.
                const bool clear = pixels >= 28 || family != u"Liberation Serif"_s;
                for (const QString& read : {id, swappedRound(id)}) {
                    const ReadGlyph told = GlyphShapes::settled(readAs(boxed, read), word.image)[static_cast<size_t>(ring)];
                    EXPECT_TRUE(told.toldByInk || !clear) << where();
                    EXPECT_EQ(told.text, told.toldByInk ? id.mid(ring, 1) : read.mid(ring, 1)) << where();
                }
            }
        }
    }
}

// In a face whose characters are all as wide, a glyph of a long run boxed out of step
// with its ink does not make its steps look uneven: a zero and an "O", as narrow, stay as
// read.
TEST(GlyphShapes, AGlyphBoxedOutOfStepDoesNotShowAFaceOfEvenStepsUneven) {
    const QString id = u"1CHipWAGLTKciLBb3iQrxB9OabTsKTN"_s;
    for (const int pixels : {20, 28, 36}) {
        const PaintedWord word = painted(id, u"DejaVu Sans Mono"_s, pixels);
        std::vector<ReadGlyph> boxed = word.glyphs;
        boxed[1].box.setRight(boxed[2].box.center().x());
        for (const QString& read : {id, swappedRound(id)}) {
            EXPECT_EQ(spelled(GlyphShapes::settled(readAs(boxed, read), word.image)), read) << pixels;
        }
    }
}

}  // namespace

