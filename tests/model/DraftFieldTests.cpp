// The fields a save or an undo writes one by one: each field is told apart, copied and named alone, on drafts and
// on events alike, and the repetition is one of them.

#include "model/CalendarStoreError.h"
#include "model/DraftFields.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using model::DraftField;
using model::DraftFields;
using model::EventDraft;
using platform::PlatformEvent;

// Pairs a field with a change that touches only that field, so each test can check that the field
// functions see it alone.
struct DraftChange {
    DraftField field;
    std::function<void(EventDraft&)> change;
};

// One change per field; each touches that field alone.
std::vector<DraftChange> draftChanges() {
    // times is changed through isAllDay, calendar through calendarID, alerts through alarmOffsets
    // and repetition through recurrence; one entry for each field.
    return {
        {DraftField::title, [](EventDraft& d) { d.title = QStringLiteral("Retro"); }},
        {DraftField::times, [](EventDraft& d) { d.isAllDay = true; }},
        {DraftField::location, [](EventDraft& d) { d.location = QStringLiteral("Room 7"); }},
        {DraftField::notes, [](EventDraft& d) { d.notes = QStringLiteral("Agenda"); }},
        {DraftField::url, [](EventDraft& d) { d.url = QUrl(QStringLiteral("https://meet.example/x")); }},
        {DraftField::calendar, [](EventDraft& d) { d.calendarID = QStringLiteral("home"); }},
        {DraftField::alerts, [](EventDraft& d) { d.alarmOffsets = {-900}; }},
        {DraftField::repetition, [](EventDraft& d) { d.recurrence = model::RecurrenceOption::daily; }},
    };
}

// The same pairing on the platform event, whose members hold these fields differently from a
// draft.
struct EventChange {
    DraftField field;
    std::function<void(PlatformEvent&)> change;
};

// On the event, times is exercised through the time zone, location through the structured
// location, and repetition through a rule built from the daily option.
std::vector<EventChange> eventChanges() {
    return {
        {DraftField::title, [](PlatformEvent& e) { e.title = QStringLiteral("Retro"); }},
        {DraftField::times, [](PlatformEvent& e) { e.timeZone = core::TimeZone::utc(); }},
        {DraftField::location,
         [](PlatformEvent& e) { e.structuredLocation = platform::PlatformStructuredLocation{QStringLiteral("Hall")}; }},
        {DraftField::notes, [](PlatformEvent& e) { e.notes = QStringLiteral("Agenda"); }},
        {DraftField::url, [](PlatformEvent& e) { e.url = QUrl(QStringLiteral("https://meet.example/x")); }},
        {DraftField::calendar,
         [](PlatformEvent& e) {
             e.calendar = platform::PlatformCalendar{.calendarIdentifier = QStringLiteral("home")};
         }},
        {DraftField::alerts,
         [](PlatformEvent& e) {
             e.alarms = {platform::PlatformAlarm{-900, std::nullopt}};
         }},
        {DraftField::repetition,
         [](PlatformEvent& e) { e.recurrenceRules = {*model::recurrenceRule(model::RecurrenceOption::daily)}; }},
    };
}

// A base draft with a calendar set, so that the change to home is a real difference.
EventDraft review() {
    EventDraft draft(QStringLiteral("Review"), core::Date(1'773'000'000));
    draft.calendarID = QStringLiteral("work");
    return draft;
}

// Same title, start and calendar as review(); the end is 1'773'003'600 − 1'773'000'000 = 3600 s
// after the start.
PlatformEvent reviewEvent() {
    PlatformEvent event;
    event.title = QStringLiteral("Review");
    event.startDate = core::Date(1'773'000'000);
    event.endDate = core::Date(1'773'003'600);
    event.calendar = platform::PlatformCalendar{.calendarIdentifier = QStringLiteral("work")};
    return event;
}

TEST(DraftFields, EachFieldOfADraftIsToldApartAndCopiedAlone) {
    DraftFields seen;
    for (const DraftChange& c : draftChanges()) {
        const EventDraft before = review();
        EventDraft after = before;
        c.change(after);
        // differingFields must report exactly the one field changed, no more and no fewer.
        EXPECT_EQ(model::differingFields(before, after), DraftFields(c.field))
            << model::fieldNames(c.field).toStdString();
        // Taking just that field from after gives after, and taking every other field gives
        // before, so no field's copy reaches into another.
        EXPECT_EQ(model::withFields(before, after, c.field), after);
        EXPECT_EQ(model::withFields(before, after, model::kAllDraftFields & ~DraftFields(c.field)), before);
        seen |= c.field;
    }
    // The union of all fields seen must equal kAllDraftFields, so a field added without a case
    // here makes this fail.
    EXPECT_EQ(seen, model::kAllDraftFields) << "every field has a case here";
}

TEST(DraftFields, EachFieldOfAnEventIsToldApartAndCopiedAlone) {
    for (const EventChange& c : eventChanges()) {
        const PlatformEvent before = reviewEvent();
        PlatformEvent after = before;
        c.change(after);
        EXPECT_EQ(model::differingFields(before, after), DraftFields(c.field))
            << model::fieldNames(c.field).toStdString();
        // takeFields writes into its first argument in place, so taken is reset to before between
        // the two checks.
        PlatformEvent taken = before;
        model::takeFields(taken, after, c.field);
        EXPECT_EQ(taken, after);
        taken = before;
        model::takeFields(taken, after, model::kAllDraftFields & ~DraftFields(c.field));
        EXPECT_EQ(taken, before);
    }
}

TEST(DraftFields, WritingADraftChangesOnlyTheFieldsNamed) {
    // Knows only the home calendar; writeFields uses it to turn the draft's calendar id into a
    // platform calendar.
    const auto calendars = [](const QString& id) -> std::optional<platform::PlatformCalendar> {
        if (id == QStringLiteral("home"))
            return platform::PlatformCalendar{.calendarIdentifier = id, .title = QStringLiteral("Home")};
        return std::nullopt;
    };
    for (const DraftChange& c : draftChanges()) {
        EventDraft draft = review();
        c.change(draft);
        PlatformEvent event = reviewEvent();
        model::writeFields(draft, event, c.field, calendars);
        // Writing one field changes that field of the event and leaves all others equal to a fresh
        // reviewEvent.
        EXPECT_EQ(model::differingFields(reviewEvent(), event), DraftFields(c.field))
            << model::fieldNames(c.field).toStdString();
        PlatformEvent untouched = reviewEvent();
        // Writing every other field leaves the event as it was, since those fields of the draft
        // still match the event.
        model::writeFields(draft, untouched, model::kAllDraftFields & ~DraftFields(c.field), calendars);
        EXPECT_EQ(untouched, reviewEvent()) << model::fieldNames(c.field).toStdString();
    }
    // Without a repetition in the draft the rules stay, named or not.
    PlatformEvent series = reviewEvent();
    // The event gets a weekly rule while review() sets no recurrence; the written event must keep
    // that one rule even with every field named.
    series.recurrenceRules = {*model::recurrenceRule(model::RecurrenceOption::weekly)};
    model::writeFields(review(), series, model::kAllDraftFields, calendars);
    EXPECT_EQ(series.recurrenceRules.size(), 1);
}

// The editor's alert row shows the first alarm; a choice made there (the draft no longer names a fixed date)
// replaces that alarm whatever its kind and leads from then on, and the other alarms at a fixed date stay.
TEST(DraftFields, AnAlertChosenReplacesTheAlarmTheRowShowedAndKeepsTheOthersAtAFixedDate) {
    using platform::PlatformAlarm;
    const core::Date at(1'772'990'000);
    const PlatformAlarm fixed{0, at};
    struct Case {
        std::vector<PlatformAlarm> alarms;
        std::vector<double> offsets;
        std::optional<core::Date> fixedAlert;
        std::vector<PlatformAlarm> expected;
    };
    // Each case lists the alarms before, the draft's offsets and fixedAlert, then the alarms
    // expected. With no fixedAlert a chosen offset replaces the first alarm even when it was
    // fixed, and offset 0 does so too; with fixedAlert set the fixed first alarm stays and the
    // offset takes the place of the next one. An empty offset list removes every alarm, the fixed
    // ones included.
    const std::vector<Case> cases{
        {{fixed}, {-1800}, std::nullopt, {PlatformAlarm{-1800, std::nullopt}}},
        {{fixed}, {0}, std::nullopt, {PlatformAlarm{0, std::nullopt}}},
        {{fixed}, {0}, at, {fixed}},
        {{PlatformAlarm{-900, std::nullopt}, fixed},
         {-1800},
         std::nullopt,
         {PlatformAlarm{-1800, std::nullopt}, fixed}},
        {{fixed, PlatformAlarm{-600, std::nullopt}}, {-300}, at, {fixed, PlatformAlarm{-300, std::nullopt}}},
        {{fixed, PlatformAlarm{-600, std::nullopt}}, {}, std::nullopt, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EventDraft draft = review();
        draft.alarmOffsets = cases[i].offsets;
        draft.fixedAlert = cases[i].fixedAlert;
        PlatformEvent event = reviewEvent();
        event.alarms = cases[i].alarms;
        // An empty calendar resolver is enough when only alerts are written.
        model::writeFields(draft, event, DraftField::alerts, {});
        EXPECT_EQ(event.alarms, cases[i].expected);
    }
}

TEST(DraftFields, AConflictNamesEachFieldInTheTablesOrder) {
    EXPECT_EQ(model::EditConflictError(DraftField::repetition, review()).errorDescription(),
              QStringLiteral("Another program changed the repetition of this event while you edited it. Save again to "
                             "keep yours."));
    // fieldNames orders the names by the field table, not by how the flags were combined, and
    // joins the last two with "and".
    EXPECT_EQ(model::fieldNames(DraftField::alerts | DraftField::title | DraftField::location),
              QStringLiteral("the title, the location and the alert"));
}

}  // namespace
