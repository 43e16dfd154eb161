#include "platform/textrecognition/LetterDoubts.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using platform::LetterReading;
using platform::recognition::LetterDoubts;
using platform::recognition::ReadWord;

namespace {

using Second = LetterReading::SecondReading;

std::vector<ReadWord> words(const QStringList& texts) {
    std::vector<ReadWord> read;
    for (const QString& text : texts)
        read.push_back({text, QRect(), 95.0f});
    return read;
}

// Each letter's second reading: '=' alike, '!' otherwise with the character held instead
// after it, '?' otherwise with none, '.' not made.
QString marks(const std::vector<ReadWord>& read) {
    QString out;
    for (const ReadWord& word : read) {
        for (const LetterReading& letter : platform::recognition::lettersOf(word)) {
            if (letter.second == Second::agrees)
                out += u'=';
            else if (letter.second == Second::notMade)
                out += u'.';
            else
                out += letter.secondCharacter.isNull() ? QString(u'?') : u'!' + QString(letter.secondCharacter);
        }
    }
    return out;
}

// A grey line of black blocks on white, one per glyph: left edge, width, top and bottom.
QImage inked(const std::vector<std::array<int, 4>>& glyphs) {
    QImage image(200, 60, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    for (const auto& [left, width, top, bottom] : glyphs)
        painter.fillRect(QRect(QPoint(left, top), QPoint(left + width - 1, bottom)), Qt::black);
    return image;
}

}  // namespace

TEST(LetterDoubts, ASecondReadingMarksEachLetterByWhetherItHoldsItAlike) {
    const std::vector<std::tuple<QStringList, QStringList, QString>> cases{
        {{u"ab1cd"_s}, {u"ab1cd"_s}, u"====="_s},
        // One character for another: what it holds instead goes with the letter.
        {{u"ab1cd"_s}, {u"abIcd"_s}, u"==!I=="_s},
        // A letter or digit more beside a letter: the kept reading may have lost one there.
        {{u"ab1cd"_s}, {u"abZ1cd"_s}, u"=?" "?=="_s},
        // A sign more is a stroke read twice, no letter lost; so is a ring, a stroke or an
        // "S" read beside its twin of another shape ("O0" for a "0"). A small letter beside
        // its capital is as often a glyph the kept reading lost.
        {{u"ab1cd"_s}, {u"ab|1cd"_s}, u"====="_s},
        {{u"ab0cd"_s}, {u"abO0cd"_s}, u"====="_s},
        {{u"us05web"_s}, {u"us0S5web"_s}, u"======="_s},
        {{u"aScd"_s}, {u"asScd"_s}, u"?" "?=="_s},
        // Words parted elsewhere are the same letters.
        {{u"ab"_s, u"cd"_s}, {u"abcd"_s}, u"===="_s},
        // A second reading that holds less than half alike read something else.
        {{u"ab1cd"_s}, {u"xyz"_s}, u"....."_s},
    };
    for (const auto& [kept, other, expected] : cases) {
        std::vector<ReadWord> read = words(kept);
        LetterDoubts::markSecondReading(read, words(other));
        EXPECT_EQ(marks(read), expected) << kept.join(u' ').toStdString() << " / " << other.join(u' ').toStdString();
    }
    // A letter beside ink the engine lost stays read otherwise, however the second reading holds it.
    std::vector<ReadWord> lost = words({u"ab"_s});
    lost.front().letters = platform::recognition::lettersOf(lost.front());
    lost.front().letters[1].second = Second::differs;
    LetterDoubts::markSecondReading(lost, words({u"ab"_s}));
    EXPECT_EQ(marks(lost), u"=?"_s);
}

TEST(LetterDoubts, AGlyphItsOwnInkToldIsNotDoubtedByASecondReadingThatRanItIntoANeighbour) {
    // The letter at `told` told by its ink.
    const auto toldAt = [](const QString& text, qsizetype told) {
        std::vector<ReadWord> read = words({text});
        read.front().letters = platform::recognition::lettersOf(read.front());
        read.front().letters[static_cast<size_t>(told)].toldByInk = true;
        return read;
    };
    // "Zz" read as one "Z" the second time: the "z" whose own ink told its height stays.
    std::vector<ReadWord> zz = toldAt(u"ByZz09"_s, 3);
    LetterDoubts::markSecondReading(zz, words({u"ByZ09"_s}));
    EXPECT_EQ(marks(zz), u"===.=="_s);
    // A dotted "i" read "iI" the second time: the stroke its dot stands over, read twice.
    std::vector<ReadWord> dotted = toldAt(u"ZjZiNDg"_s, 3);
    LetterDoubts::markSecondReading(dotted, words({u"ZjZiINDg"_s}));
    EXPECT_EQ(marks(dotted), u"======="_s);
    // Not an "i" its ink did not tell.
    std::vector<ReadWord> untold = words({u"ZjZiNDg"_s});
    LetterDoubts::markSecondReading(untold, words({u"ZjZiINDg"_s}));
    EXPECT_EQ(marks(untold), u"===?" "?=="_s);
    // A "t" whose stem its ink showed crossed by a bar, read "It" the second time: the
    // stem read apart from its bar, on either side.
    std::vector<ReadWord> crossed = toldAt(u"Xk4Rt8mQ"_s, 4);
    LetterDoubts::markSecondReading(crossed, words({u"Xk4RIt8mQ"_s}));
    EXPECT_EQ(marks(crossed), u"========"_s);
    std::vector<ReadWord> crossedAfter = toldAt(u"Xk4Rt8mQ"_s, 4);
    LetterDoubts::markSecondReading(crossedAfter, words({u"Xk4RtI8mQ"_s}));
    EXPECT_EQ(marks(crossedAfter), u"========"_s);
    std::vector<ReadWord> uncrossed = words({u"Xk4Rt8mQ"_s});
    LetterDoubts::markSecondReading(uncrossed, words({u"Xk4RIt8mQ"_s}));
    EXPECT_EQ(marks(uncrossed), u"===?" "?==="_s);
}

// A ring's width or a stroke's flag shows clearer the larger it is drawn: a letter read
// alike at another size, where that reading's ink told it, is told; read otherwise there,
// or beside a letter that reading has more, it is not.
TEST(LetterDoubts, ALetterReadAlikeWhereTheOtherReadingsInkToldItIsTold) {
    // The other reading's words, the letter `told` of its last word told by its ink.
    const auto toldAt = [](const QStringList& texts, qsizetype told) {
        std::vector<ReadWord> read = words(texts);
        read.back().letters = platform::recognition::lettersOf(read.back());
        read.back().letters[static_cast<size_t>(told)].toldByInk = true;
        return read;
    };
    const std::vector<std::tuple<QString, std::vector<ReadWord>, QString>> cases{
        {u"Aw21Az"_s, toldAt({u"Aw21Az"_s}, 3), u"...^.."_s},
        // Parted otherwise into words, the letters are held alike still.
        {u"Aw21Az"_s, toldAt({u"Aw2"_s, u"1Az"_s}, 0), u"...^.."_s},
        {u"Aw2lAz"_s, toldAt({u"Aw21Az"_s}, 3), u"......"_s},
        {u"Aw21Az"_s, toldAt({u"Aw2x1Az"_s}, 4), u"......"_s},
    };
    for (const auto& [kept, other, expected] : cases) {
        std::vector<ReadWord> read = words({kept});
        LetterDoubts::markSecondReading(read, other);
        QString told;
        for (const LetterReading& letter : platform::recognition::lettersOf(read.front()))
            told += letter.toldByInk ? u'^' : u'.';
        EXPECT_EQ(told, expected) << kept.toStdString();
    }
}

TEST(LetterDoubts, InkAsTallAsAGlyphWhereNoGlyphWasReadDoubtsTheLettersBesideIt) {
    // Three glyphs read of four: the boxes skip the third.
    const QImage line = inked({{10, 8, 20, 40}, {22, 8, 20, 40}, {34, 8, 20, 40}, {46, 8, 20, 40}});
    const std::vector<QRect> boxes{QRect(10, 20, 8, 21), QRect(22, 20, 8, 21), QRect(46, 20, 8, 21)};
    EXPECT_EQ(LetterDoubts::besideUnreadInk(boxes, line), (std::vector<size_t>{1, 2}));
    // A speck or a dot between glyphs is no glyph.
    const QImage speck = inked({{10, 8, 20, 40}, {22, 8, 20, 40}, {33, 2, 38, 40}, {46, 8, 20, 40}});
    EXPECT_TRUE(LetterDoubts::besideUnreadInk(boxes, speck).empty());

    // A glyph lost after a line's last word: its last letter.
    std::vector<ReadWord> read{{u"ab"_s, QRect(110, 20, 20, 21), 95.0f}};
    LetterDoubts::markUnreadInk(read, inked({{10, 8, 20, 40}, {22, 8, 20, 40}, {34, 8, 20, 40}}), QPoint(100, 0),
                                QRect(100, 20, 60, 21));
    EXPECT_EQ(marks(read), u".?"_s);
}

TEST(LetterDoubts, AGlyphHangingBelowTheLineItsCharacterStandsOnWasReadForAnother) {
    // "vek" whose middle glyph hangs as a "g" does.
    const QImage vgk = inked({{10, 8, 28, 40}, {22, 8, 28, 48}, {34, 8, 20, 40}, {46, 8, 28, 40}});
    const std::vector<QRect> boxes{QRect(10, 28, 8, 13), QRect(22, 28, 8, 13), QRect(34, 20, 8, 21), QRect(46, 28, 8, 13)};
    EXPECT_EQ(LetterDoubts::againstTheirDescent({u"v"_s, u"e"_s, u"k"_s, u"a"_s}, boxes, vgk), std::vector<size_t>{1});
    // Read as the "g" it is, or on a sloping line, it stands as its character does.
    EXPECT_TRUE(LetterDoubts::againstTheirDescent({u"v"_s, u"g"_s, u"k"_s, u"a"_s}, boxes, vgk).empty());
    const QImage sloping = inked({{10, 8, 24, 36}, {22, 8, 26, 38}, {34, 8, 20, 40}, {46, 8, 30, 42}});
    EXPECT_TRUE(LetterDoubts::againstTheirDescent({u"v"_s, u"e"_s, u"k"_s, u"a"_s}, boxes, sloping).empty());
}
