#include "platform/textrecognition/DroppedWords.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using platform::LetterReading;
using platform::recognition::DroppedWords;
using platform::recognition::ReadWord;

namespace {

using Second = LetterReading::SecondReading;

// Words each as wide as its text at 10 pixels a letter from `left`, a letter's gap apart.
std::vector<ReadWord> wordsFrom(int left, const QStringList& texts) {
    std::vector<ReadWord> read;
    for (const QString& text : texts) {
        read.push_back({text, QRect(left, 0, static_cast<int>(text.size()) * 10, 20), 95.0f});
        left += static_cast<int>(text.size()) * 10 + 10;
    }
    return read;
}

// Each letter's second reading, words apart: '=' alike, '!' otherwise with the character
// held instead after it, '?' otherwise with none, '.' not made.
QString marks(const std::vector<ReadWord>& read) {
    QStringList words;
    for (const ReadWord& word : read) {
        QString out;
        for (const LetterReading& letter : platform::recognition::lettersOf(word)) {
            if (letter.second == Second::agrees)
                out += u'=';
            else if (letter.second == Second::notMade)
                out += u'.';
            else
                out += letter.secondCharacter.isNull() ? QString(u'?') : u'!' + QString(letter.secondCharacter);
        }
        words += out;
    }
    return words.join(u' ');
}

bool anyWord(const ReadWord&) {
    return true;
}

}  // namespace

TEST(DroppedWords, AWordTheSecondReadingDroppedWholeIsLeftApartAndTheRestWeighedWithoutIt) {
    struct Case {
        std::vector<ReadWord> kept;
        std::vector<ReadWord> other;
        std::vector<size_t> dropped;
        QString marks;
    };
    // A GUID's row: the second reading lost its middle word and read both sides alike.
    const std::vector<ReadWord> row = wordsFrom(0, {u"%3a%227"_s, u"2F988bf-86f1-4"_s, u"laf-9lab"_s});
    std::vector<ReadWord> sides = wordsFrom(0, {u"%3a%227"_s});
    sides.push_back(row[2]);
    // Read over the whole row, however its words were parted, no word is dropped.
    std::vector<ReadWord> whole = wordsFrom(0, {u"%3a%2272f988bf-86f1-4laf-9lab"_s});
    // Over a sliver of a word only, the word was dropped.
    std::vector<ReadWord> sliver = sides;
    sliver.front().box.setRight(row[1].box.left() + 2);
    const std::vector<Case> cases{
        {row, sides, {1}, u"======= .............. ========"_s},
        {row, whole, {}, u"======= =!f============ ========"_s},
        {row, sliver, {1}, u"======= .............. ========"_s},
        // A second reading that read nothing tells nothing, and drops nothing.
        {row, {}, {}, u"....... .............. ........"_s},
    };
    for (const Case& test : cases) {
        std::vector<ReadWord> kept = test.kept;
        EXPECT_EQ(DroppedWords::markSecondReadingApart(kept, test.other, anyWord), test.dropped)
            << test.marks.toStdString();
        EXPECT_EQ(marks(kept), test.marks);
    }
    // Only a word the caller allows is left apart: weighed with the rest, the dropped run
    // lies on the letters round it.
    std::vector<ReadWord> kept = row;
    const auto noWord = [](const ReadWord&) { return false; };
    EXPECT_TRUE(DroppedWords::markSecondReadingApart(kept, sides, noWord).empty());
    EXPECT_NE(marks(kept), u"======= .............. ========"_s);
}
