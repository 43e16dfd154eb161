#pragma once

#include "imageimport/extraction/DateScanner.h"
#include "imageimport/extraction/ExtractionRecords.h"
#include "quickadd/NLParser.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace platform {
class DataDetector;
}

namespace imageimport {

// The dates and times of one line: the written patterns first, then the quick-add
// parser over what they left, so that "tomorrow" or "at 7" still give a day or a time.
struct LineHits {
    std::vector<DateHit> dates;
    std::vector<TimeHit> times;
    // A service's opening hours ("Hotline Mon–Fri 8:00–18:00"): read, so that none of
    // their times is an event's and nothing else is read in them.
    std::vector<core::TextRange> openingHours;
    // Weekday ranges with their times that no service claims ("Sat - Sun 10am - 4pm"):
    // the event's own hours, whose times are among `times`; a picture without any
    // date gives a shop's hours so, and drops those times.
    std::vector<core::TextRange> weekdayRanges;
    // Time zones by their offset and names ("(UTC+01:00) Amsterdam, Berlin") or after a
    // time ("10am EST"): read, so that neither a time nor a title is taken from them.
    // The line's times are in the zone stated beside them.
    std::vector<core::TextRange> zones;
    // The zone of a line that states nothing else ("(UTC-05:00) Eastern Time (US &
    // Canada)" under an invitation's time): that of the times near it.
    std::optional<StatedZone> lineZone;
    // The line names a service or gives its hours: a table of hours may go on below.
    bool servesHours = false;
};

class LineScanner {
public:
    // `detector` may be null: there is then no date detector to fall back on.
    LineScanner(const ExtractionContext& context, const platform::DataDetector* detector);

    // Pattern hits first. The parser adds a worded day only to a line without a written
    // date, and a time only to a line without a pattern time. `underServiceHours`: the
    // line above named a service or gave its hours ("Opening hours", then a row per day).
    LineHits scan(const QString& line, int index, bool underServiceHours = false) const;

    // The last resort for days: what the date detector reads in the lines, when it reads
    // a word or a slash and a valid calendar day. Every hit counts as relative.
    std::vector<DateHit> detectorDates(const QStringList& lines) const;

private:
    // What the quick-add parser read where the patterns left the line blank.
    void addParsed(LineHits& hits, const quickadd::NLParser::Result& parsed, const QString& line, int index) const;

    ExtractionContext m_context;
    DateScanner m_dates;
    quickadd::NLParser m_parser;
    const platform::DataDetector* m_detector;
};

}  // namespace imageimport
