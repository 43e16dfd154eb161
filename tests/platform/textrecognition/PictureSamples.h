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
};

struct Picture {
    QString name;
    QImage image;
    // The lines as painted, top to bottom.
    QStringList lines;
    // What must come back word for word: each date, time, link and label/value pair.
    QStringList musts;
    Truth truth = {};
};

// Photos of skies, grass, gravel, bokeh, walls and wood: nothing to read.
std::vector<Picture> textlessPhotos();
// Flyers of light coloured text on saturated grounds that are nearly as light.
std::vector<Picture> colouredFlyers();
// Tickets and boarding passes: small grey labels over the values of their cells.
std::vector<Picture> ticketsAndPasses();
// Phone photos of posters: uneven light, a slight tilt, noise and compression.
std::vector<Picture> posterPhotos();

// Screenshots of meeting invitations (mail, calendar, chat) whose links carry a
// query ("?pwd=", "?MTID=") or escapes ("19%3ameeting"), as the services write them.
std::vector<Picture> meetingInvites();
// Party invitations: a few short lines of large white and pale-yellow text on a
// flat saturated ground, some with confetti or photographed on a table.
std::vector<Picture> partyInvitations();
// An event's web page beside a sidebar of other events, the sidebar's rows level with
// the heading's.
std::vector<Picture> twoColumnEventPages();
// Boarding passes laid out as airlines print and show them: a phone's wallet pass,
// ruled cells, labels beside values, a dark pass; each date alone in its cell.
std::vector<Picture> boardingPasses();

// Characters to change to turn `found` into `truth`, over the characters of `truth`.
double characterErrorRate(const QString& truth, const QString& found);

}  // namespace testsupport::samples
