#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace platform::vdir {

// One linear pass over the lines of a file before libical reads it: libical's own time grows faster than the size
// of some input, and it cannot be told to stop, so whatever would make it slow is refused or reshaped here.
struct IcsPreflight {
    // What libical is to read: the file itself, with every overlong physical line folded, and its lines ended by
    // CR LF where a CR alone ended them.
    QByteArray text;
    // Non-empty when libical must not read the file at all: why.
    QString problem;
    // BEGIN lines, to tell whether libical kept every component.
    int components = 0;
    // Of them, events and to-dos: what the reader keeps.
    int items = 0;
    // Where each zone definition (a VTIMEZONE of a calendar) lies in `text`, from its BEGIN line to the end of its
    // END line, and where its TZID line starts (-1 without one; -2 with more than one), when every component is
    // closed by an END of its own name: the same written definition then reads as the same zone in any file, so its
    // text tells zones apart at no cost. Empty otherwise.
    struct ZoneSpan {
        qsizetype begin = 0;
        qsizetype end = 0;
        qsizetype tzidLine = -1;
    };
    std::vector<ZoneSpan> zoneDefinitions;
};

// A file whose lines a CR alone ends is given to libical with each ended by CR LF.
IcsPreflight preflightIcs(const QByteArray& data);

// Whether a CR alone ends each line of the text: it has CRs and no LF. Wherever a file has an LF, libical and the
// programs sharing the folder break its lines there alone, and a CR alone is a byte within a line, even the first.
bool breaksLinesWithCr(QByteArrayView text);

// Where the parts of a text that is one plain calendar lie: before its BEGIN:VCALENDAR line and after its END only
// lines that libical passes over (no BEGIN or END line), bytes another program left there, which no component owns.
struct IcsOutline {
    // One component of the calendar, from its BEGIN line to the end of its END line.
    struct Part {
        qsizetype begin = 0;
        qsizetype end = 0;
        QByteArrayView name;  // as its BEGIN line gives it, blanks trimmed
    };
    QByteArray frame;  // the calendar's own lines, BEGIN:VCALENDAR first, without its END
    std::vector<Part> components;
    qsizetype bodyBegin = 0;  // where the line after the calendar's BEGIN line begins
    qsizetype endLine = 0;    // where the calendar's END line begins
    qsizetype end = 0;        // and where it ends: what follows is the file's, not the calendar's
    // Every END line names the component its BEGIN line opened.
    bool namesMatch = true;
};
// Nullopt when the text is not one plain calendar.
std::optional<IcsOutline> outlineCalendar(const QByteArray& text);

// A calendar of many components cut into at least `parts` calendars of whole components, each with the calendar's
// own properties and every zone definition, to be read side by side: libical reads one file on one thread only, at
// about a second for 16 MiB. A large file is cut into more parts, of about 256 KiB, as long as the zone definitions
// repeated in them add no more than the file's own size. Empty when the text is not one plain calendar (or too
// small to be worth it).
std::vector<QByteArray> splitIntoCalendars(const QByteArray& text, int parts);

}  // namespace platform::vdir
