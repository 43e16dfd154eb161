#include "imageimport/extraction/LinkRepair.h"

#include "model/MeetingLink.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace imageimport {
namespace {

bool isMeetingLink(const QString& word) { return model::MeetingLinkDetector::detect(word).has_value(); }

bool isLinkLike(QStringView word) {
    return word.contains(u"://"_s) || word.startsWith(u"www."_s, Qt::CaseInsensitive);
}

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The characters an address is written with; a piece holding any other is prose.
bool isLinkCharacter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           QStringView(u"-._~:/?#[]@!$&'()*+,;=%").contains(c);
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

bool continuesLink(QStringView link, QStringView piece) {
    if (piece.isEmpty() || !std::all_of(piece.cbegin(), piece.cend(), isLinkCharacter))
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

// Spaces and at most one line break: a blank line ends a link whatever follows it.
bool isOneGap(QStringView gap) { return gap.count(u'\n') <= 1; }

// Where the host of a link-like word stands: after "://", up to the first "/".
std::pair<qsizetype, qsizetype> hostSpan(const QString& word) {
    const qsizetype scheme = word.indexOf(u"://"_s);
    const qsizetype start = scheme < 0 ? 0 : scheme + 3;
    const qsizetype slash = word.indexOf(u'/', start);
    return {start, (slash < 0 ? word.size() : slash) - start};
}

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

// "teams.microsoft.com/|/meetup-join", "zoorn.us": the letters misread for "l" and "m".
QString withLettersMended(QString word) {
    word.replace(u'|', u'l');
    const auto [start, length] = hostSpan(word);
    QString host = word.mid(start, length);
    host.replace(u"rn"_s, u"m"_s);
    word.replace(start, length, host);
    // A capital I in a link is rare; a lower-case l read as one is not.
    for (qsizetype i = start + host.size(); i < word.size(); ++i) {
        if (word[i] == u'I' && word[i - 1] == u'/' && (i + 1 == word.size() || word[i + 1] == u'/'))
            word[i] = u'l';
    }
    return word;
}

QString mended(const QString& word) {
    if (!word.contains(u"://"_s) && !word.startsWith(u"www."_s, Qt::CaseInsensitive))
        return word;
    const bool meeting = isMeetingLink(word);
    const QString zeros = withZerosAmongDigits(word);
    if (meeting)
        return isMeetingLink(zeros) ? zeros : word;
    for (const QString& candidate : {withLettersMended(word), withLettersMended(zeros)}) {
        if (isMeetingLink(candidate))
            return candidate;
    }
    return word;
}

}  // namespace

QString LinkRepair::repairMeetingLinks(const QString& text) {
    const QString joined = joinBrokenLinks(text);
    QString out;
    out.reserve(joined.size());
    qsizetype i = 0;
    while (i < joined.size()) {
        qsizetype end = i;
        while (end < joined.size() && !joined[end].isSpace())
            ++end;
        out += mended(joined.mid(i, end - i));
        while (end < joined.size() && joined[end].isSpace())
            out += joined[end++];
        i = end;
    }
    return out;
}

QString LinkRepair::joinBrokenLinks(const QString& text) {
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
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = gapEnd(i);
        out += QStringView(text).mid(i, start - i);
        qsizetype end = wordEnd(start);
        QString word = text.mid(start, end - start);
        if (isLinkLike(word)) {
            for (qsizetype next = gapEnd(end); next < text.size(); next = gapEnd(end)) {
                const qsizetype nextEnd = wordEnd(next);
                const QStringView piece = QStringView(text).mid(next, nextEnd - next);
                if (!isOneGap(QStringView(text).mid(end, next - end)) || !continuesLink(word, piece))
                    break;
                word += piece;
                end = nextEnd;
            }
        }
        out += word;
        i = end;
    }
    return out;
}

bool LinkRepair::hasBrokenEscape(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])))
            return true;
    }
    return false;
}

}  // namespace imageimport
