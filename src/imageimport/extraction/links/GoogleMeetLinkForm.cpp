#include "imageimport/extraction/links/LinkText.h"
#include "imageimport/extraction/links/MeetingLinkForm.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace imageimport::links {
namespace {

// A meeting's code, "abc-defg-hij": small letters with a hyphen after the third and the
// seventh.
bool meetingCode(QStringView, qsizetype at, QChar c) { return at == 3 || at == 8 ? c == u'-' : smallLetter({}, at, c); }

// A Google Meet link: "meet.google.com/" and a code of small letters, "abc-defg-hij".
class GoogleMeetLinkForm final : public MeetingLinkForm {
public:
    std::span<const QStringView> ownHosts() const override { return kHosts; }

    // "meet.googie.com/pko-wrtn-bsq": the host read with one glyph for a look-alike,
    // before a whole code.
    QString withOwnWordsMended(QString link) const override {
        const auto [start, length] = hostSpan(link);
        const QString host = link.mid(start, length).toLower();
        static const QRegularExpression meetCode(u"^/[a-z]{3}-[a-z]{4}-[a-z]{3}$"_s);
        const auto differ = oneCharacterApart(host, kHost);
        const bool lookAlike = differ && (lookAlikes(kHost[*differ]).contains(host[*differ]) ||
                                          (kHost[*differ] == u'l' && host[*differ] == u'i'));
        if (lookAlike && meetCode.match(QStringView(link).mid(start + length)).hasMatch())
            link.replace(start, length, kHost.toString());
        return link;
    }

    // "meet.google.com/xqz-abCd-efg": the service writes its codes in small letters, and a
    // capital among them is the engine's reading of a letter alike in both cases.
    std::optional<QString> withIdsMended(QString link) const override {
        static const QRegularExpression code(u"^/[a-z]{3}-[a-z]{4}-[a-z]{3}(?=$|[?#])"_s,
                                             QRegularExpression::CaseInsensitiveOption);
        const auto [start, length] = hostSpan(link);
        if (link.mid(start, length).toLower() != kHost)
            return link;
        if (const auto match = code.match(QStringView(link).mid(start + length)); match.hasMatch())
            link.replace(start + length, match.capturedLength(), match.captured().toLower());
        return link;
    }

    bool misread(const QString& link) const override { return pathPartLost(link, isOwnHost); }

    bool owns(const QString& link) const override { return isOnMeetingHostOf(model::MeetingProvider::googleMeet, link); }

    // A meeting's code, or another page of the service's (its "lookup" of a team's room).
    std::optional<LinkParts> parts(const QString& link) const override {
        static const QRegularExpression meeting(linkPatternStart(model::MeetingProvider::googleMeet) +
                                                u"/(?<code>[a-z]{3}-[a-z]{4}-[a-z]{3})(?<rest>[?#]\\S*)?$"_s);
        static const QRegularExpression page(linkPatternStart(model::MeetingProvider::googleMeet) +
                                             u"/(?![a-z]{3}-[a-z]{4}-[a-z]{3}(?:$|[?#]))(?<page>\\S+)$"_s);
        static constexpr std::array<OpenPart, 3> kOpen{
            {{u"code", meetingCode, OpenPart::Kind::random, true}, {u"rest", anyLinkCharacter}, {u"page", anyLinkCharacter, OpenPart::Kind::name}}};
        if (auto parts = LinkParts::matched(link, meeting, kOpen))
            return parts;
        return LinkParts::matched(link, page, kOpen);
    }

    // "abc-defg-hij" cut short: letters and hyphens where the code has them, but fewer.
    bool looksCut(QStringView host, QStringView path) const override {
        if (host != kHost || path.size() <= 1)
            return false;
        const QStringView code = path.mid(1);
        const qsizetype codeEnd = std::min(code.indexOf(u'?') < 0 ? code.size() : code.indexOf(u'?'),
                                           code.indexOf(u'/') < 0 ? code.size() : code.indexOf(u'/'));
        return isCutCode(code.left(codeEnd));
    }

private:
    static constexpr QStringView kHost = u"meet.google.com";
    static constexpr std::array<QStringView, 1> kHosts{kHost};

    static bool isOwnHost(QStringView host) { return host == kHost; }

    static bool isCutCode(QStringView code) {
        static const QString shape = u"aaa-aaaa-aaa"_s;
        if (code.isEmpty() || code.size() >= shape.size())
            return false;
        for (qsizetype i = 0; i < code.size(); ++i) {
            if ((shape[i] == u'-') != (code[i] == u'-') || (code[i] != u'-' && !isAsciiLetter(code[i])))
                return false;
        }
        return true;
    }
};

}  // namespace

const MeetingLinkForm& googleMeetLinkForm() {
    static const GoogleMeetLinkForm form;
    return form;
}

}  // namespace imageimport::links
