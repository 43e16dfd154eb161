/*
 * Holds the shared, stateless helpers of link reading: character classes, tables of glyphs
 * recognition confuses, and small scans over a link's text. The only state is a constant table
 * inside glyphTwins. lookAlikes builds on glyphTwins, hexDigitReadAs feeds onlyPairOfShapes, and
 * decodedGroup builds on base64Value.
 */
#include "imageimport/extraction/links/LinkText.h"

#include <algorithm>
#include <vector>

namespace imageimport::links {

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool isHexDigit(QChar c) {
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isZeroOrO(QChar c) { return c == u'0' || c == u'o' || c == u'O'; }

bool isLinkCharacter(QChar c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || QStringView(u"-._~:/?#[]@!$&'()*+,;=%").contains(c);
}

bool isStrokeSign(QChar c) { return QStringView(u"|()!").contains(c); }

// 'O' and 'o' give '0', 'l' and 'I' give '1', and a hex digit of either case gives itself; 'G'
// gives none.
std::optional<QChar> hexDigitReadAs(QChar c) {
    if (isZeroOrO(c))
        return u'0';
    if (c == u'l' || c == u'I')
        return u'1';
    return isHexDigit(c) ? std::optional<QChar>(c) : std::nullopt;
}

bool isHexDigitOrLookAlike(QChar c) { return hexDigitReadAs(c).has_value(); }

namespace {

// Letters whose small and capital glyphs differ in size alone, or little more.
bool isAlikeInBothCases(QChar c) { return QStringView(u"ckopsuvwxyzCKOPSUVWXYZ").contains(c); }

}  // namespace

// For 'O': alike starts as "o", glyphTwins gives "o0Q", removing "o" leaves "0Q", and the result
// is "o0Q". For 'z': "Z", then glyphTwins' "Z" is removed, then '2' is added, giving "Z2".
QString lookAlikes(QChar c) {
    QString alike;
    if (isAsciiLetter(c))
        alike += c.isUpper() ? c.toLower() : c.toUpper();
    alike += glyphTwins(c).remove(alike);
    // A "6" and a "b" share a bowl, and a "2" and a "z" their stroke's course, but stand
    // apart in every common face: mended only where a form checks the whole id.
    if (c == u'6' || c == u'b')
        alike += c == u'6' ? u'b' : u'6';
    if (c == u'2' || c == u'z')
        alike += c == u'2' ? u'z' : u'2';
    return alike;
}

QString glyphTwins(QChar c) {
    static const std::array<std::pair<QChar, QStringView>, 23> shapes{{{u'0', u"Oo"}, {u'O', u"0Q"}, {u'Q', u"O"}, {u'o', u"0"},
        {u'1', u"lI"}, {u'l', u"1IL"}, {u'I', u"1l"}, {u'L', u"l"}, {u'|', u"lI1"}, {u'i', u"l1"}, {u'\u00a5', u"Y"},
        {u'5', u"Ss"}, {u'S', u"5"}, {u's', u"5"}, {u'2', u"Z"},
        {u'Z', u"2"}, {u'8', u"B"}, {u'B', u"8"}, {u'6', u"G"}, {u'G', u"6"},
        {u'9', u"gq"}, {u'g', u"9"}, {u'q', u"9"}}};
    QString twins;
    // For 'o' this yields "O" and then "0" from the table, so "O0"; characters already present are
    // never added twice.
    if (isAlikeInBothCases(c))
        twins += c.isUpper() ? c.toLower() : c.toUpper();
    for (const auto& [shape, others] : shapes) {
        if (shape == c) {
            for (const QChar other : others) {
                if (!twins.contains(other))
                    twins += other;
            }
        }
    }
    return twins;
}

QStringView withoutSentencePunctuation(QStringView link) {
    while (!link.isEmpty() && QStringView(u".,;:!?)]>\"'").contains(link.back()))
        link.chop(1);
    return link;
}

// Without "://" the host starts at 0: "zoom.us/j/1" gives {0, 7}. A port or user part stays inside
// the host.
std::pair<qsizetype, qsizetype> hostSpan(QStringView word) {
    const qsizetype scheme = word.indexOf(u"://");
    const qsizetype start = scheme < 0 ? 0 : scheme + 3;
    qsizetype end = start;
    while (end < word.size() && word[end] != u'/' && word[end] != u'?')
        ++end;
    return {start, end - start};
}

// This is Levenshtein distance kept in one row; `diagonal` carries the previous row's value at j -
// 1 before it is overwritten. "con" against "com" gives 1.
qsizetype editDistance(QStringView one, QStringView other) {
    std::vector<qsizetype> row(static_cast<size_t>(other.size()) + 1);
    for (qsizetype j = 0; j <= other.size(); ++j)
        row[static_cast<size_t>(j)] = j;
    for (qsizetype i = 1; i <= one.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= other.size(); ++j) {
            const qsizetype above = row[static_cast<size_t>(j)];
            row[static_cast<size_t>(j)] = std::min({above + 1, row[static_cast<size_t>(j - 1)] + 1,
                                                    diagonal + (one[i - 1] == other[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

// Returns `from` itself when the character there is not in the run, or when `from` is already at
// the end.
qsizetype runEnd(QStringView text, qsizetype from, bool (*in)(QChar)) {
    while (from < text.size() && in(text[from]))
        ++from;
    return from;
}

// Equal texts return none, since `differ` is never set.
std::optional<qsizetype> oneCharacterApart(QStringView read, QStringView own) {
    if (read.size() != own.size())
        return std::nullopt;
    std::optional<qsizetype> differ;
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (read[i] == own[i])
            continue;
        if (differ)
            return std::nullopt;
        differ = i;
    }
    return differ;
}

// Identical neighbours ("00") do not count; only different glyphs read as one character do. With
// hexDigitReadAs, "a0Ob" gives 1, while "0O0" holds pairs at 0 and 1 and so gives none.
std::optional<qsizetype> onlyPairOfShapes(QStringView run, std::optional<QChar> (*readAs)(QChar)) {
    std::optional<qsizetype> pair;
    for (qsizetype i = 0; i + 1 < run.size(); ++i) {
        const auto first = readAs(run[i]);
        if (run[i] == run[i + 1] || !first || first != readAs(run[i + 1]))
            continue;
        if (pair)
            return std::nullopt;
        pair = i;
    }
    return pair;
}

std::optional<std::pair<qsizetype, qsizetype>> queryValueSpan(QStringView link, QStringView searched, qsizetype from,
                                                               QStringView key) {
    qsizetype at = searched.indexOf(QString(u'?' + key.toString()), from);
    if (at < 0)
        at = searched.indexOf(QString(u'&' + key.toString()), from);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + 1 + key.size();
    const qsizetype end = link.indexOf(u'&', start);
    const qsizetype length =
        withoutSentencePunctuation(link.mid(start, end < 0 ? link.size() - start : end - start)).size();
    return std::pair{start, length};
}

bool pathPartLost(QStringView link, bool (*ownHost)(QStringView host)) {
    const QString lower = link.toString().toLower();
    const auto [start, length] = hostSpan(lower);
    return ownHost(QStringView(lower).mid(start, length)) && QStringView(lower).mid(start + length).contains(u"//");
}

// '=' and the URL-safe '-' and '_' are not in this alphabet and give -1.
int base64Value(QChar c) {
    if (c >= u'A' && c <= u'Z')
        return c.unicode() - u'A';
    if (c >= u'a' && c <= u'z')
        return c.unicode() - u'a' + 26;
    if (isAsciiDigit(c))
        return c.unicode() - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

// Each character shifts in six bits. For "TWFu", the values 19, 22, 5 and 46 pack to 5071214,
// which splits into the bytes 77, 97 and 110.
std::optional<std::array<int, 3>> decodedGroup(QStringView group) {
    int bits = 0;
    for (const QChar c : group) {
        const int value = base64Value(c);
        if (value < 0)
            return std::nullopt;
        bits = (bits << 6) | value;
    }
    return std::array<int, 3>{(bits >> 16) & 0xff, (bits >> 8) & 0xff, bits & 0xff};
}

}  // namespace imageimport::links
