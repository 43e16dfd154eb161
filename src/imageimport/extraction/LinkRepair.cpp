#include "imageimport/extraction/LinkRepair.h"

#include "imageimport/extraction/links/LetterForLetter.h"
#include "imageimport/extraction/links/LinkText.h"
#include "imageimport/extraction/links/MeetingLinkForm.h"
#include "model/MeetingLink.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace imageimport {

using namespace links;

namespace {

bool isMeetingLink(const QString& word) { return model::MeetingLinkDetector::detect(word).has_value(); }

// Whether a meeting service's form answers yes; each answers for its own links alone.
template <typename Question>
bool anyFormSays(Question question) {
    const auto& forms = meetingLinkForms();
    return std::any_of(forms.cbegin(), forms.cend(), [&](const MeetingLinkForm* form) { return question(*form); });
}

// Opening marks a link may stand in: "(meet.google.com/abc)".
QStringView withoutOpeningMarks(QStringView word) {
    while (!word.isEmpty() && QStringView(u"([<\"'").contains(word.front()))
        word = word.mid(1);
    return word;
}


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

// "https:", "(http:": a scheme with nothing after its colon.
bool isSchemeAlone(QStringView word) {
    word = withoutOpeningMarks(word);
    return word.compare(u"https:", Qt::CaseInsensitive) == 0 || word.compare(u"http:", Qt::CaseInsensitive) == 0;
}

// "tickets.example.com": a host of three labels and more, its top-level domain of letters.
bool isBareHost(QStringView word) {
    word = withoutSentencePunctuation(word);
    const auto labels = word.split(u'.');
    if (labels.size() < 3 || labels.back().size() < 2 || !std::all_of(labels.back().cbegin(), labels.back().cend(), isAsciiLetter))
        return false;
    return std::all_of(labels.cbegin(), labels.cend(), [](QStringView label) {
        return !label.isEmpty() &&
               std::all_of(label.cbegin(), label.cend(), [](QChar c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == u'-'; });
    });
}

bool isLinkLike(QStringView word) {
    word = withoutOpeningMarks(word);
    return word.contains(u"://"_s) || word.startsWith(u"www."_s, Qt::CaseInsensitive) || isBareHostWithPath(word) ||
           isBareHost(word);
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

// A word of a sentence: a word joining one, a time or a date, or a word of three
// letters and more in small letters or capitalised, as random letters seldom are.
bool readsAsProse(QStringView piece) {
    const QStringView word = withoutSentencePunctuation(piece);
    return isJoiningWord(word) || isTimeOrDate(word) ||
           (word.size() >= 3 && (isLowerCaseWord(word) || isCapitalisedWord(word)));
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

// "…/CoW": a link ending in a word of its path, which a space read inside it may have cut
// as well as not ("…/CoW orkSession20").
bool endsInPathWord(QStringView link) {
    const qsizetype slash = link.lastIndexOf(u'/');
    return slash >= 0 && slash + 1 < link.size() && link.indexOf(u"//") != slash - 1 &&
           std::all_of(link.cbegin() + slash + 1, link.cend(), [](QChar c) { return c.isLetterOrNumber(); });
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

// How the first word of the next row stands to a link that ends a row reaching the
// right edge of its text, where a long link is cut.
Wrap afterRightEdge(QStringView link, QStringView piece) {
    if (anyFormSays([&](const MeetingLinkForm& form) { return form.endsWrappedLink(link, piece); }))
        return Wrap::joined;
    if (!allLinkCharacters(piece) && isIdButForOneSign(link, piece))
        return Wrap::unknown;
    if (!allLinkCharacters(piece) || isTimeOrDate(piece) || isCapitalisedWord(piece) || isJoiningWord(piece))
        return Wrap::apart;
    // A room's name goes on with digits as often as a row of digits stands apart.
    if (std::all_of(piece.cbegin(), piece.cend(), isAsciiDigit) && endsInPathWord(link) && !isAsciiDigit(link.back()))
        return Wrap::unknown;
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

// An "O" read for a "0" inside an id, where no letter O stands: in an id whose form its
// service knows (a Webex meeting number), a run of digits (a Zoom or Teams meeting
// number), or a long hexadecimal run (a GUID's part).
QString withZerosInIds(QString word) {
    for (const MeetingLinkForm* form : meetingLinkForms())
        word = form->withIdGlyphsRead(std::move(word));
    const auto [hostStart, hostLength] = hostSpan(word);
    const qsizetype from = hostStart + hostLength;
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

// "meet.googie.com", "teams.microsoft.com/meev/…": a meeting service's host, or the word
// its links' path starts with, read with one glyph for another.
QString withServiceWordsMended(QString link) {
    for (const MeetingLinkForm* form : meetingLinkForms())
        link = form->withOwnWordsMended(std::move(link));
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
    // Every meeting service serves its meetings over https: "http://" was read with its
    // "s" lost.
    if (chosen && chosen->startsWith(u"http://"_s, Qt::CaseInsensitive))
        chosen->insert(4, u's');
    return opening + withZerosInIds(chosen ? *chosen : asRead);
}

// Where a meeting's link carries a passcode of random letters with no form to check it
// by; none for a link without one.
std::optional<std::pair<qsizetype, qsizetype>> passcodeWithoutForm(QStringView link) {
    for (const MeetingLinkForm* form : meetingLinkForms()) {
        if (auto passcode = form->passcodeWithoutForm(link))
            return passcode;
    }
    return std::nullopt;
}

// Whether a letter read off a glyph that another character's differs from only in height
// or hardly at all (its other case, another stroke) was left untold by its ink. On a short
// row of its own the engine sees no neighbours' heights to weigh it by, and however sure
// it is, only the glyph's ink tells it.
bool untoldOnAShortRow(QChar read, const platform::LetterReading& letter) {
    static constexpr QStringView shared = u"ckopsuvwxyzCKOPSUVWXYZlLI1i|";
    return letter.fromGlyph && shared.contains(read) && !letter.toldByInk;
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

// "meetjit.si": a meeting service's own host read with a glyph left out, one read twice
// or one for another. Where its form did not tell the one reading, the link is no
// meeting's and may be no one's.
bool ownHostMisread(const QString& link) {
    const auto [start, length] = hostSpan(link);
    const QString host = link.mid(start, length).toLower();
    const auto oneLeftOut = [](QStringView shorter, QStringView longer) {
        if (shorter.size() + 1 != longer.size())
            return false;
        qsizetype i = 0;
        while (i < shorter.size() && shorter[i] == longer[i])
            ++i;
        return shorter.mid(i) == longer.mid(i + 1);
    };
    return anyFormSays([&](const MeetingLinkForm& form) {
        const auto own = form.ownHosts();
        return std::any_of(own.begin(), own.end(), [&](QStringView service) {
            return oneLeftOut(host, service) || oneLeftOut(service, host) || oneCharacterApart(host, service);
        });
    });
}

// The link with its service's ids mended where their form tells the one reading; none
// where an id shows it was misread and cannot be told.
std::optional<QString> withIdsMended(const QString& word) {
    std::optional<QString> link = word;
    for (const MeetingLinkForm* form : meetingLinkForms()) {
        if (link)
            link = form->withIdsMended(std::move(*link));
    }
    if (link && (strokeUntold(*link) || ownHostMisread(*link) ||
                 anyFormSays([&](const MeetingLinkForm& form) { return form.misread(*link); })))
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

// Whether the link-like `word`, mended from `read`, may be proposed: letter for letter
// as its service's form tells, or as read where no form knows it.
bool isProposable(const ReadLink& read, const QString& word) {
    const qsizetype start = word.size() - withoutOpeningMarks(word).size();
    const QString link = withoutSentencePunctuation(QStringView(word).mid(start)).toString();
    const auto& forms = meetingLinkForms();
    const auto form = std::find_if(forms.cbegin(), forms.cend(), [&](const MeetingLinkForm* f) { return f->owns(link); });
    if (form == forms.cend()) {
        const QString whole = link.contains(u"://"_s) ? link : u"https://"_s + link;
        const auto [hostStart, hostLength] = hostSpan(whole);
        const QString host = whole.mid(hostStart, hostLength);
        // A host holds letters, digits, hyphens and dots, and a port after a colon: a sign
        // among them ("us04web,zoom.us") was misread, and what follows it is no host.
        static const QRegularExpression hostName(u"^[A-Za-z0-9.-]+(?::\\d+)?$"_s);
        return hostName.match(host).hasMatch() && !isNearAMeetingHost(host) &&
               isLetterForLetter(read, word, start, LinkParts::unformed(link));
    }
    const auto parts = (*form)->parts(link);
    return parts && isLetterForLetter(read, word, start, *parts);
}

enum class Repair { none, mend, mendAndLeaveOutCut };

// The text with broken links joined, each link-like word mended as `repair` asks, and
// a link that may be cut blanked where it asks that too. `edges` tells, per row of the
// text, whether the row reaches the right edge of its text; none: no row is known to.
QString joined(const QString& text, const std::vector<platform::LetterReading>& letters, const std::vector<bool>& edges,
               Repair repair) {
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
        // Where each character of the word stands in the text as read, however it is mended.
        std::vector<qsizetype> readAt(static_cast<size_t>(end - start));
        std::iota(readAt.begin(), readAt.end(), start);
        const auto readFrom = [&readAt](qsizetype from, qsizetype to) {
            for (qsizetype at = from; at < to; ++at)
                readAt.push_back(at);
        };
        // "https: //host": in faces that set the colon apart from the slashes the engine
        // reads a space between them, and nothing but a link is written so.
        if (const qsizetype next = gapEnd(end); isSchemeAlone(word) && next < text.size() &&
                                                !QStringView(text).mid(end, next - end).contains(u'\n') &&
                                                QStringView(text).mid(next).startsWith(u"//")) {
            end = wordEnd(next);
            word += QStringView(text).mid(next, end - next);
            readFrom(next, end);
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
                        readFrom(next, nextEnd);
                        for (qsizetype at = gapEnd(nextEnd); at < *joinedTo; at = gapEnd(wordEnd(at))) {
                            word += QStringView(text).mid(at, wordEnd(at) - at);
                            readFrom(at, wordEnd(at));
                        }
                        end = *joinedTo;
                        continue;
                    }
                }
                bool join = continuesLink(word, piece);
                // A space read inside an id of fixed length ("…MTID=mb0d 1e2f…"): the word
                // beside it joins where it is more of that id.
                if (!join && !gap.contains(u'\n'))
                    join = anyFormSays([&](const MeetingLinkForm& form) { return form.goesOnAfterSpace(word, piece); });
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
                // Beside a query's value on its row, a word no sentence holds ("?p=vK
                // JEGXMC", "?pwd=…UXU 1 Tw=="): a space read inside the value, which then
                // ends past it, or the value's own end cannot be told apart.
                if (!join && !gap.contains(u'\n') && allLinkCharacters(piece) && endsInQueryValue(word) &&
                    !readsAsProse(piece))
                    doubtful = true;
                // A query read apart from its link ("…/87654321098 ? pwd=…"): where the
                // link ends cannot be told.
                if (!join && !gap.contains(u'\n') && allLinkCharacters(piece) &&
                    QStringView(u"?&#").contains(piece.front()))
                    doubtful = true;
                // Digits alone ending the row after a link that ends in digits or in a
                // word of its path ("…/OrbitStandup447 1", "…/BudgetReview 154"): a space
                // read before the link's last digits.
                if (!join && !gap.contains(u'\n') && !piece.isEmpty() &&
                    std::all_of(piece.cbegin(), piece.cend(), isAsciiDigit) &&
                    (isAsciiDigit(word.back()) || endsInPathWord(word)))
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
                // A row that ends short of the edge its neighbours show, or stands alone: a
                // link cut short there ("https://us04" above "web.zoom.us/j/…") goes on with
                // the next row's first word where that holds a link's characters alone and
                // reads as no prose; where that word would go on with the link at an edge,
                // where the link ends cannot be told.
                if (!join && gap.contains(u'\n') && !edges.empty() && !reachesEdge(row)) {
                    const bool prose = isTimeOrDate(piece) || isCapitalisedWord(piece) || isJoiningWord(piece);
                    if (LinkRepair::looksCut(withoutSentencePunctuation(withoutOpeningMarks(word))) &&
                        allLinkCharacters(piece) && !prose)
                        join = true;
                    else if (afterRightEdge(word, piece) != Wrap::apart)
                        doubtful = true;
                }
                if (!join)
                    break;
                if (gap.contains(u'\n'))
                    rowsJoinedAt.push_back(word.size());
                row += gap.count(u'\n');
                word += piece;
                readFrom(next, nextEnd);
                end = nextEnd;
            }
            // A passcode of random letters wrapped onto another row: the short rows of
            // its end, read on their own, give the engine no line to tell a letter's case
            // or a stroke by, and it misread them there far more often than not, however
            // surely and at every size. No form shows it: a letter there of a shape
            // another shares stands only where its ink told it.
            if (const auto passcode = passcodeWithoutForm(word)) {
                const qsizetype mendedBefore = word.size() - static_cast<qsizetype>(readAt.size());
                const qsizetype passcodeEnd = passcode->first + passcode->second;
                // The rows are joined in order: the passcode's first break starts its short rows.
                const auto firstBreak = std::find_if(rowsJoinedAt.cbegin(), rowsJoinedAt.cend(),
                                                     [&](qsizetype at) { return at > passcode->first; });
                const qsizetype from = firstBreak == rowsJoinedAt.cend() ? passcodeEnd : *firstBreak;
                for (qsizetype k = from; k < passcodeEnd && !doubtful; ++k) {
                    const auto read = static_cast<size_t>(k - mendedBefore);
                    const qsizetype at = read < readAt.size() ? readAt[read] : -1;
                    doubtful = at < 0 || static_cast<size_t>(at) >= letters.size() ||
                               untoldOnAShortRow(text[at], letters[static_cast<size_t>(at)]);
                }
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
            if (repair == Repair::mendAndLeaveOutCut && !misread) {
                ReadLink read;
                for (const qsizetype at : readAt) {
                    read.text += text[at];
                    read.letters.push_back(letters[static_cast<size_t>(at)]);
                }
                misread = !isProposable(read, word);
            }
            if (repair == Repair::mendAndLeaveOutCut && (doubtful || misread || LinkRepair::looksCut(bare)))
                word.fill(u' ');
        } else if (repair == Repair::mendAndLeaveOutCut) {
            // Only the links weighed above are looked for: a word that is no link as a whole
            // may yet hold one behind a misread sign ("https:/‘meet.jit.si/P"), which
            // nothing has weighed letter by letter.
            word.fill(u' ');
        }
        out += word;
        i = end;
    }
    return out;
}

}  // namespace

QString LinkRepair::linkText(const std::vector<RecognizedLine>& lines) {
    QStringList texts;
    std::vector<platform::LetterReading> letters;
    std::vector<bool> edges;
    texts.reserve(static_cast<qsizetype>(lines.size()));
    edges.reserve(lines.size());
    for (const RecognizedLine& line : lines) {
        if (!texts.isEmpty())
            letters.emplace_back();
        texts.append(line.text);
        const std::vector<platform::LetterReading> own = line.readings();
        letters.insert(letters.end(), own.cbegin(), own.cend());
        edges.push_back(line.reachesRightEdge);
    }
    return joined(texts.join(u'\n'), letters, edges, Repair::mendAndLeaveOutCut);
}

QString LinkRepair::repairMeetingLinks(const QString& text) {
    return joined(text, platform::readingsOf(text, {}), {}, Repair::mend);
}

QString LinkRepair::joinBrokenLinks(const QString& text) { return joined(text, platform::readingsOf(text, {}), {}, Repair::none); }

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
    return anyFormSays([&](const MeetingLinkForm& form) { return form.looksCut(host, path); });
}

}  // namespace imageimport
