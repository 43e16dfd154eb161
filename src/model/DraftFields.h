#pragma once

#include "model/Drafts.h"
#include "platform/eventstore/PlatformTypes.h"

#include <QFlags>
#include <QString>

#include <functional>
#include <optional>

namespace model {

// The parts of an event a save or an undo writes one by one, each whole or not at all: the start, the end and
// whether it lasts all day go together. Every operation below goes through one table of them, so that each field
// is compared, copied, written and named alike everywhere.
enum class DraftField {
    title = 0x1,
    times = 0x2,
    location = 0x4,
    notes = 0x8,
    url = 0x10,
    calendar = 0x20,
    alerts = 0x40,
    repetition = 0x80,
};
Q_DECLARE_FLAGS(DraftFields, DraftField)
Q_DECLARE_OPERATORS_FOR_FLAGS(DraftFields)

// Every field of the table.
extern const DraftFields kAllDraftFields;

// The fields in which two drafts differ. A repetition of nullopt (leave it as it is) differs from every option.
DraftFields differingFields(const EventDraft& a, const EventDraft& b);
// `onto` with the fields as `from` has them.
EventDraft withFields(EventDraft onto, const EventDraft& from, DraftFields fields);

// Finds a calendar by its identifier, for a draft that moves an event.
using CalendarLookup = std::function<std::optional<platform::PlatformCalendar>(const QString& calendarIdentifier)>;
// Writes those fields of the draft onto the event. A calendar the lookup does not find leaves the event's; a
// repetition of nullopt leaves the event's rules; alerts only change when the draft's offsets differ from the
// event's, or when its choice took the place of a first alarm at a fixed date.
void writeFields(const EventDraft& draft, platform::PlatformEvent& event, DraftFields fields,
                 const CalendarLookup& calendarNamed);

// The fields in which two events differ, in what those fields hold of an event (the calendar by its identifier,
// the times with the zone, the place with its structured form).
DraftFields differingFields(const platform::PlatformEvent& a, const platform::PlatformEvent& b);
// `onto` with those fields as `from` has them.
void takeFields(platform::PlatformEvent& onto, const platform::PlatformEvent& from, DraftFields fields);

// The fields as the user is told of them, in the table's order: "the title", "the time and the location".
QString fieldNames(DraftFields fields);
// "a", "a and b", "a, b and c".
QString joinedNames(QStringList names);

}  // namespace model
