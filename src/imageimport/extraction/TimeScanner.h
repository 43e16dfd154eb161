#pragma once

#include "imageimport/extraction/ExtractionRecords.h"

#include <QSet>
#include <QString>

#include <vector>

namespace imageimport {

// Reads the clock times and time ranges of a line ("19:30-23:00", "7-9pm", "19h30",
// "noon"), each with the label written in front of it. Stateless.
class TimeScanner {
public:
    TimeScanner() = delete;

    // The times of one prepared line in the order they stand on it. Nothing may
    // overlap `excluding` (the line's dates), so no digit of a date becomes a time,
    // nor a zone's offset.
    static std::vector<TimeHit> scanTimes(const QString& text, int line, const std::vector<core::TextRange>& excluding);

    // The time zones the line names by their offset from UTC ("(UTC+01:00) Amsterdam,
    // Berlin", "GMT-05:00", "UTC+1", "+0100"): the offset, and after an offset in
    // parentheses the zone's names, which are no title either.
    static std::vector<core::TextRange> zones(const QString& text);

    // The text with each l, I and | read as the 1 it stands for inside a word shaped
    // like a time ("lpm", "1lam", "2l:00", "I:30 PM", "|2:30"), and nowhere else. Each
    // character stays where it was, so ranges found in the result hold in the text.
    static QString withOnesInTimes(const QString& text);

    // Where the line gives a weekday range with its time ranges ("Hotline Mon–Fri
    // 8:00–18:00", "Monday to Friday, 9am - 5pm", "Mo–Fr 08:00–20:00, Sa 09:00–14:00"):
    // a service's opening hours where a service is named, else perhaps an event's own
    // days and hours ("Sat - Sun 10am - 4pm" under the fair's date).
    static std::vector<core::TextRange> openingHours(const QString& text);
    // The line's weekday ranges with their times and a row of a table of hours at its
    // start ("Sat 7:00 - 13:00"): what a line under a heading of opening hours gives.
    static std::vector<core::TextRange> hoursRows(const QString& text);
    // Whether the line names a service whose hours it gives ("Hotline", "Call us",
    // "Lines open", "office hours", "Öffnungszeiten").
    static bool namesAService(const QString& text);

    // Labels of times that come before the main event ("Doors", "Boarding" ...).
    static const QSet<QString>& secondaryLabels();
    // Labels of times that end the event ("Ends", "Arrives").
    static const QSet<QString>& endLabels();
};

}  // namespace imageimport
