#pragma once

#include "imageimport/extraction/ExtractionRecords.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace imageimport {

// The time zones a line states for its times: by an offset from UTC, perhaps with the
// names of the zone's places ("(UTC-05:00) Eastern Time (US & Canada)", "GMT+05:30",
// "+0100"), or by an abbreviation right after a time ("10am EST", "15:00 CET"). A time
// stated in another zone is that moment, wherever the reader is. Stateless.
class StatedZones {
public:
    StatedZones() = delete;

    // A zone as the line writes it.
    struct Mention {
        TextRange range;
        // Minutes east of UTC; none for an abbreviation.
        std::optional<int> offset;
        // A mail client's "(UTC+01:00) Amsterdam, Berlin, …" names a zone by its places and
        // its standard offset, which its summer time is not.
        bool named = false;
        QString names;
        QString abbreviation;

        bool operator==(const Mention&) const = default;
    };

    // The offsets the line writes, the names after one in parentheses included: their
    // digits are no clock time and their names no title.
    static std::vector<Mention> offsets(const QString& text);
    // The abbreviations written right after one of `times` ("10am EST", "14:00 (UTC)").
    static std::vector<Mention> abbreviations(const QString& text, const std::vector<TimeHit>& times);

    // The zone a mention means, for a reader in `own` around `reference`: a place it
    // names whose offset is the one written (its summer time included), else the offset
    // itself; for an abbreviation that several zones use ("IST", "CST"), the reader's own
    // zone where it is one of them, else none.
    static StatedZone resolve(const Mention& mention, const core::TimeZone& own, core::Date reference);

    // Each time of the line in the zone written after it, else in the one before it.
    static void give(std::vector<TimeHit>& times, const std::vector<Mention>& mentions,
                     const std::vector<StatedZone>& zones);
    // Whether the line states its zone and nothing else that counts: a date perhaps, and
    // words such as "Time zone" ("(UTC+01:00) Amsterdam, Berlin, …"). Such a line speaks
    // for the times near it.
    static bool statesOnlyItsZone(const QString& text, const std::vector<Mention>& mentions,
                                  const std::vector<DateHit>& dates);
    // The times that state no zone of their own take that of the nearest such line within
    // two lines, the one above where two are as near (`zoneLines`: by line index).
    static void spread(std::vector<TimeHit>& times, const std::map<int, StatedZone>& zoneLines);
};

}  // namespace imageimport
