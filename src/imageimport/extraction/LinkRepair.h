#pragma once

#include "imageimport/extraction/ImageExtraction.h"

#include <QString>

#include <vector>

namespace imageimport {

// Text recognition confuses a few shapes inside links: "|" or "I" for "l", "o" for
// "0" beside digits in a host name, "rn" for "m", "O" for "0" in an id. A join button
// that opens a wrong host is worse than none, so a recognised meeting link is mended
// where the mended word is a meeting service's link. A long link that a mail client
// wrapped, or that recognition read in pieces, is first joined again; a link that may
// still be cut is no link at all. Pure; callable from any thread.
class LinkRepair {
public:
    LinkRepair() = delete;

    // The rows' texts joined with line feeds, as the links are read from them: the
    // pieces of each broken link joined (a row that reaches the right edge of its text
    // goes on at the start of the next row when that start can only be part of a link),
    // each link-like word mended where mending makes it a meeting service's link, a
    // meeting link written without a scheme given "https://", and a link that may be
    // cut blanked out, so that no finder proposes it.
    static QString linkText(const std::vector<RecognizedLine>& lines);

    // The text with broken links joined as joinBrokenLinks() joins them and each
    // link-like word mended as linkText() mends it; cut links stay.
    static QString repairMeetingLinks(const QString& text);

    // The text with a link's next piece joined to it where that piece can only go on
    // with the link: after a cut percent escape ("19%" and "3ameeting"), after a query's
    // "?", "&" or "=", or a piece that itself holds an escape or a query ("%40thread",
    // "8512" and "3456789?pwd=x"). At most one line break lies between two pieces.
    static QString joinBrokenLinks(const QString& text);

    // Whether a '%' in the text is not followed by two hexadecimal digits: a link cut
    // in its escape, which no address holds.
    static bool hasBrokenEscape(QStringView text);

    // Whether a link is cut short by what its service's links always hold: a Teams
    // meeting without its thread or with its context's braces unclosed, a Webex
    // meeting number of fewer than 32 hexadecimal digits or a Webex site's name alone,
    // a Zoom meeting number of fewer than nine digits, a Google Meet code cut after a
    // hyphen; and any link whose host lacks its top-level domain or that ends in a cut
    // escape, a hyphen or an empty query value.
    static bool looksCut(QStringView link);
};

}  // namespace imageimport
