#include "imageimport/extraction/links/LinkText.h"
#include "imageimport/extraction/links/MeetingLinkForm.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace imageimport::links {
namespace {

// A service whose links the repair knows by their host alone: that host misread is
// refused, and what follows the host is the meeting's own, its room or its number.
class HostOnlyLinkForm final : public MeetingLinkForm {
public:
    explicit HostOnlyLinkForm(QStringView host)
        : m_hosts{host},
          m_number(u"^https?://(?i:"_s + QRegularExpression::escape(host.toString()) + u")/(?<number>\\d+)$"_s),
          m_room(u"^https?://(?i:"_s + QRegularExpression::escape(host.toString()) +
                 u")/(?<meeting>[^\\s?#]+)(?<rest>[?#]\\S*)?$"_s) {}

    std::span<const QStringView> ownHosts() const override { return m_hosts; }

    // A meeting's number, digits alone; or a room's name.
    std::optional<LinkParts> parts(const QString& link) const override {
        static constexpr std::array<OpenPart, 3> kOpen{
            {{u"number", digit}, {u"meeting", anyLinkCharacter, OpenPart::Kind::name}, {u"rest", anyLinkCharacter}}};
        if (auto parts = LinkParts::matched(link, m_number, kOpen))
            return parts;
        return LinkParts::matched(link, m_room, kOpen);
    }

private:
    std::array<QStringView, 1> m_hosts;
    QRegularExpression m_number;
    QRegularExpression m_room;
};

}  // namespace

bool MeetingLinkForm::owns(const QString& link) const {
    const auto [start, length] = hostSpan(link);
    const QString host = link.mid(start, length).toLower();
    const auto hosts = ownHosts();
    return std::any_of(hosts.begin(), hosts.end(), [&host](QStringView own) { return own == host; });
}

bool isOnMeetingHostOf(model::MeetingProvider provider, const QString& link) {
    const auto [start, length] = hostSpan(link);
    return model::MeetingLinkDetector::isMeetingHost(provider, link.mid(start, length));
}

namespace {

// A host in small letters, each glyph as the letter of its shape: "z00m" and "zoom" are
// one host read two ways.
QString shapesOf(const QString& host) {
    static constexpr std::array<std::pair<QStringView, QChar>, 5> kShapes{
        {{u"0", u'o'}, {u"1|!i", u'l'}, {u"5", u's'}, {u"2", u'z'}, {u"8", u'b'}}};
    QString shapes = host.toLower();
    for (QChar& c : shapes) {
        for (const auto& [glyphs, letter] : kShapes) {
            if (glyphs.contains(c))
                c = letter;
        }
    }
    return shapes;
}

}  // namespace

bool isNearAMeetingHost(const QString& host) {
    // The services' own domains, without a label a company or a region puts in front.
    static constexpr std::array<QStringView, 8> kDomains{u"zoom.us",          u"zoomgov.com",    u"webex.com",
                                                         u"teams.microsoft.com", u"teams.live.com", u"meet.google.com",
                                                         u"meet.jit.si",      u"meet.goto.com"};
    // Glyphs read otherwise, left out or read twice, this many at most.
    constexpr qsizetype kMostMisread = 2;
    const QStringList labels = host.toLower().split(u'.');
    // The last `k` labels of `of`.
    const auto last = [](const QStringList& of, qsizetype k) { return of.mid(of.size() - k).join(u'.'); };
    return std::any_of(kDomains.cbegin(), kDomains.cend(), [&](QStringView domain) {
        const QStringList own = domain.toString().split(u'.');
        for (qsizetype k = 1; k <= std::min(own.size(), labels.size()); ++k) {
            const QString tail = last(labels, k);
            if (k < own.size() && shapesOf(domain.toString()).startsWith(QString(shapesOf(tail) + u'.')))
                return true;
            // The whole host the service's own less its first label ("jit.si" of
            // "meet.jit.si"): that label was lost.
            if (k == labels.size() && k < own.size() && own.size() > 2 && tail == last(own, k))
                return true;
            // Two labels and more: a single label ("co", "con") is too short to tell by.
            const QString ownTail = last(own, k);
            if (k >= 2 && tail != ownTail && editDistance(shapesOf(tail), shapesOf(ownTail)) <= kMostMisread)
                return true;
        }
        return false;
    });
}

QString linkPatternStart(model::MeetingProvider provider) {
    const auto host = model::MeetingLinkDetector::host(provider);
    if (!host)
        return QString();
    const QString domains = u"(?:"_s + host->domain + u')';
    return u"^https?://(?i:"_s + (host->label.isEmpty() ? domains : u"(?:(?<label>"_s + host->label + u")\\.)?"_s + domains) +
           u')';
}

const std::vector<const MeetingLinkForm*>& meetingLinkForms() {
    static const HostOnlyLinkForm jitsi(u"meet.jit.si");
    static const HostOnlyLinkForm goToMeeting(u"meet.goto.com");
    static const std::vector<const MeetingLinkForm*> forms{&googleMeetLinkForm(), &zoomLinkForm(), &webexLinkForm(),
                                                           &teamsLinkForm(), &jitsi, &goToMeeting};
    return forms;
}

}  // namespace imageimport::links
