#include "imageimport/extraction/links/LinkText.h"
#include "imageimport/extraction/links/MeetingLinkForm.h"

#include <QByteArrayView>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace imageimport::links {
namespace {

bool isZoomHost(QStringView host) {
    return model::MeetingLinkDetector::isMeetingHost(model::MeetingProvider::zoom, host.toString());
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

// Passcodes shorter than this are an example's, not a key the service wrote.
constexpr qsizetype kShortestPasscode = 8;

// A passcode of base64 without the "=" that fill its last group.
QStringView withoutPadding(QStringView passcode) {
    while (!passcode.isEmpty() && passcode.back() == u'=')
        passcode.chop(1);
    return passcode;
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

// The label in front of a Zoom host: a region's ("us02web"), two small letters, two
// digits and "web"; or a company's own name.
bool zoomLabel(QStringView label, qsizetype at, QChar c) {
    static const QRegularExpression region(u"^[a-z]{2}\\d{2}web$"_s, QRegularExpression::CaseInsensitiveOption);
    c = c.toLower();
    if (!region.match(label).hasMatch())
        return hostLabel(label, at, c);
    if (at < 2)
        return smallLetter(label, at, c);
    return at < 4 ? digit(label, at, c) : c == label[at].toLower();
}

// A passcode after "pwd=": base64 of a key of letters and digits, each of its groups
// standing for such text, with "=" to fill its last; or, with a version after it
// (".1"), random letters and digits.
bool zoomPasscode(QStringView passcode, qsizetype at, QChar c) {
    if (const qsizetype dot = versionDot(passcode); dot >= 0)
        return at < dot ? letterOrDigit(passcode, at, c) : c == passcode[at];
    const qsizetype data = withoutPadding(passcode).size();
    // Shorter values are an example's, not a key the service wrote.
    if (passcode.size() < kShortestPasscode)
        return at < data ? letterOrDigit(passcode, at, c) : c == u'=';
    if (at >= data)
        return c == u'=';
    if (base64Value(c) < 0)
        return false;
    const qsizetype group = at / 4 * 4;
    QString text = passcode.mid(group, std::min<qsizetype>(4, data - group)).toString();
    text[at - group] = c;
    return givesKeyText(text);
}

// A Zoom link: a host on "zoom.us" or "zoomgov.com", often with a regional label
// ("us05web"), a meeting's number of nine digits or more after "/j/", and a passcode
// after "pwd=": an older one base64 of a key's text, a newer one random letters with a
// version after them.
class ZoomLinkForm final : public MeetingLinkForm {
public:
    std::span<const QStringView> ownHosts() const override { return kHosts; }

    // A Zoom host's regional label ("us05web") holds two digits between its letters; read
    // as letters of their shapes ("usosweb", "us0Sweb"), they are those digits. A label
    // whose middle holds any other letter is a company's own name, and stays.
    std::optional<QString> withIdsMended(QString link) const override {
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

    bool misread(const QString& link) const override { return zoomMisread(link) || pathPartLost(link, isZoomHost); }

    bool owns(const QString& link) const override { return isOnMeetingHostOf(model::MeetingProvider::zoom, link); }

    // A meeting's number after "/j/" (or a webinar's, after "/w/"), its passcode after
    // "?pwd="; or a personal room's name after "/my/".
    std::optional<LinkParts> parts(const QString& link) const override {
        static const QString start = linkPatternStart(model::MeetingProvider::zoom);
        static const QRegularExpression meeting(
            start + u"/(?:j|w|s|wc)/(?<number>\\d{9,11})(?:\\?pwd=(?<passcode>[A-Za-z0-9+/]+={0,2}(?:\\.\\d+)?))?"
                    u"(?<rest>[&#]\\S*)?$"_s);
        static const QRegularExpression room(start + u"/my/(?<room>[^\\s?#]+)(?<rest>[?#]\\S*)?$"_s);
        // A region's label ("us02web") is random letters where its digits stand; a
        // company's own, a name.
        static const QRegularExpression region(u"^https?://[a-z]{2}\\d{2}web\\."_s, QRegularExpression::CaseInsensitiveOption);
        const OpenPart::Kind label = region.match(link).hasMatch() ? OpenPart::Kind::random : OpenPart::Kind::name;
        const std::array<OpenPart, 5> open{{{u"label", zoomLabel, label},
                                            {u"number", digit},
                                            {u"passcode", zoomPasscode},
                                            {u"room", anyLinkCharacter, OpenPart::Kind::name},
                                            {u"rest", anyLinkCharacter}}};
        if (auto parts = LinkParts::matched(link, meeting, open))
            return parts;
        return LinkParts::matched(link, room, open);
    }

    // A meeting's number of fewer than nine digits.
    bool looksCut(QStringView host, QStringView path) const override {
        return isZoomHost(host) && path.startsWith(u"/j/") && runEnd(path, 3, isAsciiDigit) - 3 < 9;
    }

    // A passcode with its version after it ("…?pwd=G2FIjvNK….1", the version left out).
    std::optional<std::pair<qsizetype, qsizetype>> passcodeWithoutForm(QStringView link) const override {
        const QString lower = link.toString().toLower();
        const auto [hostStart, hostLength] = hostSpan(lower);
        if (!isZoomHost(QStringView(lower).mid(hostStart, hostLength)))
            return std::nullopt;
        const auto value = queryValueSpan(link, lower, hostStart + hostLength, u"pwd=");
        if (!value)
            return std::nullopt;
        if (const qsizetype dot = versionDot(link.mid(value->first, value->second)); dot >= 0)
            return std::pair{value->first, dot};
        return std::nullopt;
    }

private:
    static constexpr std::array<QStringView, 1> kHosts{u"zoom.us"};
};

}  // namespace

const MeetingLinkForm& zoomLinkForm() {
    static const ZoomLinkForm form;
    return form;
}

}  // namespace imageimport::links
