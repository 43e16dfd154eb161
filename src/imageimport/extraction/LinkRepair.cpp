#include "imageimport/extraction/LinkRepair.h"

#include "model/MeetingLink.h"

#include <QByteArrayView>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace imageimport {
namespace {

bool isMeetingLink(const QString& word) { return model::MeetingLinkDetector::detect(word).has_value(); }

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool isHexDigit(QChar c) {
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The characters an address is written with; a piece holding any other is prose.
bool isLinkCharacter(QChar c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || QStringView(u"-._~:/?#[]@!$&'()*+,;=%").contains(c);
}

// Opening marks a link may stand in: "(meet.google.com/abc)".
QStringView withoutOpeningMarks(QStringView word) {
    while (!word.isEmpty() && QStringView(u"([<\"'").contains(word.front()))
        word = word.mid(1);
    return word;
}

QStringView withoutSentencePunctuation(QStringView link) {
    while (!link.isEmpty() && QStringView(u".,;:!?)]>\"'").contains(link.back()))
        link.chop(1);
    return link;
}

// "meet.google.com/abc": a host of two or more labels under a top-level domain of
// letters, with a path or a query after it.
bool isBareHostWithPath(QStringView word) {
    const qsizetype end = [&word] {
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (word[i] == u'/' || word[i] == u'?')
                return i;
        }
        return qsizetype(-1);
    }();
    if (end <= 0 || end + 1 >= word.size())
        return false;
    const QStringView host = word.left(end);
    const qsizetype lastDot = host.lastIndexOf(u'.');
    if (lastDot <= 0 || host.size() - lastDot - 1 < 2)
        return false;
    const QStringView domain = host.mid(lastDot + 1);
    return std::all_of(domain.cbegin(), domain.cend(), isAsciiLetter) &&
           std::all_of(host.cbegin(), host.cend(), [](QChar c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == u'.' || c == u'-'; });
}

bool isTeamsHost(QStringView host) { return host == u"teams.microsoft.com" || host == u"teams.live.com"; }

// The only place where `read` differs from `own`, a word of the same length; none where
// they differ in none or in more.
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

// Where the run of characters `in` holds, from `from` on, ends.
qsizetype runEnd(QStringView text, qsizetype from, bool (*in)(QChar)) {
    while (from < text.size() && in(text[from]))
        ++from;
    return from;
}

// "https:", "(http:": a scheme with nothing after its colon.
bool isSchemeAlone(QStringView word) {
    word = withoutOpeningMarks(word);
    return word.compare(u"https:", Qt::CaseInsensitive) == 0 || word.compare(u"http:", Qt::CaseInsensitive) == 0;
}

bool isLinkLike(QStringView word) {
    word = withoutOpeningMarks(word);
    return word.contains(u"://"_s) || word.startsWith(u"www."_s, Qt::CaseInsensitive) || isBareHostWithPath(word);
}

// How many hexadecimal digits the link's last escape still lacks: 2 after "19%", 1
// after "19%3", none when it ends otherwise.
qsizetype missingEscapeDigits(QStringView link) {
    if (link.endsWith(u'%'))
        return 2;
    if (link.size() >= 2 && link[link.size() - 2] == u'%' && isHexDigit(link.back()))
        return 1;
    return 0;
}

bool holdsEscape(QStringView piece) {
    for (qsizetype i = 0; i + 2 < piece.size(); ++i) {
        if (piece[i] == u'%' && isHexDigit(piece[i + 1]) && isHexDigit(piece[i + 2]))
            return true;
    }
    return false;
}

// "?context=", "&p=": a query's key and its value.
bool holdsQuery(QStringView piece) {
    const qsizetype mark = std::max(piece.indexOf(u'?'), piece.indexOf(u'&'));
    return mark >= 0 && piece.indexOf(u'=', mark + 1) > mark + 1;
}

bool allLinkCharacters(QStringView piece) {
    return !piece.isEmpty() && std::all_of(piece.cbegin(), piece.cend(), isLinkCharacter);
}

// A piece that goes on with the link wherever it stands: what a cut escape or query
// lacks, or a piece that holds an escape or a query of its own.
bool continuesLink(QStringView link, QStringView piece) {
    if (!allLinkCharacters(piece))
        return false;
    if (const qsizetype missing = missingEscapeDigits(link))
        return piece.size() >= missing && std::all_of(piece.cbegin(), piece.cbegin() + missing, isHexDigit);
    // A link read to its end stops at sentence punctuation; what follows is prose.
    if (QStringView(u".,;:!)").contains(link.back()))
        return false;
    if (link.endsWith(u'='))
        return true;
    if (link.endsWith(u'?') || link.endsWith(u'&'))
        return piece.contains(u'=');
    return holdsEscape(piece) || holdsQuery(piece) || piece.startsWith(u'%');
}

// "10:02", "12.06.", "22/12": a message's time or a date on the row below a link.
bool isTimeOrDate(QStringView piece) {
    if (piece.isEmpty() || !isAsciiDigit(piece.front()))
        return false;
    bool separated = false;
    for (const QChar c : piece) {
        if (QStringView(u":./-").contains(c))
            separated = true;
        else if (!isAsciiDigit(c))
            return false;
    }
    return separated;
}

// "Thanks", "Meeting": a word of letters beginning a sentence or naming something.
bool isCapitalisedWord(QStringView piece) {
    piece = withoutSentencePunctuation(piece);
    return piece.size() >= 2 && piece.front().isUpper() &&
           std::all_of(piece.cbegin() + 1, piece.cend(), [](QChar c) { return c.isLower(); });
}

bool isLowerCaseWord(QStringView piece) {
    piece = withoutSentencePunctuation(piece);
    return !piece.isEmpty() && std::all_of(piece.cbegin(), piece.cend(), [](QChar c) { return c >= u'a' && c <= u'z'; });
}

// Words that go on a sentence after a link far more often than any link goes on with them.
bool isJoiningWord(QStringView piece) {
    static const std::array words{u"a"_s,    u"an"_s,   u"and"_s,  u"are"_s,    u"as"_s,    u"at"_s,    u"before"_s,
                                  u"by"_s,   u"for"_s,  u"from"_s, u"if"_s,     u"in"_s,    u"is"_s,    u"it"_s,
                                  u"of"_s,   u"on"_s,   u"or"_s,   u"please"_s, u"the"_s,   u"then"_s,  u"to"_s,
                                  u"using"_s, u"via"_s, u"we"_s,   u"with"_s,   u"you"_s,   u"after"_s, u"when"_s};
    const QStringView word = withoutSentencePunctuation(piece);
    return std::any_of(words.cbegin(), words.cend(), [&word](const QString& w) { return word == w; });
}

// What only an address's continuation holds: a path, a query, an escape, an "@", an
// extension (".v2"), letters beside digits (an id, a hex run), a capital after a small
// letter (base64); digits alone go on an id whose digits were cut.
bool showsItContinues(QStringView link, QStringView piece) {
    if (piece.size() >= 2 && piece.front() == u'.' && piece[1].isLetterOrNumber())
        return true;
    if (std::any_of(piece.cbegin(), piece.cend(), [](QChar c) { return QStringView(u"/?=&@%_~#").contains(c); }))
        return true;
    const bool digits = std::any_of(piece.cbegin(), piece.cend(), isAsciiDigit);
    const bool letters = std::any_of(piece.cbegin(), piece.cend(), isAsciiLetter);
    if (digits && letters)
        return true;
    for (qsizetype i = 1; i < piece.size(); ++i) {
        if (piece[i].isUpper() && piece[i - 1].isLower())
            return true;
    }
    return digits && !letters && isAsciiDigit(link.back());
}

// A link cut in the middle of a word, which no address ends with.
bool endsMidWord(QStringView link) {
    return QStringView(u"-_/=&%~").contains(link.back());
}

// A "Y" read as the sign of its shape, "¥": no address holds the sign, so between the
// letters of a word made of an address's characters otherwise it is the letter.
QString withLettersForSigns(QStringView piece) {
    QString letters = piece.toString();
    // Before or after an amount it is the currency's.
    for (qsizetype i = 1; i + 1 < letters.size(); ++i) {
        if (letters[i] == u'\u00a5' && letters[i - 1].isLetterOrNumber() && letters[i + 1].isLetterOrNumber())
            letters[i] = u'Y';
    }
    return allLinkCharacters(letters) ? letters : piece.toString();
}

// "…?p=Xk4Rt8mQ", "…&pwd=dUt2": a link ending in a query key's value.
bool endsInQueryValue(QStringView link) {
    const qsizetype query = std::max(link.lastIndexOf(u'?'), link.lastIndexOf(u'&'));
    if (query < 0)
        return false;
    const QStringView pair = link.mid(query + 1);
    const qsizetype equals = pair.indexOf(u'=');
    return equals > 0 && equals + 1 < pair.size() && !pair.mid(equals + 1).contains(u'/');
}

// Where the host of a link-like word stands: after "://", up to the first "/".
std::pair<qsizetype, qsizetype> hostSpan(const QString& word) {
    const qsizetype scheme = word.indexOf(u"://"_s);
    const qsizetype start = scheme < 0 ? 0 : scheme + 3;
    qsizetype end = start;
    while (end < word.size() && word[end] != u'/' && word[end] != u'?')
        ++end;
    return {start, end - start};
}

bool isZeroOrO(QChar c) { return c == u'0' || c == u'o' || c == u'O'; }

// A Webex meeting's link asks for "MTID=m" and 32 hexadecimal digits, its query's only
// key.
constexpr qsizetype kWebexMeetingDigits = 32;

// The hexadecimal digit a glyph stands for where only such digits stand: an "O" is a
// zero and a stroke ("l", "I") a one; not an "i", which an "f" is read as too. None for
// any other glyph.
std::optional<QChar> hexDigitReadAs(QChar c) {
    if (isZeroOrO(c))
        return u'0';
    if (c == u'l' || c == u'I')
        return u'1';
    return isHexDigit(c) ? std::optional<QChar>(c) : std::nullopt;
}

bool isHexDigitOrLookAlike(QChar c) { return hexDigitReadAs(c).has_value(); }

// Whether `lower`, a link in small letters, is on a Webex site.
bool onWebexHost(const QString& lower) {
    const auto [hostStart, hostLength] = hostSpan(lower);
    return QStringView(lower).mid(hostStart, hostLength).endsWith(u"webex.com");
}

// A stroke or a bracket, as a glyph's stroke read as a sign of its own is.
bool isStrokeSign(QChar c) { return QStringView(u"|()!").contains(c); }

// How many of its 32 digits a Webex meeting number that ends `link` lacks; none where
// the link ends in no such number, or in a whole one.
std::optional<qsizetype> webexDigitsLacking(QStringView link) {
    const QString lower = link.toString().toLower();
    if (!onWebexHost(lower))
        return std::nullopt;
    const auto [hostStart, hostLength] = hostSpan(lower);
    const qsizetype key = lower.indexOf(u"mtid=m"_s, hostStart + hostLength);
    if (key < 0)
        return std::nullopt;
    const QStringView digits = link.mid(key + 6);
    if (digits.size() >= kWebexMeetingDigits || !std::all_of(digits.cbegin(), digits.cend(), isHexDigitOrLookAlike))
        return std::nullopt;
    return kWebexMeetingDigits - digits.size();
}

enum class Wrap { joined, apart, unknown };

// A word of an id but for one sign no address holds ("Ykli¥mFK"): the engine read a
// glyph of it as a sign of a like shape, and the id may go on there as well as not.
bool isIdButForOneSign(QStringView link, QStringView piece) {
    constexpr qsizetype kShortestId = 6;
    const auto signs = std::count_if(piece.cbegin(), piece.cend(), [](QChar c) { return !isLinkCharacter(c); });
    if (signs != 1 || piece.size() < kShortestId)
        return false;
    QString rest;
    for (const QChar c : piece) {
        if (isLinkCharacter(c))
            rest += c;
    }
    return showsItContinues(link, rest);
}

// A Teams meeting's path names its thread "19%3ameeting_" and its id: cut within those
// words, what they still lack ("eting" after "…/19%3ame"); none for a link cut elsewhere.
std::optional<QString> restOfTeamsThreadWords(QStringView link) {
    constexpr QStringView kPath = u"/meetup-join/";
    constexpr QStringView kThread = u"19%3ameeting";
    const qsizetype path = link.lastIndexOf(kPath, -1, Qt::CaseInsensitive);
    if (path < 0)
        return std::nullopt;
    const QStringView cut = link.mid(path + kPath.size());
    if (cut.isEmpty() || cut.size() >= kThread.size() || !kThread.startsWith(cut, Qt::CaseInsensitive))
        return std::nullopt;
    return kThread.mid(cut.size()).toString();
}

// How the first word of the next row stands to a link that ends a row reaching the
// right edge of its text, where a long link is cut.
Wrap afterRightEdge(QStringView link, QStringView piece) {
    if (const auto rest = restOfTeamsThreadWords(link); rest && piece.startsWith(*rest, Qt::CaseInsensitive))
        return Wrap::joined;
    // A Webex meeting number has its length: the row below holding just the digits it
    // lacks ("69") is its end.
    if (const auto lacking = webexDigitsLacking(link);
        lacking && piece.size() == *lacking && std::all_of(piece.cbegin(), piece.cend(), isHexDigitOrLookAlike))
        return Wrap::joined;
    if (!allLinkCharacters(piece) && isIdButForOneSign(link, piece))
        return Wrap::unknown;
    if (!allLinkCharacters(piece) || isTimeOrDate(piece) || isCapitalisedWord(piece) || isJoiningWord(piece))
        return Wrap::apart;
    if (showsItContinues(link, piece))
        return Wrap::joined;
    if (endsMidWord(link) && piece.front().isLetterOrNumber())
        return Wrap::joined;
    if (QStringView(u".,;:!)").contains(link.back()))
        return Wrap::apart;
    // A query's value has no length of its own, and random letters wrapped off it
    // ("WVVv", "OZOZVSHVR") read as a word of capitals: only a label ("PIN:") is apart.
    if (endsInQueryValue(link) && !isLowerCaseWord(piece) && !piece.endsWith(u':'))
        return Wrap::unknown;
    // A link whose service says it is whole stands; any other before a word of small
    // letters may have been cut before that word as well as ended there.
    const QString whole = withoutOpeningMarks(link).toString();
    const bool wholeMeeting = isMeetingLink(whole.contains(u"://"_s) ? whole : u"https://"_s + whole) &&
                              !LinkRepair::looksCut(link);
    return isLowerCaseWord(piece) && !wholeMeeting ? Wrap::unknown : Wrap::apart;
}

// "…/CoW": a link ending in a word of its path, which a space read inside it may have cut
// as well as not ("…/CoW orkSession20").
bool endsInPathWord(QStringView link) {
    const qsizetype slash = link.lastIndexOf(u'/');
    return slash >= 0 && slash + 1 < link.size() && link.indexOf(u"//") != slash - 1 &&
           std::all_of(link.cbegin() + slash + 1, link.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Spaces and at most one line break: a blank line ends a link whatever follows it.
bool isOneGap(QStringView gap) { return gap.count(u'\n') <= 1; }

// "uso2web.zoom.us": within a label of the host, an "o" beside a digit is a zero.
QString withZerosAmongDigits(QString word) {
    const auto [start, length] = hostSpan(word);
    for (qsizetype i = start; i < start + length; ++i) {
        if (word[i] != u'o' && word[i] != u'O')
            continue;
        const bool digitBefore = i > start && word[i - 1].isDigit();
        const bool digitAfter = i + 1 < start + length && word[i + 1].isDigit();
        if (digitBefore || digitAfter)
            word[i] = u'0';
    }
    return word;
}

// "z00m.us": small text's "o" read as a zero between letters of the host.
QString withLettersForZeros(QString word) {
    const auto [start, length] = hostSpan(word);
    for (qsizetype i = start; i < start + length; ++i) {
        if (word[i] != u'0')
            continue;
        qsizetype from = i;
        while (from > start && word[from - 1] == u'0')
            --from;
        qsizetype to = i;
        while (to + 1 < start + length && word[to + 1] == u'0')
            ++to;
        if (from > start && to + 1 < start + length && isAsciiLetter(word[from - 1]) && isAsciiLetter(word[to + 1]))
            word[i] = u'o';
    }
    return word;
}

// "teams.microsoft.com/|/meetup-join", "zoorn.us": the letters misread for "l" and "m".
QString withLettersMended(QString word) {
    // In a query's random id a stroke may be any of "l", "I", "J" or "1": left as read.
    const qsizetype query = word.indexOf(u'?');
    for (qsizetype i = 0; i < (query < 0 ? word.size() : query); ++i) {
        if (word[i] == u'|')
            word[i] = u'l';
    }
    const auto [start, length] = hostSpan(word);
    QString host = word.mid(start, length);
    host.replace(u"rn"_s, u"m"_s);
    word.replace(start, length, host);
    // A capital I in a link is rare; a lower-case l read as one is not. A part of the
    // path made of one stroke read twice ("/|I/", "/lI/") is the one l as well.
    const auto isStroke = [](QChar c) { return c == u'I' || c == u'l' || c == u'|'; };
    for (qsizetype i = start + host.size(); i < word.size(); ++i) {
        if (word[i] == u'I' && word[i - 1] == u'/' && (i + 1 == word.size() || word[i + 1] == u'/'))
            word[i] = u'l';
        else if (i + 2 < word.size() && word[i - 1] == u'/' && isStroke(word[i]) && isStroke(word[i + 1]) &&
                 word[i + 2] == u'/')
            word.replace(i, 2, u"l"_s);
    }
    return word;
}

// Where a run of an id's characters holds one glyph read twice, as two of its shapes side
// by side ("1l", "0O"): the first of the only such pair, none where none or more than one
// stands. `readAs` gives the character a glyph stands for there, none for no character.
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

// An "O" read for a "0" inside an id, where no letter O stands: the hexadecimal meeting
// number after a Webex "MTID=m", a run of digits (a Zoom or Teams meeting number), or
// a long hexadecimal run (a GUID's part).
QString withZerosInIds(QString word) {
    const auto [hostStart, hostLength] = hostSpan(word);
    const qsizetype from = hostStart + hostLength;
    // The key's "I" read twice, as a stroke beside it ("MT|ID=m").
    static const QRegularExpression strokeInKey(u"([?&])MT(?:[|l1]I|I[|l1])D=m"_s);
    if (const auto key = strokeInKey.match(word, from);
        key.hasMatch() && QStringView(word).mid(hostStart, hostLength).endsWith(u"webex.com", Qt::CaseInsensitive))
        word.replace(key.capturedStart(), key.capturedLength(), key.captured(1) + u"MTID=m"_s);
    const qsizetype mtid = word.indexOf(u"MTID=m"_s, from, Qt::CaseInsensitive);
    if (mtid >= 0) {
        // Only hexadecimal digits stand there.
        const qsizetype start = mtid + 6;
        qsizetype end = start;
        while (end < word.size() && hexDigitReadAs(word[end]))
            ++end;
        // A stroke of a glyph read as a sign of its own among the digits ("1b/7d"): left
        // out where the number then has its 32 digits.
        if (end < word.size() && (isStrokeSign(word[end]) || word[end] == u'/')) {
            qsizetype after = end + 1;
            while (after < word.size() && hexDigitReadAs(word[after]))
                ++after;
            if (end > start && after > end + 1 && after - start - 1 == kWebexMeetingDigits) {
                word.remove(end, 1);
                end = after - 1;
            }
        }
        // A digit too many, read as two of its shapes side by side ("1l"): given once.
        if (end - start == kWebexMeetingDigits + 1) {
            if (const auto pair = onlyPairOfShapes(QStringView(word).mid(start, end - start), hexDigitReadAs)) {
                word.remove(start + *pair, 1);
                --end;
            }
        }
        for (qsizetype i = start; i < end; ++i)
            word[i] = *hexDigitReadAs(word[i]);
    }
    qsizetype i = from;
    while (i < word.size()) {
        if (!word[i].isLetterOrNumber()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < word.size() && word[end].isLetterOrNumber())
            ++end;
        const QStringView run = QStringView(word).mid(i, end - i);
        const auto digits = std::count_if(run.cbegin(), run.cend(), isAsciiDigit);
        const bool holdsO = run.contains(u'o', Qt::CaseInsensitive);
        const bool digitRun = std::all_of(run.cbegin(), run.cend(), [](QChar c) { return isAsciiDigit(c) || isZeroOrO(c); });
        const bool hexRun = std::all_of(run.cbegin(), run.cend(), [](QChar c) { return isHexDigit(c) || isZeroOrO(c); });
        if (holdsO && ((digitRun && digits >= 5) || (hexRun && run.size() >= 12 && digits >= 4))) {
            for (qsizetype k = i; k < end; ++k) {
                if (word[k] == u'o' || word[k] == u'O')
                    word[k] = u'0';
            }
        }
        i = end;
    }
    return word;
}

QString lookAlikes(QChar c);

// "meet.googie.com", "teams.microsoft.com/meev/…": a meeting service's host, or the word
// its links' path starts with, read with one glyph for another. Given back where one
// character of the service's own differs and the rest has the service's form (a Meet
// code "xqz-abcd-efg", a Teams meeting's number).
QString withServiceWordsMended(QString link) {
    const auto [start, length] = hostSpan(link);
    const QString host = link.mid(start, length).toLower();
    const auto oneApart = [](QStringView read, QStringView own, bool alikeOnly) {
        const auto differ = oneCharacterApart(read, own);
        return differ && (!alikeOnly || lookAlikes(own[*differ]).contains(read[*differ]) ||
                          (own[*differ] == u'l' && read[*differ] == u'i'));
    };
    static const QRegularExpression meetCode(u"^/[a-z]{3}-[a-z]{4}-[a-z]{3}$"_s);
    static const QRegularExpression teamsMeeting(u"^/meet/\\d{6,}\\?p="_s);
    // The "l" of "/l/meetup-join/" read as a one ("/1/"), or as two strokes ("/1l/").
    static const QRegularExpression strokeForL(u"^/(?:(?![0-9]{2})[1lI|i]{2}|[1i])/meetup-join/"_s);
    QString path = link.mid(start + length);
    if (const auto stroke = strokeForL.match(path);
        isTeamsHost(host) && stroke.hasMatch()) {
        link.replace(start + length, stroke.capturedLength() - 13, u"/l"_s);
        path = link.mid(start + length);
    }
    if (oneApart(host, u"meet.google.com", true) && meetCode.match(path).hasMatch())
        link.replace(start, length, u"meet.google.com"_s);
    if (isTeamsHost(host) && path.size() > 6 && path[5] == u'/' &&
        oneApart(QStringView(path).mid(1, 4), u"meet", false)) {
        QString mendedPath = path;
        mendedPath.replace(1, 4, u"meet"_s);
        if (teamsMeeting.match(mendedPath).hasMatch())
            link.replace(start + length, path.size(), mendedPath);
    }
    return link;
}

QString mended(const QString& word) {
    const qsizetype marks = word.size() - withoutOpeningMarks(word).size();
    const QString opening = word.left(marks);
    const QString asRead = word.mid(marks);
    if (!isLinkLike(asRead))
        return word;
    // A meeting's address read without its scheme is opened over https, as every
    // meeting service serves it.
    const QString link = asRead.contains(u"://"_s) ? asRead : u"https://"_s + asRead;
    const bool meeting = isMeetingLink(link);
    const QString zeros = withZerosAmongDigits(link);
    std::optional<QString> chosen;
    if (meeting) {
        chosen = isMeetingLink(zeros) ? zeros : link;
    } else {
        for (const QString& candidate : {withLettersMended(link), withLettersMended(zeros),
                                         withLettersMended(withLettersForZeros(link)), withServiceWordsMended(link)}) {
            if (isMeetingLink(candidate)) {
                chosen = candidate;
                break;
            }
        }
    }
    return opening + withZerosInIds(chosen ? *chosen : asRead);
}

// A Teams meeting's id is its GUID's text written in base64: every four characters stand
// for three of that text, so a letter read in the wrong case, or a zero for an O, makes
// bytes no GUID holds. The id shows its own misreading where a link's random letters
// otherwise cannot.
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

// The three bytes four characters stand for; none when one is not of the alphabet.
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

// What a GUID's text holds at `index`: a hyphen between its groups, small hexadecimal
// digits elsewhere, and nothing after its 36 characters.
bool fitsGuidText(int index, int byte) {
    if (index == 8 || index == 13 || index == 18 || index == 23)
        return byte == '-';
    return index < 36 && ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f'));
}

bool groupFitsGuid(QStringView group, int firstByte) {
    const auto bytes = decodedGroup(group);
    if (!bytes)
        return false;
    for (int k = 0; k < 3; ++k) {
        if (!fitsGuidText(firstByte + k, (*bytes)[k]))
            return false;
    }
    return true;
}

// The shapes recognition takes for one another in random letters and digits.
QString lookAlikes(QChar c) {
    static const std::array<std::pair<QChar, QStringView>, 21> shapes{{{u'0', u"Oo"}, {u'O', u"0Q"}, {u'Q', u"O"}, {u'o', u"0"},
        {u'1', u"lI"}, {u'l', u"1I"}, {u'I', u"1l"}, {u'5', u"Ss"}, {u'S', u"5"}, {u's', u"5"}, {u'2', u"Zz"},
        {u'Z', u"2"}, {u'z', u"2"}, {u'8', u"B"}, {u'B', u"8"}, {u'6', u"Gb"}, {u'G', u"6"}, {u'b', u"6"},
        {u'9', u"gq"}, {u'g', u"9"}, {u'q', u"9"}}};
    QString alike;
    if (isAsciiLetter(c))
        alike += c.isUpper() ? c.toLower() : c.toUpper();
    for (const auto& [shape, others] : shapes) {
        if (shape == c)
            alike += others.toString();
    }
    return alike;
}

// The one way of reading a group of four otherwise that makes the GUID's text, in one
// of its characters or else in two (a reading that changes less is likelier by far); none
// where no way or more than one does.
std::optional<QString> onlyGuidReading(QStringView group, int firstByte) {
    for (const int changes : {1, 2}) {
        std::optional<QString> found;
        int ways = 0;
        const auto consider = [&](const QString& reading) {
            if (groupFitsGuid(reading, firstByte) && (!found || *found != reading)) {
                found = reading;
                ++ways;
            }
        };
        for (int a = 0; a < 4; ++a) {
            for (const QChar first : lookAlikes(group[a])) {
                QString one = group.toString();
                one[a] = first;
                if (changes == 1) {
                    consider(one);
                    continue;
                }
                for (int b = a + 1; b < 4; ++b) {
                    for (const QChar second : lookAlikes(group[b])) {
                        QString two = one;
                        two[b] = second;
                        consider(two);
                    }
                }
            }
        }
        if (ways > 0)
            return ways == 1 ? found : std::nullopt;
    }
    return std::nullopt;
}

// In an id of 48 characters, more glyphs read twice than this is a reading to doubt whole.
constexpr int kMostGlyphsReadTwice = 2;

// An id read otherwise, and how many of its characters were changed or left out for it.
struct IdReading {
    QString link;
    int edits = 0;
};

// How many characters `group` and its other reading differ in.
int changedIn(QStringView group, QStringView reading) {
    int changed = 0;
    for (qsizetype k = 0; k < group.size(); ++k)
        changed += group[k] != reading[k] ? 1 : 0;
    return changed;
}

// A Teams meeting's id, base64 of its GUID's text, mended group by group where only one
// reading of a group makes that text; none when a group cannot be told. A glyph read
// twice ("0OO" for "00") puts every later group out of step: where leaving one character
// out of the first group that fits no reading, or out of a group before it, makes the
// whole id fit, the reading that changes least is taken, if only one does.
std::optional<IdReading> teamsIdReading(QString link, int leftOut) {
    const QString lower = link.toLower();
    if (!lower.contains(u"teams.microsoft.com/l/meetup-join/"_s) && !lower.contains(u"teams.live.com/l/meetup-join/"_s))
        return IdReading{link, 0};
    qsizetype marker = lower.indexOf(u"meeting_"_s);
    if (marker < 0) {
        // A meeting's thread always has its underscore before the id; at the foot of the
        // line it is read as a space, or not at all.
        const qsizetype bare = lower.indexOf(u"%3ameeting"_s);
        if (bare < 0 || bare + 10 >= link.size() || base64Value(link[bare + 10]) < 0)
            return IdReading{link, 0};
        link.insert(bare + 10, u'_');
        marker = bare + 3;
    }
    const qsizetype start = marker + 8;
    qsizetype end = start;
    int edits = 0;
    for (; end < link.size(); ++end) {
        if (base64Value(link[end]) >= 0)
            continue;
        // A stroke or a bracket between the id's letters ("Yj|Q4") is a glyph read twice
        // as a sign: left out as any glyph read twice is, and the id checked whole.
        if (!isStrokeSign(link[end]) || end + 1 >= link.size() || base64Value(link[end + 1]) < 0 ||
            end == start)
            break;
        if (leftOut == kMostGlyphsReadTwice)
            return std::nullopt;
        link.remove(end, 1);
        ++leftOut;
        ++edits;
        --end;
    }
    // Only whole groups: a cut id is told by what its service's links hold after it.
    for (qsizetype at = start; at + 4 <= end; at += 4) {
        const int firstByte = static_cast<int>((at - start) / 4 * 3);
        const QStringView group = QStringView(link).mid(at, 4);
        if (groupFitsGuid(group, firstByte))
            continue;
        if (const auto reading = onlyGuidReading(group, firstByte)) {
            edits += changedIn(group, *reading);
            link.replace(at, 4, *reading);
            continue;
        }
        if (leftOut == kMostGlyphsReadTwice)
            return std::nullopt;
        // Leaving out either of two like glyphs read for one gives the same id, which is
        // one reading, not two.
        std::optional<IdReading> best;
        bool tied = false;
        for (qsizetype out = start; out < at + 4; ++out) {
            QString shorter = link;
            shorter.remove(out, 1);
            auto whole = teamsIdReading(shorter, leftOut + 1);
            if (!whole)
                continue;
            whole->edits += edits + 1;
            if (!best || whole->edits < best->edits) {
                best = std::move(whole);
                tied = false;
            } else if (whole->edits == best->edits && whole->link != best->link) {
                tied = true;
            }
        }
        return tied ? std::nullopt : best;
    }
    // With a glyph left out, every character of the id is in a group that was checked: a
    // left-over one or two would stand for a GUID's text cut within a group.
    if (leftOut > 0 && (end - start) % 4 != 0)
        return std::nullopt;
    return IdReading{link, edits};
}

std::optional<QString> withTeamsIdMended(const QString& link) {
    auto reading = teamsIdReading(link, 0);
    return reading ? std::optional<QString>(std::move(reading->link)) : std::nullopt;
}

constexpr qsizetype kGuidLength = 36;

bool hasGuidShape(QStringView value) {
    if (value.size() != kGuidLength)
        return false;
    for (int i = 0; i < kGuidLength; ++i) {
        const bool hyphenHere = i == 8 || i == 13 || i == 18 || i == 23;
        if ((value[i] == u'-') != hyphenHere)
            return false;
    }
    return true;
}

// The hexadecimal digit a GUID's character was read for: an O is a zero and an l or I a
// one. The service writes its GUIDs in small letters: a "C" is a "c" read in the wrong
// case, written alike in both, and an "F" an "f", which rises as high with a bar across;
// any other capital is of another shape than its small letter, and the glyph behind it
// was misread ("E" for an "f").
std::optional<QChar> guidCharacter(QChar c) {
    if (c == u'O' || c == u'o')
        return u'0';
    // A one standing on a foot, as some faces write it, is read as an "L" where its flag
    // is lost.
    if (c == u'l' || c == u'I' || c == u'L')
        return u'1';
    if (c == u'C' || c == u'F')
        return c.toLower();
    if (c == u'-' || isAsciiDigit(c) || (c >= u'a' && c <= u'f'))
        return c;
    return std::nullopt;
}

// A GUID read with one glyph twice, as two shapes of it side by side ("41laf" for
// "41af"): where only one such pair stands, the GUID with one of them left out.
std::optional<QString> withGlyphReadTwiceLeftOut(QStringView value) {
    if (value.size() != kGuidLength + 1)
        return std::nullopt;
    const auto pair = onlyPairOfShapes(value, guidCharacter);
    if (!pair)
        return std::nullopt;
    QString shorter = value.toString();
    shorter.remove(*pair, 1);
    if (!hasGuidShape(shorter))
        return std::nullopt;
    return shorter;
}

// A glyph of a GUID as read: a hexadecimal digit, a hyphen, or a glyph a digit is read as.
bool isGuidGlyph(QChar c) { return isHexDigitOrLookAlike(c) || c == u'-' || c == u'L'; }

// How many characters of a GUID a Teams link's context ends in so far
// ("…%22Tid%22%3a%2272f988bf-86f"); none where the link ends in none, or in a whole one.
std::optional<qsizetype> openContextGuid(QStringView link) {
    const qsizetype context = link.indexOf(u"context=", 0, Qt::CaseInsensitive);
    const qsizetype quote = link.lastIndexOf(u"%22", -1, Qt::CaseInsensitive);
    if (context < 0 || quote < context || !link.left(quote).endsWith(u"%3a", Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView value = link.mid(quote + 3);
    if (value.isEmpty() || value.size() >= kGuidLength || !std::all_of(value.cbegin(), value.cend(), isGuidGlyph))
        return std::nullopt;
    return value.size();
}

// The GUIDs of a Teams link's context ("Tid", "Oid"), each between quotation marks
// written as %22: an O read there is a zero and an l or I a one; a GUID that still holds
// what no hexadecimal digit is was misread.
std::optional<QString> withContextGuidsMended(QString link) {
    const qsizetype context = link.indexOf(u"context="_s, 0, Qt::CaseInsensitive);
    if (context < 0)
        return link;
    // The context's keys are the tenant's and the organiser's, "Tid" and "Oid", whose
    // "i" a stroke may be read for.
    static const QRegularExpression key(u"%22([TO])[1lI|]d%22"_s, QRegularExpression::CaseInsensitiveOption);
    link = link.left(context) + link.mid(context).replace(key, u"%22\\1id%22"_s);
    for (qsizetype at = link.indexOf(u"%22"_s, context, Qt::CaseInsensitive); at >= 0;
         at = link.indexOf(u"%22"_s, at + 3, Qt::CaseInsensitive)) {
        const qsizetype start = at + 3;
        const qsizetype next = link.indexOf(u"%22"_s, start, Qt::CaseInsensitive);
        if (next < 0)
            break;
        const QStringView value = QStringView(link).mid(start, next - start);
        QString guid = value.toString();
        if (!hasGuidShape(value)) {
            const auto shorter = withGlyphReadTwiceLeftOut(value);
            if (!shorter) {
                // A GUID with a glyph or two read twice or left out, or, as the tenant's or
                // the organiser's, with a part of it lost: which cannot be told.
                const QStringView before = QStringView(link).left(at);
                const bool guidKey = before.endsWith(u"Tid%22%3a", Qt::CaseInsensitive) ||
                                     before.endsWith(u"Oid%22%3a", Qt::CaseInsensitive);
                const bool guidLike = value.contains(u'-') && std::all_of(value.cbegin(), value.cend(), isGuidGlyph);
                if (guidLike && (guidKey || std::abs(value.size() - kGuidLength) <= 4))
                    return std::nullopt;
                // A tenant's or organiser's id holds letters, digits and hyphens alone; a
                // sign among them ("72f~988bf") was misread.
                if (guidKey && std::any_of(value.cbegin(), value.cend(),
                                           [](QChar c) { return !c.isLetterOrNumber() && c != u'-'; }))
                    return std::nullopt;
                continue;
            }
            guid = *shorter;
        }
        for (QChar& c : guid) {
            const auto digit = guidCharacter(c);
            if (!digit)
                return std::nullopt;
            c = *digit;
        }
        link.replace(start, value.size(), guid);
    }
    return link;
}

bool isZoomHost(QStringView host) {
    return host == u"zoom.us" || host.endsWith(u".zoom.us") || host == u"zoomgov.com" || host.endsWith(u".zoomgov.com");
}

// Whether base64 characters, a whole group or the last few of a value, stand for the
// text of a key: an older Zoom passcode is a key written in letters and digits (itself
// base64), so a misread letter that still gives printable bytes ("Yily" for "YlIy"
// gives a ")") mostly gives a sign no key holds.
bool givesKeyText(QStringView group) {
    const auto keyCharacter = [](int byte) {
        return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
               QByteArrayView("+/=-_").contains(static_cast<char>(byte));
    };
    QString whole = group.toString();
    const qsizetype given = whole.size() - 1;
    whole += QString(4 - whole.size(), u'A');
    const auto bytes = decodedGroup(whole);
    if (!bytes)
        return false;
    for (qsizetype k = 0; k < std::min<qsizetype>(given, 3); ++k) {
        if (!keyCharacter((*bytes)[static_cast<size_t>(k)]))
            return false;
    }
    return true;
}

// Where the value of a query key ("pwd=") stands in `link`, found in `searched` (the link
// itself, or lowered for a search that ignores case) from `from` on: its start, and its
// length up to the next key without the sentence's punctuation after it.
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

// Where a Zoom passcode's version begins ("G2FIjvNK.1": the dot), or -1 for a passcode
// without one.
qsizetype versionDot(QStringView passcode) {
    const qsizetype dot = passcode.lastIndexOf(u'.');
    const bool version = dot > 0 && dot + 1 < passcode.size() &&
                         std::all_of(passcode.cbegin() + dot + 1, passcode.cend(), isAsciiDigit);
    return version ? dot : -1;
}

// Whether a Zoom link was read as no Zoom link is written: a regional host of other than
// two digits ("us006web"), or a passcode of base64 that stands for no text, as an older
// link's passcode always does (a case or a zero misread gives bytes no text holds). A
// passcode with a version after it (".1") is random letters, which nothing tells.
bool zoomMisread(const QString& link) {
    const QString lower = link.toLower();
    const QString whole = lower.contains(u"://"_s) ? lower : u"https://"_s + lower;
    const auto [hostStart, hostLength] = hostSpan(whole);
    const QStringView host = QStringView(whole).mid(hostStart, hostLength);
    if (!isZoomHost(host))
        return false;
    const QStringView label = host.left(std::max<qsizetype>(0, host.indexOf(u'.')));
    if (label.size() > 5 && label.endsWith(u"web") && isAsciiLetter(label[0]) && isAsciiLetter(label[1])) {
        const QStringView digits = label.mid(2, label.size() - 5);
        const bool twoDigits = digits.size() == 2 && std::all_of(digits.cbegin(), digits.cend(), isAsciiDigit);
        if (!twoDigits && std::any_of(digits.cbegin(), digits.cend(), isAsciiDigit))
            return true;
    }
    // A meeting's number ends at its query: a letter after its digits ("…98 2pwd=") was
    // read for the "?".
    const QStringView path = QStringView(whole).mid(hostStart + hostLength);
    if (path.startsWith(u"/j/")) {
        const qsizetype end = runEnd(path, 3, isAsciiDigit);
        if (end > 3 && end < path.size() && path[end].isLetter())
            return true;
    }
    const auto span = queryValueSpan(link, link, 0, u"pwd=");
    if (!span)
        return false;
    const QStringView value = QStringView(link).mid(span->first, span->second);
    if (const qsizetype dot = versionDot(value); dot >= 0)
        return !std::all_of(value.cbegin(), value.cbegin() + dot, [](QChar c) { return isAsciiLetter(c) || isAsciiDigit(c); });
    qsizetype padding = 0;
    while (padding < value.size() && value[value.size() - 1 - padding] == u'=')
        ++padding;
    if (padding > 2 || (padding > 0 && value.size() % 4 != 0))
        return true;
    const QStringView data = value.left(value.size() - padding);
    if (!std::all_of(data.cbegin(), data.cend(), [](QChar c) { return base64Value(c) >= 0; }))
        return true;
    // Left-over characters stand for bytes only with their unused bits clear: a passcode
    // cut within a group, or with a misread last letter, has them set.
    const qsizetype left = data.size() % 4;
    if (left == 1 || (left == 2 && (base64Value(data.back()) & 0x0f) != 0) ||
        (left == 3 && (base64Value(data.back()) & 0x03) != 0))
        return true;
    // Shorter values are an example's, not a passcode the service wrote.
    constexpr qsizetype kShortestPasscode = 8;
    if (value.size() < kShortestPasscode)
        return false;
    // Every group, and the bytes the last one left over stands for, must give a key's text.
    std::vector<QString> groups;
    for (qsizetype at = 0; at + 4 <= data.size(); at += 4)
        groups.push_back(data.mid(at, 4).toString());
    if (left > 1)
        groups.push_back(data.mid(data.size() - left).toString());
    for (const QString& group : groups) {
        if (!givesKeyText(group))
            return true;
    }
    // A capital I and a small l are one stroke in most faces, and which one the engine
    // read is a guess. Where the other reading of a group's strokes gives a key's text
    // too, the passcode cannot be told.
    for (const QString& group : groups) {
        const auto strokes = std::count_if(group.cbegin(), group.cend(), [](QChar c) { return c == u'I' || c == u'l'; });
        for (int swapped = 1; swapped < (1 << strokes); ++swapped) {
            QString other = group;
            int stroke = 0;
            for (QChar& c : other) {
                if ((c == u'I' || c == u'l') && (swapped & (1 << stroke++)))
                    c = c == u'I' ? u'l' : u'I';
            }
            if (givesKeyText(other))
                return true;
        }
    }
    return false;
}

// The digit a letter of the same shape was read for in a run that holds digits alone.
std::optional<QChar> digitLookAlike(QChar c) {
    if (isAsciiDigit(c))
        return c;
    static const std::array<std::pair<QStringView, QChar>, 7> shapes{{{u"oO", u'0'}, {u"lIi", u'1'}, {u"zZ", u'2'},
        {u"sS", u'5'}, {u"b", u'6'}, {u"B", u'8'}, {u"gq", u'9'}}};
    for (const auto& [letters, digit] : shapes) {
        if (letters.contains(c))
            return digit;
    }
    return std::nullopt;
}

// A Zoom host's regional label ("us05web") holds two digits between its letters; read as
// letters of their shapes ("usosweb", "us0Sweb"), they are those digits. A label whose
// middle holds any other letter is a company's own name, and stays.
QString withZoomRegionMended(QString link) {
    const QString lower = link.toLower();
    const auto [start, hostLength] = hostSpan(lower);
    const QStringView host = QStringView(lower).mid(start, hostLength);
    const qsizetype dot = host.indexOf(u'.');
    if (!isZoomHost(host) || dot != 7 || !host.left(dot).endsWith(u"web") || !isAsciiLetter(host[0]) ||
        !isAsciiLetter(host[1]))
        return link;
    for (const qsizetype at : {start + 2, start + 3}) {
        const auto digit = digitLookAlike(link[at]);
        if (!digit)
            return link;
        link[at] = *digit;
    }
    return link;
}

// A Webex meeting's link asks for "MTID=m" and 32 hexadecimal digits, its query's only
// key. A character read before the key ("j.php?7MTID=m") or among the digits (a glyph read
// twice, "8sf7e" for "8f7e") is one the picture does not hold: with one such character
// left out the link has its form, and no other reading of one change gives it.
QString withWebexMeetingMended(QString link) {
    const QString lower = link.toLower();
    if (!onWebexHost(lower))
        return link;
    const auto [hostStart, hostLength] = hostSpan(lower);
    qsizetype key = lower.indexOf(u"mtid=m"_s, hostStart + hostLength);
    if (key < 2)
        return link;
    if (lower[key - 2] == u'?' && !isAsciiLetter(lower[key - 1])) {
        link.remove(key - 1, 1);
        --key;
    }
    const qsizetype start = key + 6;
    qsizetype end = start;
    while (end < link.size() && link[end].isLetterOrNumber() && link[end].unicode() < 128)
        ++end;
    if (end - start == kWebexMeetingDigits + 1) {
        qsizetype stray = -1;
        for (qsizetype i = start; i < end; ++i) {
            if (isHexDigit(link[i]))
                continue;
            if (stray >= 0)
                return link;
            stray = i;
        }
        if (stray < 0)
            return link;
        link.remove(stray, 1);
        --end;
    }
    // The service writes its digits in small letters; a capital is the engine's.
    if (end - start == kWebexMeetingDigits && std::all_of(link.cbegin() + start, link.cbegin() + end, isHexDigit)) {
        for (qsizetype i = start; i < end; ++i)
            link[i] = link[i].toLower();
    }
    return link;
}

// How many hexadecimal digits stand after a Webex meeting's key in `lower` (a link or its
// path in small letters); none without the key.
std::optional<qsizetype> webexMeetingDigits(QStringView lower) {
    const qsizetype key = lower.indexOf(u"mtid=m");
    if (key < 0)
        return std::nullopt;
    return runEnd(lower, key + 6, isHexDigit) - key - 6;
}

// A Webex meeting number of more than its 32 hexadecimal digits: a glyph was read twice,
// and which one cannot be told.
bool webexNumberMisread(const QString& link) {
    const QString lower = link.toLower();
    if (!onWebexHost(lower))
        return false;
    const auto [hostStart, hostLength] = hostSpan(lower);
    const auto digits = webexMeetingDigits(QStringView(lower).mid(hostStart + hostLength));
    return digits && *digits > kWebexMeetingDigits;
}

// Where a meeting's link carries a passcode of random letters with no form to check it
// by: a Zoom passcode with its version after it ("…?pwd=G2FIjvNK….1", the version left
// out), a Teams meeting's "?p=". None for a link without one.
std::optional<std::pair<qsizetype, qsizetype>> passcodeWithoutForm(QStringView link) {
    const QString lower = link.toString().toLower();
    const auto [hostStart, hostLength] = hostSpan(lower);
    const QStringView host = QStringView(lower).mid(hostStart, hostLength);
    const qsizetype restStart = hostStart + hostLength;
    if (isZoomHost(host)) {
        const auto value = queryValueSpan(link, lower, restStart, u"pwd=");
        if (!value)
            return std::nullopt;
        if (const qsizetype dot = versionDot(link.mid(value->first, value->second)); dot >= 0)
            return std::pair{value->first, dot};
        return std::nullopt;
    }
    if (isTeamsHost(host) && QStringView(lower).mid(restStart).startsWith(u"/meet/"))
        return queryValueSpan(link, lower, restStart, u"p=");
    return std::nullopt;
}

// A capital I and a small l are one stroke in most faces, and which one the engine read
// is a guess; in a passcode of random letters with no form to check, nothing else tells
// them. A passcode holding either cannot be told.
bool strokeUntold(const QString& link) {
    const auto span = passcodeWithoutForm(link);
    if (!span)
        return false;
    const QStringView passcode = QStringView(link).mid(span->first, span->second);
    return passcode.contains(u'I') || passcode.contains(u'l');
}

// "zoom.us//85123456789": a meeting service's link with a part of its path read as
// nothing (the "j" of "/j/", which "/w/" or "/s/" might as well have been).
bool pathPartLost(const QString& link) {
    const QString lower = link.toLower();
    const auto [start, length] = hostSpan(lower);
    const QStringView host = QStringView(lower).mid(start, length);
    const bool service = isZoomHost(host) || host.endsWith(u"webex.com") || host == u"meet.google.com" ||
                         isTeamsHost(host);
    return service && QStringView(lower).mid(start + length).contains(u"//");
}

// "meet.google.com/xqz-abCd-efg": the service writes its codes in small letters, and a
// capital among them is the engine's reading of a letter alike in both cases.
QString withMeetCodeInSmallLetters(QString link) {
    static const QRegularExpression code(u"^/[a-z]{3}-[a-z]{4}-[a-z]{3}(?=$|[?#])"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    const auto [start, length] = hostSpan(link);
    if (link.mid(start, length).toLower() != u"meet.google.com")
        return link;
    if (const auto match = code.match(QStringView(link).mid(start + length)); match.hasMatch())
        link.replace(start + length, match.capturedLength(), match.captured().toLower());
    return link;
}

// "meetjit.si", "Jacme.webex.com": a meeting service's own host read with a glyph left
// out, one read twice or one for another, or a Webex site's name, which any company
// chooses and nothing checks, read with a capital the service never writes there. Where
// its form did not tell the one reading, the link is no meeting's and may be no one's.
bool hostMisread(const QString& link) {
    const auto [start, length] = hostSpan(link);
    const QString asRead = link.mid(start, length);
    const QString host = asRead.toLower();
    if (host.endsWith(u".webex.com") &&
        std::any_of(asRead.cbegin(), asRead.cend() - 10, [](QChar c) { return c.isUpper(); }))
        return true;
    const auto oneLeftOut = [](QStringView shorter, QStringView longer) {
        if (shorter.size() + 1 != longer.size())
            return false;
        qsizetype i = 0;
        while (i < shorter.size() && shorter[i] == longer[i])
            ++i;
        return shorter.mid(i) == longer.mid(i + 1);
    };
    static const std::array own{u"meet.google.com"_s, u"meet.jit.si"_s,   u"teams.microsoft.com"_s,
                                u"teams.live.com"_s,  u"meet.goto.com"_s, u"zoom.us"_s};
    return std::any_of(own.cbegin(), own.cend(), [&](const QString& service) {
        return oneLeftOut(host, service) || oneLeftOut(service, host) || oneCharacterApart(host, service);
    });
}

// The link with its service's ids mended where their form tells the one reading; none
// where an id shows it was misread and cannot be told.
std::optional<QString> withIdsMended(const QString& word) {
    std::optional<QString> link =
        withTeamsIdMended(withWebexMeetingMended(withZoomRegionMended(withMeetCodeInSmallLetters(word))));
    if (link)
        link = withContextGuidsMended(*link);
    if (link && (zoomMisread(*link) || strokeUntold(*link) || pathPartLost(*link) || webexNumberMisread(*link) ||
                 hostMisread(*link)))
        return std::nullopt;
    return link;
}

// "https//teams…", "https:/zoom.us…", "https;//…": the scheme's colon or one of its
// slashes lost in small text. Only before a host of two labels or more.
QString withSchemeMended(const QString& word) {
    static const QRegularExpression misread(u"^(https?)(?::/|;//|//)(?=[A-Za-z0-9-]+\\.[A-Za-z])"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = misread.match(word);
    if (!match.hasMatch() || word.mid(match.capturedEnd()).startsWith(u'/'))
        return word;
    return match.captured(1).toLower() + u"://"_s + word.mid(match.capturedEnd());
}

enum class Repair { none, mend, mendAndLeaveOutCut };

// The text with broken links joined, each link-like word mended as `repair` asks, and
// a link that may be cut blanked where it asks that too. `edges` tells, per row of the
// text, whether the row reaches the right edge of its text; none: no row is known to.
QString joined(const QString& text, const std::vector<bool>& edges, Repair repair) {
    const auto wordEnd = [&text](qsizetype from) {
        while (from < text.size() && !text[from].isSpace())
            ++from;
        return from;
    };
    const auto gapEnd = [&text](qsizetype from) {
        while (from < text.size() && text[from].isSpace())
            ++from;
        return from;
    };
    const auto reachesEdge = [&edges](qsizetype row) {
        return row >= 0 && static_cast<size_t>(row) < edges.size() && edges[static_cast<size_t>(row)];
    };
    // Whether the word ending at `end` is the last of its row.
    const auto lastOfItsRow = [&](qsizetype end) {
        const qsizetype after = gapEnd(end);
        return after == text.size() || QStringView(text).mid(end, after - end).contains(u'\n');
    };
    QString out;
    out.reserve(text.size());
    qsizetype row = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = gapEnd(i);
        const QStringView leading = QStringView(text).mid(i, start - i);
        row += leading.count(u'\n');
        out += leading;
        qsizetype end = wordEnd(start);
        QString word = text.mid(start, end - start);
        // "https: //host": in faces that set the colon apart from the slashes the engine
        // reads a space between them, and nothing but a link is written so.
        if (const qsizetype next = gapEnd(end); isSchemeAlone(word) && next < text.size() &&
                                                !QStringView(text).mid(end, next - end).contains(u'\n') &&
                                                QStringView(text).mid(next).startsWith(u"//")) {
            end = wordEnd(next);
            word += QStringView(text).mid(next, end - next);
        }
        if (repair != Repair::none)
            word = withSchemeMended(word);
        bool doubtful = false;
        std::vector<qsizetype> rowsJoinedAt;
        if (isLinkLike(word)) {
            for (qsizetype next = gapEnd(end); next < text.size(); next = gapEnd(end)) {
                const QStringView gap = QStringView(text).mid(end, next - end);
                const qsizetype nextEnd = wordEnd(next);
                const QString signsRead = withLettersForSigns(QStringView(text).mid(next, nextEnd - next));
                const QStringView piece = signsRead;
                if (!isOneGap(gap))
                    break;
                // "…/j . php?MTID=…", "…/j . php ?MTID=…": a dot, and the query after it,
                // set apart on both sides in a face made for code; what follows the dot
                // goes on with a query, as only a link does.
                if (piece == u"." && !gap.contains(u'\n')) {
                    // The word after `from` on the same row: where it ends, none if none.
                    const auto nextOnRow = [&](qsizetype from) -> std::optional<qsizetype> {
                        const qsizetype at = gapEnd(from);
                        if (at == from || at == text.size() || QStringView(text).mid(from, at - from).contains(u'\n'))
                            return std::nullopt;
                        return wordEnd(at);
                    };
                    const auto query = [](QStringView part) { return part.contains(u'?') && part.contains(u'='); };
                    const auto extension = nextOnRow(nextEnd);
                    const qsizetype extensionStart = gapEnd(nextEnd);
                    const QStringView following =
                        extension ? QStringView(text).mid(extensionStart, *extension - extensionStart) : QStringView();
                    std::optional<qsizetype> joinedTo;
                    if (!following.isEmpty() && following.front().isLetter() && query(following))
                        joinedTo = extension;
                    else if (!following.isEmpty() && std::all_of(following.cbegin(), following.cend(), isAsciiLetter)) {
                        const auto queryEnd = nextOnRow(*extension);
                        const qsizetype queryStart = gapEnd(*extension);
                        const QStringView asked = queryEnd ? QStringView(text).mid(queryStart, *queryEnd - queryStart) : QStringView();
                        if (asked.startsWith(u'?') && query(asked))
                            joinedTo = queryEnd;
                    }
                    if (joinedTo) {
                        word += u'.';
                        for (qsizetype at = gapEnd(nextEnd); at < *joinedTo; at = gapEnd(wordEnd(at)))
                            word += QStringView(text).mid(at, wordEnd(at) - at);
                        end = *joinedTo;
                        continue;
                    }
                }
                bool join = continuesLink(word, piece);
                // A space read inside a Webex meeting number, which has its length: the
                // word beside it is more of its digits where they fit in what it lacks.
                if (!join && !gap.contains(u'\n') && std::all_of(piece.cbegin(), piece.cend(), isHexDigitOrLookAlike)) {
                    const auto lacking = webexDigitsLacking(word);
                    join = lacking && piece.size() <= *lacking;
                }
                // A space read inside a Teams context's GUID ("…-86f 1-4 laf-…"): the words
                // beside it that are more of it join where they fit in its 36 characters.
                if (!join && !gap.contains(u'\n')) {
                    const qsizetype run = std::find_if_not(piece.cbegin(), piece.cend(), isGuidGlyph) - piece.cbegin();
                    const auto open = run > 0 && (run == piece.size() || piece[run] == u'%') ? openContextGuid(word)
                                                                                              : std::nullopt;
                    join = open && *open + run <= kGuidLength;
                }
                // A space read inside an id: the link is cut where its service's links
                // go on, and the word beside it goes on as only an id does.
                if (!join && !gap.contains(u'\n') && allLinkCharacters(piece) && showsItContinues(word, piece) &&
                    (LinkRepair::looksCut(withoutSentencePunctuation(withoutOpeningMarks(mended(word)))) ||
                     !withIdsMended(mended(word))))
                    join = true;
                // A space read inside a query's value ("?p=yKi4k YII9"): the value looks
                // whole either way, and the word beside it goes on as only an id does.
                // Which it is cannot be told; a link cut there would open nothing.
                if (!join && !gap.contains(u'\n') && allLinkCharacters(piece) && showsItContinues(word, piece) &&
                    !isTimeOrDate(piece) &&
                    (endsInQueryValue(word) || (endsInPathWord(word) && std::any_of(piece.cbegin(), piece.cend(), isAsciiLetter))))
                    doubtful = true;
                // A query read apart from its link ("…/87654321098 ? pwd=…"): where the
                // link ends cannot be told.
                if (!join && !gap.contains(u'\n') && allLinkCharacters(piece) &&
                    QStringView(u"?&#").contains(piece.front()))
                    doubtful = true;
                // Digits alone ending the row after a link that ends in digits
                // ("…/OrbitStandup447 1"): a space read before the link's last digits.
                if (!join && !gap.contains(u'\n') && !piece.isEmpty() &&
                    std::all_of(piece.cbegin(), piece.cend(), isAsciiDigit) && isAsciiDigit(word.back()) &&
                    lastOfItsRow(nextEnd))
                    doubtful = true;
                if (!join && gap.contains(u'\n') && reachesEdge(row)) {
                    const Wrap wrap = afterRightEdge(word, piece);
                    join = wrap == Wrap::joined;
                    doubtful = wrap == Wrap::unknown;
                    // Random letters read as a word ("Vqzt") alone on the row below a
                    // passcode that ends at the edge may be the passcode's end.
                    if (wrap == Wrap::apart && lastOfItsRow(nextEnd) && allLinkCharacters(piece) && !isTimeOrDate(piece) &&
                        !isJoiningWord(piece) && endsInQueryValue(word) && passcodeWithoutForm(word))
                        doubtful = true;
                }
                if (!join)
                    break;
                if (gap.contains(u'\n'))
                    rowsJoinedAt.push_back(word.size());
                row += gap.count(u'\n');
                word += piece;
                end = nextEnd;
            }
            // A passcode of random letters wrapped onto another row: the short rows of
            // its end, read on their own, were misread far more often than not, and no
            // form shows it.
            if (const auto passcode = passcodeWithoutForm(word)) {
                doubtful = doubtful || std::any_of(rowsJoinedAt.cbegin(), rowsJoinedAt.cend(),
                                                   [&](qsizetype at) { return at > passcode->first; });
            }
            // An id that shows it was misread is no link: a link one letter off opens
            // nothing, or another meeting.
            bool misread = false;
            if (repair != Repair::none) {
                word = mended(word);
                const std::optional<QString> ids = withIdsMended(word);
                misread = !ids;
                word = ids.value_or(word);
            }
            // A sign no address holds ("|", "¥") was misread, or is no part of the link;
            // letters of other scripts an address may hold.
            const QStringView bare = withoutSentencePunctuation(withoutOpeningMarks(word));
            misread = misread || std::any_of(bare.cbegin(), bare.cend(), [](QChar c) {
                          return !isLinkCharacter(c) && !c.isLetterOrNumber();
                      });
            if (repair == Repair::mendAndLeaveOutCut && (doubtful || misread || LinkRepair::looksCut(bare)))
                word.fill(u' ');
        }
        out += word;
        i = end;
    }
    return out;
}

qsizetype countOf(QStringView text, QStringView part) {
    qsizetype count = 0;
    for (qsizetype at = text.indexOf(part, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(part, at + part.size(), Qt::CaseInsensitive))
        ++count;
    return count;
}

// "abc-defg-hij" cut short: letters and hyphens where the code has them, but fewer.
bool isCutMeetCode(QStringView code) {
    static const QString shape = u"aaa-aaaa-aaa"_s;
    if (code.isEmpty() || code.size() >= shape.size())
        return false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if ((shape[i] == u'-') != (code[i] == u'-') || (code[i] != u'-' && !isAsciiLetter(code[i])))
            return false;
    }
    return true;
}

}  // namespace

QString LinkRepair::linkText(const std::vector<RecognizedLine>& lines) {
    QStringList texts;
    std::vector<bool> edges;
    texts.reserve(static_cast<qsizetype>(lines.size()));
    edges.reserve(lines.size());
    for (const RecognizedLine& line : lines) {
        texts.append(line.text);
        edges.push_back(line.reachesRightEdge);
    }
    return joined(texts.join(u'\n'), edges, Repair::mendAndLeaveOutCut);
}

QString LinkRepair::repairMeetingLinks(const QString& text) { return joined(text, {}, Repair::mend); }

QString LinkRepair::joinBrokenLinks(const QString& text) { return joined(text, {}, Repair::none); }

bool LinkRepair::hasBrokenEscape(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])))
            return true;
    }
    return false;
}

bool LinkRepair::looksCut(QStringView link) {
    if (link.isEmpty())
        return false;
    if (hasBrokenEscape(link) || link.endsWith(u'-'))
        return true;
    // "?pwd=" or "&p=": a key whose value is missing.
    const qsizetype query = std::max(link.lastIndexOf(u'?'), link.lastIndexOf(u'&'));
    if (query >= 0) {
        const QStringView pair = link.mid(query + 1);
        if (pair.endsWith(u'=') && pair.count(u'=') == 1)
            return true;
    }
    const QString lower = link.toString().toLower();
    const QString whole = lower.contains(u"://"_s) ? lower : u"https://"_s + lower;
    const auto [hostStart, hostLength] = hostSpan(whole);
    const QStringView host = QStringView(whole).mid(hostStart, hostLength);
    const QStringView path = QStringView(whole).mid(hostStart + hostLength);
    // "https://teams", "https://us02web.z00": a host cut before its domain, or in it.
    const QStringView name = host.left(host.indexOf(u':') < 0 ? host.size() : host.indexOf(u':'));
    const qsizetype domain = name.lastIndexOf(u'.');
    if (domain <= 0 || name.size() - domain - 1 < 2 ||
        !std::all_of(name.cbegin() + domain + 1, name.cend(), isAsciiLetter))
        return true;
    if (isTeamsHost(host) && path.startsWith(u"/l/meetup-join/")) {
        if (!path.contains(u"%40thread") && !path.contains(u"@thread"))
            return true;
        // After its thread the link goes on with the thread's kind and a number
        // ("….v2/0"): a link ending at "%40thread" was cut there.
        static const QRegularExpression threadKind(u"thread\\.[a-z0-9]+/\\d"_s);
        if (!threadKind.match(path).hasMatch())
            return true;
        if (path.contains(u"context=") && countOf(path, u"%7b") != countOf(path, u"%7d"))
            return true;
    }
    if (host.endsWith(u"webex.com")) {
        // A site's name alone is its home page, what is left of a meeting's link cut after it.
        if (!path.contains(u'?') && path.count(u'/') <= 1)
            return true;
        // "acme.webex.com/acme/j": a meeting's "j.php?MTID=…" cut after its "j".
        if (path.endsWith(u"/j"))
            return true;
        if (const auto digits = webexMeetingDigits(path); digits && *digits < kWebexMeetingDigits)
            return true;
    }
    if (isZoomHost(host) && path.startsWith(u"/j/") && runEnd(path, 3, isAsciiDigit) - 3 < 9)
        return true;
    if (host == u"meet.google.com" && path.size() > 1) {
        const QStringView code = path.mid(1);
        const qsizetype codeEnd = std::min(code.indexOf(u'?') < 0 ? code.size() : code.indexOf(u'?'),
                                           code.indexOf(u'/') < 0 ? code.size() : code.indexOf(u'/'));
        if (isCutMeetCode(code.left(codeEnd)))
            return true;
    }
    return false;
}

}  // namespace imageimport
