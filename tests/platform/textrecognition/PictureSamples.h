#pragma once

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTime>

#include <vector>

// Pictures like those people bring to the importer, painted here with their true
// text: what the recognizer is measured and held on. Each is made the same way on
// every run (fixed noise seeds), JPEG artefacts and tilt included where a camera
// would add them.
namespace testsupport::samples {

// The event as a person reads it off the picture. What is left empty is not judged:
// not printed, or not one thing a person would agree on.
struct Truth {
    QDate date;
    QTime time;
    QString title;
    QString place;
    QString link;
    // A bill's amount due: the proposal is a reminder to pay it by the due day, which
    // has no time of its own.
    QString amountDue;
};

struct Picture {
    QString name;
    QImage image;
    // The lines as painted, top to bottom.
    QStringList lines;
    // What must come back word for word: each date, time, link and label/value pair.
    QStringList musts;
    Truth truth = {};
    // What this picture does not give yet, named as the proposal tests name the parts of
    // a truth ("link", "place"), each for the reason told where it is set: counted, not held.
    QStringList notYet = {};
};

// Photos of skies, grass, gravel, bokeh, walls and wood: nothing to read.
std::vector<Picture> textlessPhotos();
// Flyers of light coloured text on saturated grounds that are nearly as light.
std::vector<Picture> colouredFlyers();
// Tickets and boarding passes: small grey labels over the values of their cells.
std::vector<Picture> ticketsAndPasses();
// Phone photos of posters: uneven light, a slight tilt, noise and compression.
std::vector<Picture> posterPhotos();
// Phone photos of posters lying askew on busy tables (stone chips, planks, a checked
// cloth), the table most of the photo, the poster's footer far below its other lines.
std::vector<Picture> postersOnBusyTables();

// Screenshots of meeting invitations (mail, calendar, chat) whose links carry a
// query ("?pwd=", "?MTID=") or escapes ("19%3ameeting"), as the services write them.
std::vector<Picture> meetingInvites();
// Party invitations: a few short lines of large white and pale-yellow text on a
// flat saturated ground, some with confetti darker than the ground.
std::vector<Picture> partyInvitations();
// An event's web page beside a sidebar of other events, the sidebar's rows level with
// the heading's.
std::vector<Picture> twoColumnEventPages();
// Boarding passes laid out as airlines print and show them: a phone's wallet pass,
// ruled cells, labels beside values, a dark pass; each date alone in its cell.
std::vector<Picture> boardingPasses();

// Invitations whose meeting link wraps onto the next line or lines.
std::vector<Picture> wrappedMeetingLinks();
// Invoices: a due day without a time, the opening hours of a hotline, several amounts.
std::vector<Picture> bills();
// A street address with a line of other text under it.
std::vector<Picture> addressesAboveOtherLines();
// Times printed in faces whose 1 is a plain stroke, read as l, I or |.
std::vector<Picture> timesWithStrokeOnes();
// Twenty pictures whose title a person reads at once, in six kinds.
std::vector<Picture> trainTickets();
std::vector<Picture> appointmentCards();
std::vector<Picture> handwrittenNotes();
std::vector<Picture> chatMessages();
std::vector<Picture> mailsWithoutASubjectLabel();
std::vector<Picture> letterSpacedPosters();

// Characters to change to turn `found` into `truth`, over the characters of `truth`.
double characterErrorRate(const QString& truth, const QString& found);

}  // namespace testsupport::samples
