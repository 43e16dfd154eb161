#pragma once

#include "imageimport/extraction/links/LinkParts.h"
#include "model/MeetingLink.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace imageimport::links {

// What one meeting service's links look like, as the link repair reads them: the hosts
// it writes, the words its paths start with, the forms of its ids and passcodes, which
// misreadings of them can be mended and which show a link that cannot be told. The link
// repair keeps what every link asks (joining wrapped pieces, the glyphs mended in any
// address) and asks each form in turn, in the order meetingLinkForms() lists them. A new
// service is a new form, listed there.
// Which service a link opens is told apart by model::MeetingLinkDetector. Pure; callable
// from any thread.
class MeetingLinkForm {
public:
    virtual ~MeetingLinkForm() = default;

    // The hosts the service's links are on, as it writes them: a host one glyph off from
    // one of them is its host misread, which no form tells.
    virtual std::span<const QStringView> ownHosts() const { return {}; }

    // The link with the service's own words (its host, the words its paths start with)
    // given back where one glyph was read for another and the rest has the service's form.
    virtual QString withOwnWordsMended(QString link) const { return link; }

    // The link with its ids' glyphs read as the only characters those ids hold (an "O"
    // among hexadecimal digits is a zero), before any id is checked.
    virtual QString withIdGlyphsRead(QString link) const { return link; }

    // The link with its ids mended where their form tells the one reading; none where an
    // id shows it was misread and cannot be told.
    virtual std::optional<QString> withIdsMended(QString link) const { return link; }

    // Whether the link was read as the service never writes one: no link at all.
    virtual bool misread(const QString& /*link*/) const { return false; }

    // Whether the link is cut short of what the service's links always hold; `host` and
    // `path` in small letters.
    virtual bool looksCut(QStringView /*host*/, QStringView /*path*/) const { return false; }

    // Whether `piece`, the first word of the row below a link that ends its row at the
    // right edge, is just what the link's fixed words or id still lack.
    virtual bool endsWrappedLink(QStringView /*link*/, QStringView /*piece*/) const { return false; }

    // Whether `piece`, the word after a space on the link's own row, is more of an id of
    // fixed length that the link ends in: a space read inside the id.
    virtual bool goesOnAfterSpace(QStringView /*link*/, QStringView /*piece*/) const { return false; }

    // Whether `link` (with its scheme) is one of the service's meeting links, whose
    // form then tells what it holds where: by default, one on a host of ownHosts().
    virtual bool owns(const QString& link) const;
    // What one of the service's meeting links, as mended, holds where; none where it has
    // not the form of the service's links.
    virtual std::optional<LinkParts> parts(const QString& /*link*/) const { return std::nullopt; }

    // Where the link carries a passcode of random letters with no form to check it by:
    // its start and length; none for a link without one.
    virtual std::optional<std::pair<qsizetype, qsizetype>> passcodeWithoutForm(QStringView /*link*/) const {
        return std::nullopt;
    }
};

// The forms of every service whose links the repair knows.
const std::vector<const MeetingLinkForm*>& meetingLinkForms();

// Whether `link` is on a host `provider` serves its meetings from, as the detection
// takes them: a page of its there that is no meeting's was misread, or cut.
bool isOnMeetingHostOf(model::MeetingProvider provider, const QString& link);

// Whether `host` is a meeting service's own host cut short ("meet.google", "acme.webex")
// or read with a glyph or two otherwise ("acme.webex.con"): no form tells it, and no
// link at all.
bool isNearAMeetingHost(const QString& host);

// The start of a pattern of a service's links: the scheme, then one of its hosts as the
// detection takes them, the label in front of its domains (where it may have one) the
// group "label".
QString linkPatternStart(model::MeetingProvider provider);

// Each service's form, defined in a file of its own.
const MeetingLinkForm& googleMeetLinkForm();
const MeetingLinkForm& zoomLinkForm();
const MeetingLinkForm& webexLinkForm();
const MeetingLinkForm& teamsLinkForm();

}  // namespace imageimport::links
