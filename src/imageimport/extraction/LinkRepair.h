#pragma once

#include <QString>

namespace imageimport {

// Text recognition confuses a few shapes inside links: "|" or "I" for "l", "o" for
// "0" beside digits in a host name, "rn" for "m". A join button that opens a wrong
// host is worse than none, so a recognised meeting link is mended where the mended
// word is a meeting service's link. A long link that a mail client wrapped, or that
// recognition read in pieces, is first joined again. Pure; callable from any thread.
class LinkRepair {
public:
    LinkRepair() = delete;

    // The text with the pieces of each broken link joined, then each link-like word
    // mended where mending makes it a meeting service's link, or where its host held
    // an "o" among digits. Other words, and links that no mending makes a meeting's,
    // stay as they were read.
    static QString repairMeetingLinks(const QString& text);

    // The text with a link's next piece joined to it where that piece can only go on
    // with the link: after a cut percent escape ("19%" and "3ameeting"), after a query's
    // "?", "&" or "=", or a piece that itself holds an escape or a query ("%40thread",
    // "8512" and "3456789?pwd=x"). At most one line break lies between two pieces.
    static QString joinBrokenLinks(const QString& text);

    // Whether a '%' in the text is not followed by two hexadecimal digits: a link cut
    // in its escape, which no address holds.
    static bool hasBrokenEscape(QStringView text);
};

}  // namespace imageimport
