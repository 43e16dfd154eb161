#include "imageimport/extraction/links/LinkText.h"
#include "imageimport/extraction/links/MeetingLinkForm.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace imageimport::links {
namespace {

// A Webex meeting's link asks for "MTID=m" and 32 hexadecimal digits, its query's only
// key.
constexpr qsizetype kMeetingDigits = 32;

bool isWebexHost(QStringView host) {
    return model::MeetingLinkDetector::isMeetingHost(model::MeetingProvider::webex, host.toString());
}

// Whether `lower`, a link in small letters, is on a Webex site.
bool onWebexHost(const QString& lower) {
    const auto [hostStart, hostLength] = hostSpan(lower);
    return isWebexHost(QStringView(lower).mid(hostStart, hostLength));
}

// How many of its 32 digits a Webex meeting number that ends `link` lacks; none where
// the link ends in no such number, or in a whole one.
std::optional<qsizetype> digitsLacking(QStringView link) {
    const QString lower = link.toString().toLower();
    if (!onWebexHost(lower))
        return std::nullopt;
    const auto [hostStart, hostLength] = hostSpan(lower);
    const qsizetype key = lower.indexOf(u"mtid=m"_s, hostStart + hostLength);
    if (key < 0)
        return std::nullopt;
    const QStringView digits = link.mid(key + 6);
    if (digits.size() >= kMeetingDigits || !std::all_of(digits.cbegin(), digits.cend(), isHexDigitOrLookAlike))
        return std::nullopt;
    return kMeetingDigits - digits.size();
}

// How many hexadecimal digits stand after a Webex meeting's key in `lower` (a link or its
// path in small letters); none without the key.
std::optional<qsizetype> meetingDigits(QStringView lower) {
    const qsizetype key = lower.indexOf(u"mtid=m");
    if (key < 0)
        return std::nullopt;
    return runEnd(lower, key + 6, isHexDigit) - key - 6;
}

// A Webex link: a company's site on "webex.com", and a meeting's "j.php?MTID=m" with its
// number of 32 hexadecimal digits.
class WebexLinkForm final : public MeetingLinkForm {
public:
    // An "O" read for a "0" in the meeting number, where only hexadecimal digits stand; a
    // stroke of a glyph read as a sign of its own among them, or a digit read twice as two
    // of its shapes, left out where the number then has its 32 digits.
    QString withIdGlyphsRead(QString word) const override {
        const auto [hostStart, hostLength] = hostSpan(word);
        const qsizetype from = hostStart + hostLength;
        // The key's "I" read twice, as a stroke beside it ("MT|ID=m").
        static const QRegularExpression strokeInKey(u"([?&])MT(?:[|l1]I|I[|l1])D=m"_s);
        if (const auto key = strokeInKey.match(word, from);
            key.hasMatch() && QStringView(word).mid(hostStart, hostLength).endsWith(u"webex.com", Qt::CaseInsensitive))
            word.replace(key.capturedStart(), key.capturedLength(), key.captured(1) + u"MTID=m"_s);
        const qsizetype mtid = word.indexOf(u"MTID=m"_s, from, Qt::CaseInsensitive);
        if (mtid < 0)
            return word;
        const qsizetype start = mtid + 6;
        qsizetype end = start;
        while (end < word.size() && hexDigitReadAs(word[end]))
            ++end;
        // A stroke of a glyph read as a sign of its own among the digits ("1b/7d").
        if (end < word.size() && (isStrokeSign(word[end]) || word[end] == u'/')) {
            qsizetype after = end + 1;
            while (after < word.size() && hexDigitReadAs(word[after]))
                ++after;
            if (end > start && after > end + 1 && after - start - 1 == kMeetingDigits) {
                word.remove(end, 1);
                end = after - 1;
            }
        }
        // A digit too many, read as two of its shapes side by side ("1l"): given once.
        if (end - start == kMeetingDigits + 1) {
            if (const auto pair = onlyPairOfShapes(QStringView(word).mid(start, end - start), hexDigitReadAs)) {
                word.remove(start + *pair, 1);
                --end;
            }
        }
        for (qsizetype i = start; i < end; ++i)
            word[i] = *hexDigitReadAs(word[i]);
        return word;
    }

    // A character read before the key ("j.php?7MTID=m") or among the digits (a glyph read
    // twice, "8sf7e" for "8f7e") is one the picture does not hold: with one such character
    // left out the link has its form, and no other reading of one change gives it.
    std::optional<QString> withIdsMended(QString link) const override {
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
        if (end - start == kMeetingDigits + 1) {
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
        if (end - start == kMeetingDigits && std::all_of(link.cbegin() + start, link.cbegin() + end, isHexDigit)) {
            for (qsizetype i = start; i < end; ++i)
                link[i] = link[i].toLower();
        }
        return link;
    }

    // A meeting number of more than its 32 digits: a glyph was read twice, and which one
    // cannot be told. A site's name, which any company chooses and nothing checks, read
    // with a capital the service never writes there.
    bool misread(const QString& link) const override {
        const auto [start, length] = hostSpan(link);
        const QString asRead = link.mid(start, length);
        if (asRead.toLower().endsWith(u".webex.com") &&
            std::any_of(asRead.cbegin(), asRead.cend() - 10, [](QChar c) { return c.isUpper(); }))
            return true;
        const QString lower = link.toLower();
        if (onWebexHost(lower)) {
            const auto [hostStart, hostLength] = hostSpan(lower);
            const auto digits = meetingDigits(QStringView(lower).mid(hostStart + hostLength));
            if (digits && *digits > kMeetingDigits)
                return true;
        }
        return pathPartLost(link, isWebexHost);
    }

    bool owns(const QString& link) const override { return isOnMeetingHostOf(model::MeetingProvider::webex, link); }

    // A meeting's "j.php?MTID=m" and its 32 small hexadecimal digits, on a site's path; or
    // another page of a site (a personal room's), whose path holds no "j.php" and no
    // meeting's key: "l.php?MTID=m…" is a meeting's link whose "j" was misread.
    std::optional<LinkParts> parts(const QString& link) const override {
        static const QString start = linkPatternStart(model::MeetingProvider::webex);
        static const QRegularExpression meeting(
            start + u"/(?<site>[A-Za-z0-9._-]+)/j\\.php\\?MTID=m(?<number>[0-9a-f]{32})$"_s);
        static const QRegularExpression page(start + u"/(?!\\S*(?:j\\.php|[Mm][Tt][Ii][Dd]=))(?<page>\\S+)$"_s);
        static constexpr std::array<OpenPart, 4> kOpen{
            {{u"label", hostLabel, OpenPart::Kind::name},
             {u"site", anyLinkCharacter, OpenPart::Kind::name},
             {u"number", smallHexDigit, OpenPart::Kind::random, true},
             {u"page", anyLinkCharacter, OpenPart::Kind::name}}};
        if (auto parts = LinkParts::matched(link, meeting, kOpen))
            return parts;
        return LinkParts::matched(link, page, kOpen);
    }

    bool looksCut(QStringView host, QStringView path) const override {
        if (!isWebexHost(host))
            return false;
        // A site's name alone is its home page, what is left of a meeting's link cut after it.
        if (!path.contains(u'?') && path.count(u'/') <= 1)
            return true;
        // "acme.webex.com/acme/j.p": a meeting's "j.php?MTID=…" cut within its key.
        constexpr QStringView kKey = u"/j.php?mtid=m";
        for (qsizetype cut = 2; cut < kKey.size(); ++cut) {
            if (path.endsWith(kKey.left(cut)))
                return true;
        }
        const auto digits = meetingDigits(path);
        return digits && *digits < kMeetingDigits;
    }

    // A meeting number has its length: the row below holding just the digits it lacks
    // ("69") is its end. So is the rest of the meeting's key, wrapped within it.
    bool endsWrappedLink(QStringView link, QStringView piece) const override {
        const auto lacking = digitsLacking(link);
        return (lacking && piece.size() == *lacking && std::all_of(piece.cbegin(), piece.cend(), isHexDigitOrLookAlike)) ||
               goesOnWithKey(link, piece);
    }

    // A space read inside the meeting number: the word beside it is more of its digits
    // where they fit in what it lacks. Or one read inside the meeting's key ("?M TID=m…").
    bool goesOnAfterSpace(QStringView link, QStringView piece) const override {
        if (goesOnWithKey(link, piece))
            return true;
        if (!std::all_of(piece.cbegin(), piece.cend(), isHexDigitOrLookAlike))
            return false;
        const auto lacking = digitsLacking(link);
        return lacking && piece.size() <= *lacking;
    }

private:
    // Whether a Webex link ends within its meeting's key, "j.php?MTID=m", and `piece`
    // begins with the rest of it.
    static bool goesOnWithKey(QStringView link, QStringView piece) {
        constexpr QStringView kKey = u"j.php?MTID=m";
        if (!onWebexHost(link.toString().toLower()))
            return false;
        for (qsizetype cut = 1; cut < kKey.size(); ++cut) {
            const QStringView rest = kKey.mid(cut);
            if (link.endsWith(kKey.left(cut)) && (piece.startsWith(rest) || rest.startsWith(piece)))
                return true;
        }
        return false;
    }
};

}  // namespace

const MeetingLinkForm& webexLinkForm() {
    static const WebexLinkForm form;
    return form;
}

}  // namespace imageimport::links
