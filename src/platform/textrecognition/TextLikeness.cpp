#include "platform/textrecognition/TextLikeness.h"

#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace platform::recognition {
namespace {

constexpr float kSureWordConfidence = 80.0f;
constexpr int kSureWordCharacters = 3;
// A web address read whole from a photo's slightly tilted line gets low confidence
// (about 20) and is still right; grain never reads as one this long.
constexpr int kAddressCharacters = 8;
// An id's run of letters and digits this long is never grain's.
constexpr int kIdCharacters = 12;
// Below this, a line without a sure word is mostly guesswork.
constexpr float kLeastLineConfidence = 50.0f;
// Words the engine is this unsure of are mostly specks and picture edges read as text.
constexpr float kLeastWordConfidence = 20.0f;
constexpr int kDoubtedWordLetters = 4;

int lettersAndDigits(QStringView text) {
    return static_cast<int>(std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); }));
}

// The characters of a link as written, with "|" and "]" for the "l" and "J" the engine
// often reads as them. Sentence punctuation around it is trimmed first.
bool isLinkCharacter(QChar c) {
    return c.isLetterOrNumber() || u"./-:?=&%_~+#@!$*,;|[]()'"_s.contains(c);
}

QStringView trimmedOfPunctuation(QStringView text) {
    while (!text.isEmpty() && u"([<\"'"_s.contains(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && u")]>\"'.,;:!?"_s.contains(text.back()))
        text.chop(1);
    return text;
}

// "https://…" or "www.…" with anything a link holds after it, or a host with a path
// ("zoom.us/j/123") or alone ("harbour.example"), with enough letters that grain never
// reads as it. Grain comes back as strokes and commas: only a link that says it is one
// may hold those.
bool shapedLikeAnAddress(const QString& word) {
    const QStringView text = trimmedOfPunctuation(word);
    if (lettersAndDigits(text) < kAddressCharacters)
        return false;
    if (text.contains(u"://") || text.startsWith(u"www.", Qt::CaseInsensitive))
        return std::all_of(text.cbegin(), text.cend(), isLinkCharacter);
    const auto plain = [](QChar c) { return c.isLetterOrNumber() || c == u'.' || c == u'/' || c == u'-' || c == u':'; };
    const qsizetype dot = text.indexOf(u'.');
    return dot > 0 && dot < text.size() - 1 && text[dot + 1].isLetterOrNumber() &&
           std::all_of(text.cbegin(), text.cend(), plain);
}

// What a long link wrapped onto its next row begins that row with: a piece holding an
// escape ("YjQ4%40thread.v2/0") or a query ("3456789?pwd=dUt2"), or a long run of
// letters and digits mixed as only ids are ("4f3e2d1c0b9a8f7e", "3VxTm5pZXhqR0h").
bool shapedLikeAPieceOfALink(const QString& word) {
    const QStringView text = trimmedOfPunctuation(word);
    if (lettersAndDigits(text) < kAddressCharacters || !std::all_of(text.cbegin(), text.cend(), isLinkCharacter))
        return false;
    for (qsizetype i = 0; i + 2 < text.size(); ++i) {
        if (text[i] == u'%' && isxdigit(text[i + 1].unicode()) && isxdigit(text[i + 2].unicode()))
            return true;
    }
    const qsizetype query = std::max(text.indexOf(u'?'), text.indexOf(u'&'));
    if (query >= 0 && text.indexOf(u'=', query + 1) > query + 1)
        return true;
    const auto digits = std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
    const auto letters = std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
    if (text.size() >= kIdCharacters && digits >= 3 && letters >= 3 && digits + letters == text.size())
        return true;
    // Base64's letters change case where no word's do ("VyMjAyNnhMZWFm.1"): twice from a
    // small letter to a capital, or once beside a digit.
    int capitalsAfterSmall = 0;
    for (qsizetype i = 1; i < text.size(); ++i)
        capitalsAfterSmall += text[i].isUpper() && text[i - 1].isLower() ? 1 : 0;
    return capitalsAfterSmall >= 2 || (capitalsAfterSmall == 1 && digits > 0);
}

struct Shapes {
    // "19:30", "9.30", "7pm", "10:15am", "19h30", "19:30–21:00"; the minutes are a clock's.
    QRegularExpression clock{
        uR"(^\D{0,2}(\d{1,2}[:.h][0-5]\d([-–]\d{1,2}[:.h][0-5]\d)?(\s?[ap]\.?m\.?)?|\d{1,2}\s?[ap]\.?m\.?)\D{0,3}$)"_s,
        QRegularExpression::CaseInsensitiveOption};
    // A month with the mark that parts it from the time after it ("FEB · 17:00") read
    // onto it as a colon or a dash, or as two marks where the month's letters are spaced
    // apart ("FEB~:", "FEB~<"): the engine doubts that word most.
    QRegularExpression month{
        uR"(^(jan(uary)?|feb(ruary)?|mar(ch)?|apr(il)?|may|june?|july?|aug(ust)?|sep(t|tember)?|oct(ober)?|nov(ember)?|dec(ember)?)[.,:;·•~<>«»\-–—]{0,2}$)"_s,
        QRegularExpression::CaseInsensitiveOption};
    // A time range read in words ("2 – 4pm", "2- 4pm", "10:00 -12:00"): its start alone is
    // a bare number, which the engine doubts on a photo as much as a speck.
    QRegularExpression range{
        uR"(^\d{1,2}([:.h][0-5]\d)?(\s?[ap]\.?m\.?)? ?[-–—~] ?\d{1,2}([:.h][0-5]\d(\s?[ap]\.?m\.?)?|\s?[ap]\.?m\.?)\D{0,2}$)"_s,
        QRegularExpression::CaseInsensitiveOption};
    QRegularExpression day{uR"(^\(?(0?[1-9]|[12]\d|3[01])(st|nd|rd|th)?[.,)]?$)"_s, QRegularExpression::CaseInsensitiveOption};
    // "19.06.2025", "06/19/25", "2025-06-19", and a pass's "14JUN" or "14JUN25".
    QRegularExpression numericDate{uR"(^\D{0,2}(\d{1,2}[./-]\d{1,2}[./-](\d{2}|\d{4})|\d{4}-\d{1,2}-\d{1,2})\D{0,2}$)"_s};
    QRegularExpression compactDate{uR"(^\d{1,2}(jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)(\d{2}|\d{4})?$)"_s,
                                   QRegularExpression::CaseInsensitiveOption};
    // A stamp set so tight that the engine reads no space in it, its weekday, day, month
    // and time one word ("SUN7FEB-1700", "Sat13Feb·12:30"); the command line reads it so too.
    QRegularExpression gluedStamp{
        uR"(^(mon(day)?|tue(s|sday)?|wed(nesday)?|thu(rs|rsday)?|fri(day)?|sat(urday)?|sun(day)?)[.,]?\d{1,2})"
        uR"((jan(uary)?|feb(ruary)?|mar(ch)?|apr(il)?|may|june?|july?|aug(ust)?|sep(t|tember)?|oct(ober)?|nov(ember)?|dec(ember)?))"
        uR"(([.,:;·•~\-–—]{0,2}\d{1,2}[:.h]?[0-5]\d)?\W{0,2}$)"_s,
        QRegularExpression::CaseInsensitiveOption};
};

const Shapes& shapes() {
    static const Shapes set;
    return set;
}

bool isClockTime(const QString& word) {
    return shapes().clock.match(word).hasMatch();
}

bool isMonth(const QString& word) {
    return shapes().month.match(word).hasMatch();
}

bool isDayOfMonth(const QString& word) {
    return shapes().day.match(word).hasMatch();
}

bool isNumericDate(const QString& word) {
    return shapes().numericDate.match(word).hasMatch() || shapes().compactDate.match(word).hasMatch() ||
           shapes().gluedStamp.match(word).hasMatch();
}

// A fact that stands in one word.
bool isLinkDateOrTime(const QString& word) {
    return shapedLikeAnAddress(word) || shapedLikeAPieceOfALink(word) || isClockTime(word) || isNumericDate(word);
}

// A day and its month side by side, either way round ("14 JUN", "June 19th").
bool partOfADay(const std::vector<ReadWord>& line, size_t i) {
    const auto dayAndMonth = [&](size_t first) {
        return first + 1 < line.size() && ((isDayOfMonth(line[first].text) && isMonth(line[first + 1].text)) ||
                                           (isMonth(line[first].text) && isDayOfMonth(line[first + 1].text)));
    };
    return dayAndMonth(i) || (i > 0 && dayAndMonth(i - 1));
}

// "https: //usO6web. zoom. us/j/…": in faces that set a link's glyphs apart the engine
// reads spaces inside it, and no word of it is then shaped like one. Grain never reads
// as a scheme.
bool partOfASpacedLink(const std::vector<ReadWord>& line, size_t i) {
    for (size_t first = i + 1; first-- > 0;) {
        if (!line[first].text.startsWith(u"http", Qt::CaseInsensitive))
            continue;
        QString joined;
        for (size_t j = first; j < line.size(); ++j)
            joined += line[j].text;
        return shapedLikeAnAddress(joined);
    }
    return false;
}

// Whether up to `most` words side by side, one of them the `i`th, joined with `gap`
// match `shape`.
bool partOfWordsShaped(const std::vector<ReadWord>& line, size_t i, size_t most, QStringView gap,
                       const QRegularExpression& shape) {
    for (size_t first = i + 1 > most ? i + 1 - most : 0; first <= i; ++first) {
        QString joined;
        for (size_t j = first; j < std::min(line.size(), first + most); ++j) {
            if (j > first)
                joined += gap;
            joined += line[j].text;
            if (j >= i && shape.match(joined).hasMatch())
                return true;
        }
    }
    return false;
}

// Up to four words side by side that read as a time range, one of them the `i`th.
bool partOfATimeRange(const std::vector<ReadWord>& line, size_t i) {
    return partOfWordsShaped(line, i, 4, u" ", shapes().range);
}

// A tight stamp read with a space the print does not have ("SAT 16JAN-11:00", "SUN7 FEB"):
// up to three words side by side, one of them the `i`th, that joined read as one. Its
// parts alone are a weekday, a month's day and the rest, none of them a date.
bool partOfAGluedStamp(const std::vector<ReadWord>& line, size_t i) {
    return partOfWordsShaped(line, i, 3, {}, shapes().gluedStamp);
}

bool partOfAFact(const std::vector<ReadWord>& line, size_t i) {
    return isLinkDateOrTime(line[i].text) || partOfADay(line, i) || partOfASpacedLink(line, i) ||
           partOfATimeRange(line, i) || partOfAGluedStamp(line, i);
}


// A word of letters the engine doubts on a line it reads surely elsewhere is a word it
// spells unsurely ("Farmers’", "Lindenstraße" at 0), no speck: specks are short, or
// marks.
bool doubtedWord(const QString& text) {
    const auto letters = std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
    return letters >= kDoubtedWordLetters && letters * 5 >= text.size() * 4;
}

}  // namespace

bool TextLikeness::isSureWord(const ReadWord& word) {
    if (shapedLikeAnAddress(word.text))
        return true;
    return word.confidence >= kSureWordConfidence && lettersAndDigits(word.text) >= kSureWordCharacters;
}

bool TextLikeness::isPartOfALink(const QString& word) {
    return shapedLikeAnAddress(word) || shapedLikeAPieceOfALink(word);
}

bool TextLikeness::holdsSureWord(const std::vector<ReadWord>& line) {
    return std::any_of(line.cbegin(), line.cend(), isSureWord);
}

bool TextLikeness::holdsLinkDateOrTime(const std::vector<ReadWord>& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (partOfAFact(line, i))
            return true;
    }
    return false;
}

std::vector<ReadWord> TextLikeness::withoutSpecks(std::vector<ReadWord> line) {
    const bool sure = holdsSureWord(line);
    std::vector<bool> keep(line.size());
    for (size_t i = 0; i < line.size(); ++i)
        keep[i] = line[i].confidence >= kLeastWordConfidence || partOfAFact(line, i) || (sure && doubtedWord(line[i].text));
    std::vector<ReadWord> kept;
    for (size_t i = 0; i < line.size(); ++i) {
        if (keep[i])
            kept.push_back(std::move(line[i]));
    }
    return kept;
}

bool TextLikeness::readsAsText(const std::vector<ReadWord>& line) {
    if (line.empty())
        return false;
    if (holdsSureWord(line) || holdsLinkDateOrTime(line))
        return true;
    if (std::none_of(line.cbegin(), line.cend(), [](const ReadWord& word) { return lettersAndDigits(word.text) > 0; }))
        return false;
    const float total = std::accumulate(line.cbegin(), line.cend(), 0.0f,
                                        [](float sum, const ReadWord& word) { return sum + word.confidence; });
    return total / static_cast<float>(line.size()) >= kLeastLineConfidence;
}

}  // namespace platform::recognition
