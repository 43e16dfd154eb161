#include "imageimport/extraction/links/MeetingLinkForm.h"

#include <array>

namespace imageimport::links {
namespace {

// A service whose links the repair knows by their host alone: that host misread is refused.
class HostOnlyLinkForm final : public MeetingLinkForm {
public:
    explicit constexpr HostOnlyLinkForm(QStringView host) : m_hosts{host} {}

    std::span<const QStringView> ownHosts() const override { return m_hosts; }

private:
    std::array<QStringView, 1> m_hosts;
};

}  // namespace

const std::vector<const MeetingLinkForm*>& meetingLinkForms() {
    static const HostOnlyLinkForm jitsi(u"meet.jit.si");
    static const HostOnlyLinkForm goToMeeting(u"meet.goto.com");
    static const std::vector<const MeetingLinkForm*> forms{&googleMeetLinkForm(), &zoomLinkForm(), &webexLinkForm(),
                                                           &teamsLinkForm(), &jitsi, &goToMeeting};
    return forms;
}

}  // namespace imageimport::links
