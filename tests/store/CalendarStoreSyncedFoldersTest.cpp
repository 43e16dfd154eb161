// The store over folders as sync tools and other calendar programs lay them out, while those programs write into
// them: nothing they wrote is dropped without the user being told, and nothing the user did is silently undone.

#include "../platform/eventstore/vdir/VdirFixture.h"
#include "EventLoop.h"
#include "StoreTestSupport.h"
#include "core/Clock.h"
#include "model/CalendarStoreError.h"
#include "platform/eventstore/vdir/IcsItemCut.h"
#include "platform/eventstore/vdir/VdirEventStore.h"
#include "platform/privacy/FakePrivacy.h"
#include "store/CalendarStore.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QScopeGuard>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace storetest;
using model::EditSpan;
using model::EventDraft;
using store::CalendarStore;
using vdirtest::ics;
using namespace Qt::Literals::StringLiterals;

namespace {

class SyncedFolders : public ::testing::Test {
protected:
    core::ScopedTestClock clock{local(2026, 3, 10, 9, 0)};
    vdirtest::TempVdir vdir;
    const QString root = vdir.root;
    platform::FakePrivacy privacy;
    std::unique_ptr<platform::vdir::VdirEventStore> ek;
    std::unique_ptr<CalendarStore> store;

    void SetUp() override {
        // A CalDAV account as vdirsyncer lays it out: account and collection folders, the collection's name and
        // colour, items named after the server's addresses for them.
        write(u"caldav/work/displayname"_s, "Work");
        write(u"caldav/work/color"_s, "#3a87ad");
        write(u"caldav/work/0c4f2b1d.ics"_s,
              ics({u"BEGIN:VEVENT"_s, u"UID:0c4f2b1d@example.com"_s, u"SUMMARY:Standup"_s,
                   u"DTSTART;TZID=Europe/Berlin:20260303T100000"_s, u"DTEND;TZID=Europe/Berlin:20260303T101500"_s,
                   u"RRULE:FREQ=WEEKLY;COUNT=8"_s, u"END:VEVENT"_s}));
        // A calendar of khal's own: a folder of items named after their UIDs, and nothing else.
        write(u"personal/dentist-77.ics"_s,
              ics({u"BEGIN:VEVENT"_s, u"UID:dentist-77"_s, u"SUMMARY:Dentist"_s, u"DTSTART:20260316T080000Z"_s,
                   u"DTEND:20260316T090000Z"_s, u"END:VEVENT"_s}));
        open();
    }

    void open() {
        store.reset();
        ek = std::make_unique<platform::vdir::VdirEventStore>(privacy, root);
        store = std::make_unique<CalendarStore>(*ek);
    }

    void write(const QString& relative, const QByteArray& content) { vdir.write(relative, content); }

    void syncWrite(const QString& relative, const QByteArray& content) { vdir.syncWrite(relative, content); }

    // Until the store, reloading as its folder watch makes it, shows what `shown` looks for.
    bool showsSoon(const std::function<bool()>& shown) {
        return testsupport::waitUntil([&] {
            store->reload();
            return shown();
        });
    }

    // Changes the one event of that title as the editor saves it, from what it shows now.
    void edit(const QString& title, const std::function<void(EventDraft&)>& change) {
        const model::ODEvent event = named(title).front();
        const EventDraft read = EventDraft::fromEvent(event);
        EventDraft edited = read;
        change(edited);
        store->update(event.id, edited, EditSpan::thisEvent, read);
    }

    std::vector<model::ODEvent> named(const QString& title) const {
        std::vector<model::ODEvent> found;
        for (const auto& e : store->events())
            if (e.title == title)
                found.push_back(e);
        return found;
    }

    // Every file under the root with its bytes.
    QMap<QString, QByteArray> files() const { return vdirtest::filesUnder(root); }
    QByteArray file(const QString& relative) const { return files().value(relative); }
};

QByteArray retroFile(const QStringList& more = {}) {
    return ics(QStringList{u"BEGIN:VEVENT"_s, u"UID:retro-5e1d@example.com"_s, u"SUMMARY:Retro"_s,
                           u"DTSTART:20260312T150000Z"_s, u"DTEND:20260312T160000Z"_s}
               << more << u"END:VEVENT"_s);
}

// --- The repetition -------------------------------------------------------------------------------

TEST_F(SyncedFolders, ARepetitionChangedElsewhereWhileTheUserChangedItIsAConflict) {
    for (const QString& folder : {u"caldav/work"_s, u"personal"_s}) {
        const QString path = folder + u"/a81c0e.ics"_s;
        syncWrite(path, retroFile());
        ASSERT_TRUE(showsSoon([&] { return named(u"Retro"_s).size() == 1; })) << folder.toStdString();
        const model::ODEvent retro = named(u"Retro"_s).front();
        EventDraft basis = EventDraft::fromEvent(retro);
        basis.recurrence = retro.recurrence;

        syncWrite(path, retroFile({u"RRULE:FREQ=DAILY;COUNT=5"_s}));
        ASSERT_TRUE(showsSoon([&] { return named(u"Retro"_s).size() == 5; }));
        EventDraft weekly = EventDraft::fromEvent(retro);
        weekly.recurrence = model::RecurrenceOption::weekly;
        const auto onDisk = files();
        const size_t undoable = store->undoStack().size();
        EXPECT_EQ(errorText([&] { store->update(retro.id, weekly, EditSpan::futureEvents, basis); }),
                  u"Another program changed the repetition of this event while you edited it. Save again to keep "
                  "yours."_s);
        EXPECT_EQ(files(), onDisk);
        EXPECT_EQ(store->undoStack().size(), undoable);

        // Told, the user saves again, over what the other program wrote.
        basis.recurrence = model::RecurrenceOption::daily;
        store->update(retro.id, weekly, EditSpan::futureEvents, basis);
        EXPECT_TRUE(file(path).contains("RRULE:FREQ=WEEKLY")) << file(path).toStdString();
        EXPECT_FALSE(file(path).contains("COUNT=5"));

        // A repetition the user left alone stays as the other program wrote it.
        syncWrite(path, retroFile({u"RRULE:FREQ=DAILY;COUNT=5"_s}));
        ASSERT_TRUE(showsSoon([&] { return named(u"Retro"_s).size() == 5; }));
        EventDraft renamed = EventDraft::fromEvent(named(u"Retro"_s).front());
        EventDraft read = renamed;
        read.recurrence = model::RecurrenceOption::weekly;  // as the user saw it before the sync
        renamed.title = u"Retrospective"_s;
        store->update(named(u"Retro"_s).front().id, renamed, EditSpan::futureEvents, read);
        EXPECT_TRUE(file(path).contains("RRULE:FREQ=DAILY;COUNT=5")) << file(path).toStdString();
        EXPECT_EQ(named(u"Retrospective"_s).size(), 5u);

        QFile::remove(vdir.path(path));
        ASSERT_TRUE(showsSoon([&] { return named(u"Retrospective"_s).empty(); }));
    }
}

// --- Alarms ---------------------------------------------------------------------------------------

// As a CalDAV server hands out an event with an alarm at a fixed date, a sound alarm before it, and the silent
// placeholder some clients keep so that no default alarm is added.
QByteArray boardFile(const QString& summary = u"Board meeting"_s) {
    return ics({u"BEGIN:VEVENT"_s,
                u"UID:board-b3e9@example.com"_s,
                u"SUMMARY:"_s + summary,
                u"DTSTART:20260312T130000Z"_s,
                u"DTEND:20260312T140000Z"_s,
                u"BEGIN:VALARM"_s,
                u"X-WR-ALARMUID:7C1A0F7E-1B4D"_s,
                u"UID:7C1A0F7E-1B4D"_s,
                u"ACTION:DISPLAY"_s,
                u"DESCRIPTION:Print the slides"_s,
                u"TRIGGER;VALUE=DATE-TIME:20260311T170000Z"_s,
                u"END:VALARM"_s,
                u"BEGIN:VALARM"_s,
                u"ACTION:AUDIO"_s,
                u"ATTACH;VALUE=URI:Chord"_s,
                u"TRIGGER:-PT10M"_s,
                u"END:VALARM"_s,
                u"BEGIN:VALARM"_s,
                u"ACTION:NONE"_s,
                u"TRIGGER;VALUE=DATE-TIME:19760401T005545Z"_s,
                u"END:VALARM"_s,
                u"END:VEVENT"_s});
}

TEST_F(SyncedFolders, ChoosingAnotherAlertKeepsEveryAlarmItDoesNotStandFor) {
    const QByteArray fixedAlarm =
        "BEGIN:VALARM\r\nX-WR-ALARMUID:7C1A0F7E-1B4D\r\nUID:7C1A0F7E-1B4D\r\nACTION:DISPLAY\r\n"
        "DESCRIPTION:Print the slides\r\nTRIGGER;VALUE=DATE-TIME:20260311T170000Z\r\n"
        "END:VALARM\r\n";
    const QByteArray placeholder =
        "BEGIN:VALARM\r\nACTION:NONE\r\nTRIGGER;VALUE=DATE-TIME:19760401T005545Z\r\n"
        "END:VALARM\r\n";
    for (const QString& path : {u"caldav/work/3f9a22c1.ics"_s, u"personal/board-b3e9.ics"_s}) {
        syncWrite(path, boardFile());
        ASSERT_TRUE(showsSoon([&] { return named(u"Board meeting"_s).size() == 1; })) << path.toStdString();
        const model::ODEvent board = named(u"Board meeting"_s).front();
        ASSERT_EQ(board.alarmOffsets, (std::vector<double>{0, -600}));
        const EventDraft read = EventDraft::fromEvent(board);
        EventDraft earlier = read;
        earlier.alarmOffsets = {-900};
        store->update(board.id, earlier, EditSpan::thisEvent, read);
        const QByteArray written = file(path);
        EXPECT_TRUE(written.contains(fixedAlarm)) << written.toStdString();
        EXPECT_TRUE(written.contains(placeholder));
        EXPECT_TRUE(written.contains("TRIGGER:-PT15M"));
        EXPECT_FALSE(written.contains("TRIGGER:-PT10M")) << "the alert chosen in its place goes";
        ASSERT_TRUE(showsSoon([&] { return named(u"Board meeting"_s).front().alarmOffsets.size() == 2; }));
        EXPECT_EQ(named(u"Board meeting"_s).front().alarmOffsets, (std::vector<double>{0, -900}));

        // No alert at all takes every alarm the alert row stands for; the silent placeholder was never one.
        const EventDraft reread = EventDraft::fromEvent(named(u"Board meeting"_s).front());
        EventDraft silent = reread;
        silent.alarmOffsets = {};
        store->update(board.id, silent, EditSpan::thisEvent, reread);
        EXPECT_FALSE(file(path).contains("Print the slides"));
        EXPECT_TRUE(file(path).contains(placeholder));

        QFile::remove(vdir.path(path));
        ASSERT_TRUE(showsSoon([&] { return named(u"Board meeting"_s).empty(); }));
    }
}

// --- An event moved by another program -------------------------------------------------------------

TEST_F(SyncedFolders, AnEventASyncRescheduledIsStillSavedAndDeletedByTheIdItWasOpenedWith) {
    for (const QString& path : {u"caldav/work/a81c0e.ics"_s, u"personal/retro-5e1d@example.com.ics"_s}) {
        syncWrite(path, retroFile());
        ASSERT_TRUE(showsSoon([&] { return named(u"Retro"_s).size() == 1; })) << path.toStdString();
        const model::ODEvent opened = named(u"Retro"_s).front();
        const EventDraft read = EventDraft::fromEvent(opened);

        // The reschedule arrives while the editor is open.
        syncWrite(path, ics({u"BEGIN:VEVENT"_s, u"UID:retro-5e1d@example.com"_s, u"SUMMARY:Retro"_s,
                             u"DTSTART:20260313T090000Z"_s, u"DTEND:20260313T100000Z"_s, u"SEQUENCE:1"_s,
                             u"END:VEVENT"_s}));
        ASSERT_TRUE(showsSoon([&] { return named(u"Retro"_s).front().start == vdirtest::utc(2026, 3, 13, 9); }));
        EventDraft renamed = read;
        renamed.title = u"Sprint retro"_s;
        store->update(opened.id, renamed, EditSpan::thisEvent, read);
        ASSERT_EQ(named(u"Sprint retro"_s).size(), 1u);
        EXPECT_EQ(named(u"Sprint retro"_s).front().start, vdirtest::utc(2026, 3, 13, 9)) << "the other program's time";
        EXPECT_TRUE(file(path).contains("DTSTART:20260313T090000Z"));

        // The user moved it too: that is a conflict, not a missing event.
        EventDraft later = read;
        later.start = vdirtest::utc(2026, 3, 12, 17);
        later.end = vdirtest::utc(2026, 3, 12, 18);
        EXPECT_EQ(errorText([&] { store->update(opened.id, later, EditSpan::thisEvent, read); }),
                  u"Another program changed the time of this event while you edited it. Save again to keep yours."_s);

        store->deleteEvent(opened.id, EditSpan::thisEvent);
        EXPECT_TRUE(named(u"Sprint retro"_s).empty());
        EXPECT_FALSE(files().contains(path));
    }
}

TEST_F(SyncedFolders, AnOccurrenceASyncMovedIsFoundByItsRecurrenceId) {
    const QString path = u"caldav/work/0c4f2b1d.ics"_s;
    const model::ODEvent third = named(u"Standup"_s)[2];
    const EventDraft read = EventDraft::fromEvent(third);
    syncWrite(path, ics({u"BEGIN:VEVENT"_s, u"UID:0c4f2b1d@example.com"_s, u"SUMMARY:Standup"_s,
                         u"DTSTART;TZID=Europe/Berlin:20260303T100000"_s, u"DTEND;TZID=Europe/Berlin:20260303T101500"_s,
                         u"RRULE:FREQ=WEEKLY;COUNT=8"_s, u"END:VEVENT"_s, u"BEGIN:VEVENT"_s,
                         u"UID:0c4f2b1d@example.com"_s, u"RECURRENCE-ID;TZID=Europe/Berlin:20260317T100000"_s,
                         u"SUMMARY:Standup"_s, u"DTSTART;TZID=Europe/Berlin:20260318T110000"_s,
                         u"DTEND;TZID=Europe/Berlin:20260318T111500"_s, u"END:VEVENT"_s}));
    ASSERT_TRUE(showsSoon([&] { return named(u"Standup"_s)[2].start == local(2026, 3, 18, 11); }));
    EventDraft renamed = read;
    renamed.title = u"Standup in the garden"_s;
    store->update(third.id, renamed, EditSpan::thisEvent, read);
    ASSERT_EQ(named(u"Standup in the garden"_s).size(), 1u);
    EXPECT_EQ(named(u"Standup in the garden"_s).front().start, local(2026, 3, 18, 11));
    EXPECT_EQ(named(u"Standup"_s).size(), 7u);
}

// A series another program moved whole (another start, the same rules) moved every occurrence by as much: a save or a
// delete of one the user chose before lands where that one went, across midnight too, not on another of its day.
TEST_F(SyncedFolders, AnOccurrenceOfASeriesASyncMovedWholeIsFollowedByAsMuch) {
    const QString path = u"caldav/work/0c4f2b1d.ics"_s;
    const model::ODEvent third = named(u"Standup"_s)[2];
    const model::ODEvent fifth = named(u"Standup"_s)[4];
    const EventDraft read = EventDraft::fromEvent(third);
    // The series starts an hour earlier now, every occurrence with it.
    syncWrite(path, ics({u"BEGIN:VEVENT"_s, u"UID:0c4f2b1d@example.com"_s, u"SUMMARY:Standup"_s,
                         u"DTSTART;TZID=Europe/Berlin:20260303T090000"_s, u"DTEND;TZID=Europe/Berlin:20260303T091500"_s,
                         u"RRULE:FREQ=WEEKLY;COUNT=8"_s, u"SEQUENCE:1"_s, u"END:VEVENT"_s}));
    ASSERT_TRUE(showsSoon([&] { return named(u"Standup"_s)[2].start == local(2026, 3, 17, 9); }));

    EventDraft renamed = read;
    renamed.title = u"Standup in the garden"_s;
    store->update(third.id, renamed, EditSpan::thisEvent, read);
    ASSERT_EQ(named(u"Standup in the garden"_s).size(), 1u);
    EXPECT_EQ(named(u"Standup in the garden"_s).front().start, local(2026, 3, 17, 9)) << "the other program's time";
    EXPECT_EQ(named(u"Standup"_s).size(), 7u);

    store->deleteEvent(fifth.id, EditSpan::thisEvent);
    EXPECT_EQ(named(u"Standup"_s).size(), 6u);
    for (const model::ODEvent& standup : named(u"Standup"_s))
        EXPECT_NE(standup.start, local(2026, 3, 31, 9));

    // Nightly at two, moved eight hours earlier: each occurrence is on the evening before now.
    const QString nightly = u"personal/nightly-4.ics"_s;
    const auto nightlyFile = [](const QString& start, const QString& end) {
        return ics({u"BEGIN:VEVENT"_s, u"UID:nightly-4"_s, u"SUMMARY:Backup"_s,
                    u"DTSTART;TZID=Europe/Berlin:"_s + start, u"DTEND;TZID=Europe/Berlin:"_s + end,
                    u"RRULE:FREQ=DAILY;COUNT=10"_s, u"END:VEVENT"_s});
    };
    syncWrite(nightly, nightlyFile(u"20260309T020000"_s, u"20260309T030000"_s));
    ASSERT_TRUE(showsSoon([&] { return named(u"Backup"_s).size() == 10; }));
    const auto onDay = [&](int day) {
        const auto all = named(u"Backup"_s);
        return *std::find_if(all.begin(), all.end(), [&](const auto& e) { return e.start == local(2026, 3, day, 2); });
    };
    const model::ODEvent wednesday = onDay(11);
    const model::ODEvent thursday = onDay(12);
    syncWrite(nightly, nightlyFile(u"20260308T180000"_s, u"20260308T190000"_s));
    ASSERT_TRUE(showsSoon([&] { return named(u"Backup"_s).front().start == local(2026, 3, 8, 18); }));
    const EventDraft wednesdayRead = EventDraft::fromEvent(wednesday);
    EventDraft checked = wednesdayRead;
    checked.title = u"Backup, checked"_s;
    store->update(wednesday.id, checked, EditSpan::thisEvent, wednesdayRead);
    ASSERT_EQ(named(u"Backup, checked"_s).size(), 1u);
    EXPECT_EQ(named(u"Backup, checked"_s).front().start, local(2026, 3, 10, 18));
    store->deleteEvent(thursday.id, EditSpan::thisEvent);
    EXPECT_EQ(named(u"Backup"_s).size(), 8u);
    for (const model::ODEvent& backup : named(u"Backup"_s))
        EXPECT_NE(backup.start, local(2026, 3, 11, 18));
}

// An occurrence gone otherwise than with its whole series (another program took it out, changed the repetition, or
// moved the series onto a moment taken out) is no longer there: a save or a delete of it changes nothing, and says so,
// whichever occurrence of its day is left.
TEST_F(SyncedFolders, AnOccurrenceGoneOtherwiseThanWithItsWholeSeriesIsNoLongerThere) {
    const QString path = u"personal/twice-daily.ics"_s;
    const auto medicine = [](const QString& at, const QStringList& more) {
        return ics(QStringList{u"BEGIN:VEVENT"_s, u"UID:twice-daily"_s, u"SUMMARY:Medicine"_s,
                               u"DTSTART;TZID=Europe/Berlin:20260311T"_s + at + u"00"_s,
                               u"DTEND;TZID=Europe/Berlin:20260311T"_s + at.left(2) + u"1500"_s}
                   << more << u"END:VEVENT"_s);
    };
    const QString twice = u"RRULE:FREQ=DAILY;BYHOUR=8,20;COUNT=10"_s;
    const QString daily = u"RRULE:FREQ=DAILY;COUNT=10"_s;
    const struct {
        const char* what;
        QString rule;  // before
        QString at;    // since
        QStringList more;
    } cases[] = {
        {"taken out", twice, u"0800"_s, {twice, u"EXDATE;TZID=Europe/Berlin:20260312T080000"_s}},
        {"the repetition changed", twice, u"0800"_s, {u"RRULE:FREQ=DAILY;BYHOUR=9,20;COUNT=10"_s}},
        {"moved with the repetition changed", daily, u"0700"_s, {u"RRULE:FREQ=DAILY;COUNT=12"_s}},
        {"moved onto a moment taken out", daily, u"0900"_s, {daily, u"EXDATE;TZID=Europe/Berlin:20260312T090000"_s}},
    };
    for (const auto& [what, rule, at, more] : cases) {
        SCOPED_TRACE(what);
        syncWrite(path, medicine(u"0800"_s, {rule}));
        ASSERT_TRUE(showsSoon([&] { return named(u"Medicine"_s).size() == 10; }));
        const auto all = named(u"Medicine"_s);
        const model::ODEvent thursdayMorning =
            *std::find_if(all.begin(), all.end(), [](const auto& e) { return e.start == local(2026, 3, 12, 8); });
        syncWrite(path, medicine(at, more));
        ASSERT_TRUE(showsSoon([&] {
            const auto now = named(u"Medicine"_s);
            return std::none_of(now.begin(), now.end(), [](const auto& e) { return e.start == local(2026, 3, 12, 8); });
        }));
        const auto onDisk = files();
        const size_t undoable = store->undoStack().size();
        const EventDraft read = EventDraft::fromEvent(thursdayMorning);
        EventDraft renamed = read;
        renamed.title = u"Medicine, taken"_s;
        EXPECT_EQ(errorText([&] { store->update(thursdayMorning.id, renamed, EditSpan::thisEvent, read); }),
                  u"That event no longer exists."_s);
        EXPECT_EQ(errorText([&] { store->deleteEvent(thursdayMorning.id, EditSpan::thisEvent); }),
                  u"That event no longer exists."_s);
        EXPECT_EQ(files(), onDisk);
        EXPECT_EQ(store->undoStack().size(), undoable);
    }
}

// --- Undo -----------------------------------------------------------------------------------------

QByteArray weeklyFile(const QString& uid, const QString& summary) {
    return ics({u"BEGIN:VEVENT"_s, u"UID:"_s + uid, u"SUMMARY:"_s + summary,
                u"DTSTART;TZID=Europe/Berlin:20260304T090000"_s, u"DTEND;TZID=Europe/Berlin:20260304T093000"_s,
                u"RRULE:FREQ=WEEKLY;COUNT=6"_s, u"END:VEVENT"_s});
}

TEST_F(SyncedFolders, UndoingADeleteOfLaterOccurrencesBringsThemBackUnderWhatASyncWroteSince) {
    for (const QString& path : {u"caldav/work/7be2d95f.ics"_s, u"personal/planning-31.ics"_s}) {
        syncWrite(path, weeklyFile(u"planning-31"_s, u"Planning"_s));
        ASSERT_TRUE(showsSoon([&] { return named(u"Planning"_s).size() == 6; })) << path.toStdString();
        store->deleteEvent(named(u"Planning"_s)[3].id, EditSpan::futureEvents);
        ASSERT_EQ(named(u"Planning"_s).size(), 3u);

        // The server's copy of what the app wrote comes back with a new title, a place and an alarm: none of them
        // the delete's, they stay on every occurrence the undo brings back.
        QByteArray synced = file(path);
        synced.replace("SUMMARY:Planning", "SUMMARY:Planning in room 2\r\nLOCATION:Room 2");
        synced.replace("END:VEVENT",
                       "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Planning\r\nTRIGGER:-PT5M\r\n"
                       "END:VALARM\r\nEND:VEVENT");
        syncWrite(path, synced);
        ASSERT_TRUE(showsSoon([&] { return named(u"Planning in room 2"_s).size() == 3; }));
        EXPECT_EQ(store->undo(), std::nullopt);
        ASSERT_EQ(named(u"Planning in room 2"_s).size(), 6u);
        EXPECT_EQ(named(u"Planning in room 2"_s).back().location, u"Room 2"_s);
        EXPECT_TRUE(file(path).contains("TRIGGER:-PT5M\r\n"));
        EXPECT_TRUE(file(path).contains("RRULE:FREQ=WEEKLY;COUNT=6\r\n"));
        QFile::remove(vdir.path(path));
        ASSERT_TRUE(showsSoon([&] { return named(u"Planning in room 2"_s).empty(); }));

        // A sync that wrote the file again with nothing of the event changed (a server's own line added) leaves
        // the undo its occurrences to lay back.
        syncWrite(path, weeklyFile(u"planning-31"_s, u"Planning"_s));
        ASSERT_TRUE(showsSoon([&] { return named(u"Planning"_s).size() == 6; }));
        store->deleteEvent(named(u"Planning"_s)[3].id, EditSpan::futureEvents);
        synced = file(path);
        synced.replace("END:VEVENT", "X-SERVER-SCHEDULE-TAG:7\r\nEND:VEVENT");
        syncWrite(path, synced);
        store->undo();
        EXPECT_EQ(named(u"Planning"_s).size(), 6u);
        EXPECT_TRUE(file(path).contains("X-SERVER-SCHEDULE-TAG:7\r\n"));

        QFile::remove(vdir.path(path));
        ASSERT_TRUE(showsSoon([&] { return named(u"Planning"_s).empty(); }));
    }
}

TEST_F(SyncedFolders, UndoingAnEditLeavesAFieldASyncChangedAgainAndSaysWhich) {
    for (const QString& path : {u"caldav/work/a81c0e.ics"_s, u"personal/retro-5e1d@example.com.ics"_s}) {
        syncWrite(path, retroFile({u"LOCATION:Board room"_s}));
        ASSERT_TRUE(showsSoon([&] { return named(u"Retro"_s).size() == 1; })) << path.toStdString();
        const model::ODEvent retro = named(u"Retro"_s).front();
        const EventDraft read = EventDraft::fromEvent(retro);
        EventDraft edited = read;
        edited.title = u"Sprint retro"_s;
        edited.location = u"Room 1"_s;
        edited.notes = u"Bring the board"_s;
        store->update(retro.id, edited, EditSpan::thisEvent, read);

        // A sync brings another room; the title and the notes stay as the edit left them.
        syncWrite(path, ics({u"BEGIN:VEVENT"_s, u"UID:retro-5e1d@example.com"_s, u"SUMMARY:Sprint retro"_s,
                             u"LOCATION:Room 7"_s, u"DESCRIPTION:Bring the board"_s, u"DTSTART:20260312T150000Z"_s,
                             u"DTEND:20260312T160000Z"_s, u"END:VEVENT"_s}));
        ASSERT_TRUE(showsSoon([&] { return named(u"Sprint retro"_s).front().location == u"Room 7"_s; }));
        const size_t undoable = store->undoStack().size();
        EXPECT_EQ(store->undo(), u"Undone, except the location: another program changed it since."_s);
        EXPECT_EQ(store->undoStack().size(), undoable - 1);
        ASSERT_EQ(named(u"Retro"_s).size(), 1u);
        EXPECT_EQ(named(u"Retro"_s).front().location, u"Room 7"_s);
        EXPECT_EQ(named(u"Retro"_s).front().notes, std::nullopt);
        EXPECT_TRUE(file(path).contains("LOCATION:Room 7"));

        QFile::remove(vdir.path(path));
        ASSERT_TRUE(showsSoon([&] { return named(u"Retro"_s).empty(); }));
    }
}

// An edit of the title and the time raised SEQUENCE, which a sync may have sent on; another program moved the event
// again without raising it. The undo, which leaves that program's time, never writes a SEQUENCE below the file's.
TEST_F(SyncedFolders, AnUndoThatLeavesTheTimeKeepsTheSequenceTheFileHas) {
    const QString path = u"caldav/work/a81c0e.ics"_s;
    syncWrite(path, retroFile({u"SEQUENCE:5"_s}));
    ASSERT_TRUE(showsSoon([&] { return named(u"Retro"_s).size() == 1; }));
    edit(u"Retro"_s, [](EventDraft& d) {
        d.title = u"Sprint retro"_s;
        d.start = d.start.addingTimeInterval(3600);
        d.end = d.end.addingTimeInterval(3600);
    });
    ASSERT_TRUE(file(path).contains("SEQUENCE:6\r\n")) << file(path).toStdString();

    syncWrite(path,
              ics({u"BEGIN:VEVENT"_s, u"UID:retro-5e1d@example.com"_s, u"SUMMARY:Sprint retro"_s,
                   u"DTSTART:20260313T150000Z"_s, u"DTEND:20260313T160000Z"_s, u"SEQUENCE:6"_s, u"END:VEVENT"_s}));
    ASSERT_TRUE(showsSoon([&] { return named(u"Sprint retro"_s).front().start == vdirtest::utc(2026, 3, 13, 15); }));
    EXPECT_EQ(store->undo(), u"Undone, except the time: another program changed it since."_s);
    const QByteArray undone = file(path);
    EXPECT_TRUE(undone.contains("SUMMARY:Retro\r\n")) << undone.toStdString();
    EXPECT_TRUE(undone.contains("DTSTART:20260313T150000Z\r\n"));
    EXPECT_TRUE(undone.contains("SEQUENCE:6\r\n"));
}

// The undo of a delete puts the event into a file of its own when another program has taken its file's name since;
// the undo of the change before it follows the event there.
TEST_F(SyncedFolders, AnEarlierChangeIsUndoneWhereTheUndoOfADeletePutTheEvent) {
    const QString path = u"personal/retro-5e1d@example.com.ics"_s;
    syncWrite(path, retroFile({u"DTSTAMP:20260301T080000Z"_s}));
    ASSERT_TRUE(showsSoon([&] { return named(u"Retro"_s).size() == 1; }));
    edit(u"Retro"_s, [](EventDraft& d) { d.title = u"Sprint retro"_s; });
    store->deleteEvent(named(u"Sprint retro"_s).front().id, EditSpan::thisEvent);
    const QByteArray others = ics({u"BEGIN:VEVENT"_s, u"UID:other-9"_s, u"SUMMARY:Someone else's"_s,
                                   u"DTSTART:20260314T150000Z"_s, u"DTEND:20260314T160000Z"_s, u"END:VEVENT"_s});
    syncWrite(path, others);
    ASSERT_TRUE(showsSoon([&] { return named(u"Someone else's"_s).size() == 1; }));

    EXPECT_EQ(store->undo(), std::nullopt);
    ASSERT_EQ(named(u"Sprint retro"_s).size(), 1u);
    EXPECT_EQ(store->undo(), std::nullopt);
    ASSERT_EQ(named(u"Retro"_s).size(), 1u);
    EXPECT_TRUE(named(u"Sprint retro"_s).empty());
    EXPECT_EQ(file(path), others);
    const auto all = files();
    EXPECT_EQ(
        std::count_if(all.begin(), all.end(), [](const QByteArray& text) { return text.contains("SUMMARY:Retro"); }),
        1);
}

// A completion writes STATUS, COMPLETED and PERCENT-COMPLETE; another program that reopens the to-do its own way
// (IN-PROCESS) may leave the stamp of the completion behind. Undone, the completion takes the stamp with it and leaves
// the other program's status: a stamp beside IN-PROCESS reads to some programs as done.
TEST_F(SyncedFolders, AnUndoneCompletionLeavesNoCompletionStampBesideTheStatusASyncGaveSince) {
    write(u"caldav/tasks/displayname"_s, "Tasks");
    write(u"caldav/tasks/color"_s, "#729FCF");
    for (const QString& path : {u"caldav/tasks/6d0c2a9e.ics"_s, u"chores/rent-5b2e.ics"_s}) {
        syncWrite(path, ics({u"BEGIN:VTODO"_s, u"UID:rent-5b2e"_s, u"SUMMARY:Pay rent"_s,
                             u"DUE;VALUE=DATE:20260312"_s, u"STATUS:NEEDS-ACTION"_s, u"END:VTODO"_s}));
        const auto rent = [&] {
            for (const model::ODReminder& reminder : store->reminders())
                if (reminder.title == u"Pay rent"_s)
                    return std::optional(reminder);
            return std::optional<model::ODReminder>();
        };
        ASSERT_TRUE(showsSoon([&] { return rent().has_value(); })) << path.toStdString();
        store->completeReminder(rent()->id);
        QByteArray completed = file(path);
        ASSERT_TRUE(completed.contains("\r\nCOMPLETED:")) << completed.toStdString();

        syncWrite(path, completed.replace("STATUS:COMPLETED", "STATUS:IN-PROCESS"));
        ASSERT_TRUE(showsSoon([&] { return rent().has_value(); }));
        store->undo();
        const QByteArray undone = file(path);
        EXPECT_TRUE(undone.contains("\r\nSTATUS:IN-PROCESS\r\n")) << undone.toStdString();
        EXPECT_FALSE(undone.contains("\r\nCOMPLETED:")) << undone.toStdString();
        EXPECT_FALSE(undone.contains("PERCENT-COMPLETE:100"));
        EXPECT_TRUE(undone.contains("\r\nSUMMARY:Pay rent\r\n"));

        QFile::remove(vdir.path(path));
        ASSERT_TRUE(showsSoon([&] { return !rent(); }));
    }
}

TEST_F(SyncedFolders, UndoingAnEditOfLaterOccurrencesKeepsWhatASyncWroteSince) {
    const QString notUndone = model::notUndoneMessage();
    for (const QString& path : {u"caldav/work/5d0e7a.ics"_s, u"personal/planning-31.ics"_s}) {
        // A series of its own each time.
        int series = 0;
        const auto splitPlanning = [&] {
            syncWrite(path, weeklyFile(u"planning-"_s + QString::number(++series), u"Planning"_s));
            EXPECT_TRUE(showsSoon([&] { return named(u"Planning"_s).size() == 6; })) << path.toStdString();
            const model::ODEvent fourth = named(u"Planning"_s)[3];
            EventDraft moved = EventDraft::fromEvent(fourth);
            moved.title = u"Planning in room 4"_s;
            store->update(fourth.id, moved, EditSpan::futureEvents, EventDraft::fromEvent(fourth));
            EXPECT_EQ(named(u"Planning"_s).size(), 3u);
            EXPECT_EQ(named(u"Planning in room 4"_s).size(), 3u);
        };
        const auto removeAll = [&] {
            for (auto [name, bytes] : files().asKeyValueRange())
                if (bytes.contains("SUMMARY:Planning"))
                    QFile::remove(vdir.path(name));
            ASSERT_TRUE(showsSoon([&] {
                return std::none_of(store->events().cbegin(), store->events().cend(),
                                    [](const model::ODEvent& e) { return e.title.startsWith(u"Planning"_s); });
            }));
        };

        // A sync gives the first occurrences a place: the undo brings the later ones back, there too.
        splitPlanning();
        QByteArray synced = file(path);
        synced.replace("SUMMARY:Planning\r\n", "SUMMARY:Planning\r\nLOCATION:Room 2\r\n");
        syncWrite(path, synced);
        ASSERT_TRUE(showsSoon([&] { return named(u"Planning"_s).front().location == u"Room 2"_s; }));
        EXPECT_EQ(store->undo(), std::nullopt);
        ASSERT_EQ(named(u"Planning"_s).size(), 6u);
        EXPECT_TRUE(named(u"Planning in room 4"_s).empty());
        for (const model::ODEvent& planning : named(u"Planning"_s))
            EXPECT_EQ(planning.location, u"Room 2"_s);
        removeAll();

        // A sync changed the later occurrences the edit made: the undo, which would drop them, writes nothing.
        splitPlanning();
        const model::ODEvent later = named(u"Planning in room 4"_s).front();
        QString laterPath;
        for (auto [name, bytes] : files().asKeyValueRange())
            if (bytes.contains("SUMMARY:Planning in room 4"))
                laterPath = name;
        ASSERT_FALSE(laterPath.isEmpty());
        synced = file(laterPath);
        synced.replace("SUMMARY:Planning in room 4", "SUMMARY:Planning in room 5");
        syncWrite(laterPath, synced);
        ASSERT_TRUE(showsSoon([&] { return named(u"Planning in room 5"_s).size() == 3; }));
        const auto onDisk = files();
        const size_t undoable = store->undoStack().size();
        EXPECT_EQ(store->undo(), notUndone);
        EXPECT_EQ(files(), onDisk);
        EXPECT_EQ(store->undoStack().size(), undoable - 1) << "it can never be done: the entry goes";
        removeAll();

        // A sync changed how often the first occurrences repeat: the undo would lay the old repetition over it.
        splitPlanning();
        synced = file(path);
        ASSERT_TRUE(synced.contains("RRULE:"));
        const qsizetype rule = synced.indexOf("RRULE:");
        synced.replace(rule, synced.indexOf("\r\n", rule) - rule, "RRULE:FREQ=DAILY;COUNT=2");
        syncWrite(path, synced);
        ASSERT_TRUE(showsSoon([&] { return named(u"Planning"_s).size() == 2; }));
        const auto beforeUndo = files();
        EXPECT_EQ(store->undo(), notUndone);
        EXPECT_EQ(files(), beforeUndo);
        removeAll();
    }
}

// An old exporter wrote "café" in Latin-1: the UID is no UTF-8, and made text and back it is other bytes. Every
// change finds the item by the bytes its file spells the UID with, alone in its file or among others.
TEST_F(SyncedFolders, AnItemWhoseUidIsNoUtf8IsChangedAndUndoneByItsOwnBytes) {
    const auto latin1 = [](const QStringList& lines) { return ics(lines).replace("UID:cafe-1", "UID:caf\xE9-1"); };
    const QStringList cafe{u"BEGIN:VEVENT"_s, u"UID:cafe-1"_s, u"SUMMARY:Café"_s, u"DTSTART:20260313T090000Z"_s,
                           u"DTEND:20260313T100000Z"_s, u"END:VEVENT"_s};
    const QStringList other{u"BEGIN:VEVENT"_s, u"UID:other-2"_s, u"SUMMARY:Other"_s, u"DTSTART:20260314T090000Z"_s,
                            u"DTEND:20260314T100000Z"_s, u"END:VEVENT"_s};
    for (const QByteArray& text : {latin1(cafe), latin1(cafe + other)}) {
        syncWrite(u"personal/cafe.ics"_s, text);
        ASSERT_TRUE(showsSoon([&] { return named(u"Café"_s).size() == 1; }));
        const auto before = files();
        const auto cafeEvent = [&] { return named(u"Café"_s).front(); };

        EventDraft renamed = EventDraft::fromEvent(cafeEvent());
        renamed.title = u"Café au lait"_s;
        store->update(cafeEvent().id, renamed, EditSpan::thisEvent, EventDraft::fromEvent(cafeEvent()));
        EXPECT_TRUE(file(u"personal/cafe.ics"_s).contains("UID:caf\xE9-1\r\nSUMMARY:Café au lait\r\n"));
        EXPECT_EQ(store->undo(), std::nullopt);
        EXPECT_TRUE(vdirtest::undoneTo(files(), before));

        EventDraft moved = EventDraft::fromEvent(cafeEvent());
        moved.calendarID = u"caldav/work"_s;
        store->update(cafeEvent().id, moved, EditSpan::thisEvent, EventDraft::fromEvent(cafeEvent()));
        EXPECT_EQ(cafeEvent().calendarID, u"caldav/work"_s);
        EXPECT_EQ(store->undo(), std::nullopt);
        EXPECT_TRUE(vdirtest::undoneTo(files(), before));

        store->deleteEvent(cafeEvent().id, EditSpan::thisEvent);
        EXPECT_TRUE(named(u"Café"_s).empty());
        EXPECT_FALSE(file(u"personal/cafe.ics"_s).contains("UID:caf\xE9-1"));
        EXPECT_EQ(store->undo(), std::nullopt);
        EXPECT_TRUE(vdirtest::undoneTo(files(), before));

        QFile::remove(vdir.path(u"personal/cafe.ics"_s));
        ASSERT_TRUE(showsSoon([&] { return named(u"Café"_s).empty(); }));
    }

    write(u"caldav/tasks/displayname"_s, "Tasks");
    syncWrite(u"caldav/tasks/cafe.ics"_s,
              latin1({u"BEGIN:VTODO"_s, u"UID:cafe-1"_s, u"SUMMARY:Buy coffee"_s, u"DUE;VALUE=DATE:20260312"_s,
                      u"STATUS:NEEDS-ACTION"_s, u"END:VTODO"_s}));
    ASSERT_TRUE(showsSoon([&] { return !store->reminders().empty(); }));
    const auto before = files();
    store->completeReminder(store->reminders().front().id);
    EXPECT_TRUE(file(u"caldav/tasks/cafe.ics"_s).contains("STATUS:COMPLETED"));
    EXPECT_EQ(store->undo(), std::nullopt);
    EXPECT_TRUE(vdirtest::undoneTo(files(), before));
}

// --- Notes and place -----------------------------------------------------------------------------

TEST_F(SyncedFolders, NewNotesOrANewPlaceTakeTheOtherFormsOfTheOldOnesWithThem) {
    const QByteArray description =
        "DESCRIPTION;ALTREP=\"data:text/html,%3Cp%3EOld%20notes%3C/p%3E\";LANGUAGE=en:Old notes\r\n";
    const QByteArray html = "X-ALT-DESC;FMTTYPE=text/html:<html><body><p>Old notes</p></body></html>\r\n";
    // Another client's map point of the place, with the place's title, folded as that client writes it.
    const QByteArray structured = "X-APPLE-STRUCTURED-LOCATION;VALUE=URI;X-ADDRESS=\"Hauptstr. 5, Berlin\";X-APPLE-RA\r\n"
                                  " DIUS=70;X-TITLE=Old Hall:geo:52.520008,13.404954\r\n";
    for (const QString& path : {u"caldav/work/6d1f09.ics"_s, u"personal/offsite-9.ics"_s}) {
        syncWrite(path, ics({u"BEGIN:VEVENT"_s, u"UID:offsite-9"_s, u"SUMMARY:Offsite"_s, u"DTSTART:20260319T080000Z"_s,
                             u"DTEND:20260319T160000Z"_s, u"LOCATION:Old Hall"_s, QString::fromUtf8(structured.chopped(2)),
                             QString::fromUtf8(description.chopped(2)), QString::fromUtf8(html.chopped(2)),
                             u"END:VEVENT"_s}));
        ASSERT_TRUE(showsSoon([&] { return named(u"Offsite"_s).size() == 1; })) << path.toStdString();
        ASSERT_EQ(named(u"Offsite"_s).front().notes, u"Old notes"_s);
        const auto edit = [&](const QString& title, const std::function<void(EventDraft&)>& change) {
            ASSERT_EQ(named(title).size(), 1u) << title.toStdString();
            const EventDraft read = EventDraft::fromEvent(named(title).front());
            EventDraft changed = read;
            change(changed);
            store->update(named(title).front().id, changed, EditSpan::thisEvent, read);
        };

        // Another field changed leaves the notes, the place and their forms as the file has them.
        edit(u"Offsite"_s, [](EventDraft& d) { d.title = u"Team offsite"_s; });
        EXPECT_TRUE(file(path).contains(description)) << file(path).toStdString();
        EXPECT_TRUE(file(path).contains(html));
        EXPECT_TRUE(file(path).contains(structured));

        edit(u"Team offsite"_s, [](EventDraft& d) { d.location = u"New Hall"_s; });
        QByteArray written = file(path);
        EXPECT_TRUE(written.contains("LOCATION:New Hall\r\n")) << written.toStdString();
        EXPECT_FALSE(written.contains("Old Hall")) << written.toStdString();
        EXPECT_FALSE(written.contains("STRUCTURED-LOCATION"));
        EXPECT_TRUE(written.contains(description) && written.contains(html)) << "the notes' forms are the notes'";
        // Undone, the old place comes back with its point on the map.
        store->undo();
        EXPECT_TRUE(file(path).contains(structured)) << file(path).toStdString();

        edit(u"Team offsite"_s, [](EventDraft& d) { d.notes = u"New notes"_s; });
        written = file(path);
        EXPECT_TRUE(written.contains("DESCRIPTION;LANGUAGE=en:New notes\r\n")) << written.toStdString();
        EXPECT_FALSE(written.contains("Old notes")) << written.toStdString();
        EXPECT_FALSE(written.contains("X-ALT-DESC"));
        EXPECT_TRUE(written.contains(structured)) << "the place's form is the place's";

        QFile::remove(vdir.path(path));
        ASSERT_TRUE(showsSoon([&] { return named(u"Team offsite"_s).empty(); }));
    }
}

// --- What an undo keeps ---------------------------------------------------------------------------

// A calendar exported whole into a folder, as an export or another program leaves one: many events in one file.
QByteArray exportFile(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const QString start = u"202603%1T%2"_s.arg(1 + i / 10, 2, 10, QChar(u'0')).arg(8 + i % 10, 2, 10, QChar(u'0'));
        lines << u"BEGIN:VEVENT"_s << u"UID:export-%1"_s.arg(i) << u"SUMMARY:Exported %1"_s.arg(i)
              << u"DTSTART:"_s + start + u"0000Z"_s << u"DTEND:"_s + start + u"3000Z"_s
              << u"DESCRIPTION:Imported from the old calendar\\, with its notes"_s << u"END:VEVENT"_s;
    }
    return ics(lines);
}

TEST_F(SyncedFolders, AnUndoOfADeleteKeepsOnlyTheEventsOwnLinesOfACalendarOfMany) {
    for (const QString& path : {u"caldav/work/export.ics"_s, u"personal/export.ics"_s}) {
        syncWrite(path, exportFile(300));
        ASSERT_TRUE(showsSoon([&] { return named(u"Exported 299"_s).size() == 1; })) << path.toStdString();
        const auto before = files();
        const auto deleteNamed = [&](const QString& title) {
            ASSERT_EQ(named(title).size(), 1u) << title.toStdString();
            store->deleteEvent(named(title).front().id, EditSpan::thisEvent);
        };

        deleteNamed(u"Exported 57"_s);
        const auto& deleted = store->undoStack().back().action.items.front().before;
        ASSERT_TRUE(deleted);
        EXPECT_LT(deleted->content.size(), 1024) << "of a file of " << before.value(path).size() << " bytes";
        EXPECT_TRUE(deleted->content.contains("UID:export-57\r\n"));
        EXPECT_FALSE(deleted->content.contains("UID:export-58\r\n"));

        // Two deletions from the file, both undone: the file is again what it was, but for the stamps of the events
        // put back.
        deleteNamed(u"Exported 0"_s);
        store->undo();
        store->undo();
        EXPECT_TRUE(vdirtest::undoneTo(files(), before));
        EXPECT_EQ(named(u"Exported 57"_s).size(), 1u);

        // An edit of another of its events in between, undone first, leaves the file otherwise as the undo found it.
        deleteNamed(u"Exported 10"_s);
        const model::ODEvent eleven = named(u"Exported 11"_s).front();
        EventDraft renamed = EventDraft::fromEvent(eleven);
        renamed.title = u"Renamed 11"_s;
        store->update(eleven.id, renamed, EditSpan::thisEvent, EventDraft::fromEvent(eleven));
        store->undo();
        store->undo();
        EXPECT_EQ(named(u"Exported 10"_s).size(), 1u);
        EXPECT_EQ(named(u"Exported 11"_s).size(), 1u);
        EXPECT_EQ(file(path).count("BEGIN:VEVENT"), 300);

        // Another of its events changed by another program since: the event comes back beside that change, where
        // it stood.
        const QByteArray beforeTwelve = file(path);
        deleteNamed(u"Exported 12"_s);
        QByteArray synced = file(path);
        synced.replace("SUMMARY:Exported 13\r\n", "SUMMARY:Exported thirteen\r\n");
        syncWrite(path, synced);
        ASSERT_TRUE(showsSoon([&] { return named(u"Exported thirteen"_s).size() == 1; }));
        EXPECT_EQ(store->undo(), std::nullopt);
        QByteArray expected = beforeTwelve;
        expected.replace("SUMMARY:Exported 13\r\n", "SUMMARY:Exported thirteen\r\n");
        EXPECT_TRUE(vdirtest::undoneTo(file(path), expected));

        QFile::remove(vdir.path(path));
        ASSERT_TRUE(showsSoon([&] { return named(u"Exported 299"_s).empty(); }));
    }
}

// Bytes another program left around a file's calendar belong to no item and say nothing libical reads, yet they are
// that program's: a change of any item of the file, the split of a series included, writes them back where they
// stood, and its undo gives the file back as it was but for the stamps of the item it wrote.
TEST_F(SyncedFolders, WhatAFileHoldsAroundItsCalendarStaysThroughEveryChangeAndItsUndo) {
    const QStringList series{u"BEGIN:VEVENT"_s,
                             u"UID:planning-31"_s,
                             u"DTSTAMP:20260301T080000Z"_s,
                             u"SUMMARY:Planning"_s,
                             u"DTSTART;TZID=Europe/Berlin:20260304T090000"_s,
                             u"DTEND;TZID=Europe/Berlin:20260304T093000"_s,
                             u"RRULE:FREQ=WEEKLY;COUNT=6"_s,
                             u"END:VEVENT"_s,
                             u"BEGIN:VEVENT"_s,
                             u"UID:planning-31"_s,
                             u"DTSTAMP:20260301T080000Z"_s,
                             u"RECURRENCE-ID;TZID=Europe/Berlin:20260401T090000"_s,
                             u"SUMMARY:Planning moved"_s,
                             u"LOCATION:Room 9"_s,
                             u"DTSTART;TZID=Europe/Berlin:20260401T140000"_s,
                             u"DTEND;TZID=Europe/Berlin:20260401T143000"_s,
                             u"END:VEVENT"_s};
    const QStringList retro{u"BEGIN:VEVENT"_s, u"UID:retro-5e1d@example.com"_s, u"SUMMARY:Retro"_s,
                            u"DTSTART:20260312T150000Z"_s, u"DTEND:20260312T160000Z"_s, u"END:VEVENT"_s};
    const QByteArray after = "\r\n% exported by an older program\r\n!";
    const struct {
        QString path;
        QByteArray text;
        bool cut;  // each item edited on its own, else the whole file
    } cases[] = {
        {u"caldav/work/3f9a0c.ics"_s, ics(series + retro) + after, true},
        {u"personal/planning-31.ics"_s, "\r\n" + ics(series + retro) + after, true},
        {u"personal/planning-31.ics"_s, "\r\n" + ics(series + retro) + after, false},
        {u"caldav/work/5e2b.ics"_s, "\r\n" + ics(series) + after, true},
    };
    for (const auto& [path, text, cut] : cases) {
        SCOPED_TRACE(path.toStdString() + (cut ? "" : ", whole"));
        platform::vdir::setItemCutsForTesting(cut);
        const auto cutsBack = qScopeGuard([] { platform::vdir::setItemCutsForTesting(true); });
        syncWrite(path, text);
        ASSERT_TRUE(showsSoon([&] { return named(u"Planning moved"_s).size() == 1; }));
        auto before = files();
        const auto keptAround = [&] {
            const QByteArray now = file(path);
            return now.startsWith(text.left(text.indexOf("BEGIN:VCALENDAR"))) &&
                   now.endsWith(QByteArray("END:VCALENDAR\r\n" + after));
        };

        // The third occurrence and those after it retitled: the series is split in two files.
        const model::ODEvent third = named(u"Planning"_s)[2];
        EventDraft retitled = EventDraft::fromEvent(third);
        retitled.title = u"Planning v2"_s;
        store->update(third.id, retitled, EditSpan::futureEvents, EventDraft::fromEvent(third));
        EXPECT_EQ(named(u"Planning v2"_s).size(), 3u);
        EXPECT_TRUE(keptAround()) << file(path).toStdString();
        EXPECT_EQ(store->undo(), std::nullopt);
        // Its repetition taken back, the series is stamped anew.
        EXPECT_TRUE(vdirtest::undoneTo(files(), before));
        EXPECT_TRUE(keptAround()) << file(path).toStdString();
        before = files();

        if (named(u"Retro"_s).size() == 1) {
            const auto renameRetro = [&] {
                const model::ODEvent event = named(u"Retro"_s).front();
                EventDraft renamed = EventDraft::fromEvent(event);
                renamed.title = u"Sprint retro"_s;
                store->update(event.id, renamed, EditSpan::thisEvent, EventDraft::fromEvent(event));
            };
            renameRetro();
            EXPECT_TRUE(keptAround()) << file(path).toStdString();
            EXPECT_EQ(store->undo(), std::nullopt);
            EXPECT_TRUE(vdirtest::undoneTo(files(), before));

            store->deleteEvent(named(u"Retro"_s).front().id, EditSpan::thisEvent);
            EXPECT_TRUE(keptAround()) << file(path).toStdString();
            EXPECT_EQ(store->undo(), std::nullopt);
            EXPECT_TRUE(vdirtest::undoneTo(files(), before));

            // Another program's change to the other item in between: the undo keeps it, and the bytes where they
            // were.
            renameRetro();
            QByteArray synced = file(path);
            synced.replace("SUMMARY:Planning moved\r\n", "SUMMARY:Planning moved again\r\n");
            syncWrite(path, synced);
            ASSERT_TRUE(showsSoon([&] { return named(u"Planning moved again"_s).size() == 1; }));
            EXPECT_EQ(store->undo(), std::nullopt);
            QByteArray expected = before.value(path);
            expected.replace("SUMMARY:Planning moved\r\n", "SUMMARY:Planning moved again\r\n");
            EXPECT_TRUE(vdirtest::undoneTo(file(path), expected));
        }

        QFile::remove(vdir.path(path));
        ASSERT_TRUE(showsSoon([&] { return named(u"Planning"_s).empty() && named(u"Retro"_s).empty(); }));
    }
}

// --- Names in any case ----------------------------------------------------------------------------

// A content line with its name, its parameters' names and a component's name respelled: RFC 5545 names are
// case-insensitive, and other programs write them "begin:vevent", "Summary;Language=en".
QByteArray respelled(const QByteArray& line, const std::function<QByteArray(const QByteArray&)>& spell) {
    const qsizetype colon = line.indexOf(':');
    QByteArrayList head = line.left(colon).split(';');
    for (QByteArray& part : head) {
        const qsizetype equals = part.contains('=') ? part.indexOf('=') : part.size();
        part = spell(part.left(equals)) + part.mid(equals);
    }
    const QByteArray value = line.mid(colon + 1);
    return head.join(';') + ':' + (line.startsWith("BEGIN:") || line.startsWith("END:") ? spell(value) : value);
}

// Read, every spelling is the same event; written, a line no change touched is the file's own, byte for byte, a
// component's BEGIN and END lines too (libical writes every name upper-cased), and an X- name or parameter in lower
// case is its upper-case self: a new place takes the structured location of the old one with it, and keeps the
// place's own parameters. An undo gives the file back, but for its stamps.
TEST_F(SyncedFolders, AFileSpellingNamesInAnyCaseKeepsEveryLineNoChangeTouched) {
    const QByteArrayList lines = QByteArray(R"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Acme//Calendar 3//EN
BEGIN:VTIMEZONE
TZID:Europe/Berlin
BEGIN:STANDARD
DTSTART:19701025T030000
TZOFFSETFROM:+0200
TZOFFSETTO:+0100
END:STANDARD
END:VTIMEZONE
BEGIN:VEVENT
UID:lunch-4@acme.example
DTSTAMP:20260301T080000Z
SEQUENCE:3
SUMMARY;LANGUAGE=en:Lunch
DTSTART;TZID=Europe/Berlin:20260312T120000
DTEND;TZID=Europe/Berlin:20260312T130000
RRULE:FREQ=WEEKLY;COUNT=3
LOCATION;X-ACME-ID=42:Old Hall
X-ACME-STRUCTURED-LOCATION;VALUE=URI;X-TITLE=Old Hall:geo:52.52,13.40
DESCRIPTION:Bring the plans
CATEGORIES:Team,Food
ATTENDEE;CN=Ann;PARTSTAT=ACCEPTED;X-NUM-GUESTS=0:mailto:ann@acme.example
BEGIN:VALARM
ACTION:DISPLAY
DESCRIPTION:Reminder
TRIGGER:-PT15M
END:VALARM
END:VEVENT
BEGIN:VEVENT
UID:coffee-8@acme.example
SUMMARY:Coffee
DTSTART:20260313T090000Z
DTEND:20260313T093000Z
END:VEVENT
END:VCALENDAR)")
                                     .split('\n');
    using Spelling = std::function<QByteArray(const QByteArray&)>;
    const Spelling upper = [](const QByteArray& name) { return name; };
    const Spelling lower = [](const QByteArray& name) { return name.toLower(); };
    const Spelling capitalised = [](const QByteArray& name) {  // "X-Acme-Structured-Location"
        QByteArrayList words = name.toLower().split('-');
        for (QByteArray& word : words)
            word = word.left(1).toUpper() + word.mid(1);
        return words.join('-');
    };
    const auto edit = [&](int occurrence, EditSpan span, const std::function<void(EventDraft&)>& change) {
        const model::ODEvent event = named(u"Lunch"_s).at(static_cast<size_t>(occurrence));
        EventDraft changed = EventDraft::fromEvent(event);
        change(changed);
        store->update(event.id, changed, span, EventDraft::fromEvent(event));
    };
    const std::vector<model::ODCalendar> calendars = store->writableCalendars();
    const QString personal =
        std::find_if(calendars.begin(), calendars.end(), [](const auto& c) { return c.title != u"Work"_s; })->id;
    const struct {
        const char* what;
        QByteArrayList touched;  // the lines it writes anew, beside the stamps
        std::function<void()> make;
    } changes[] = {
        {"the title", {lines[15]}, [&] { edit(0, EditSpan::futureEvents, [](EventDraft& d) { d.title = u"Tea"_s; }); }},
        {"the place",
         {lines[19], lines[20]},
         [&] { edit(0, EditSpan::futureEvents, [](EventDraft& d) { d.location = u"New Hall"_s; }); }},
        {"the times",
         {lines[16], lines[17]},
         [&] { edit(0, EditSpan::futureEvents, [](EventDraft& d) { d.start += 3600, d.end += 3600; }); }},
        {"one occurrence", {}, [&] { edit(1, EditSpan::thisEvent, [](EventDraft& d) { d.title = u"Tea"_s; }); }},
        {"one occurrence deleted", {}, [&] { store->deleteEvent(named(u"Lunch"_s).at(1).id, EditSpan::thisEvent); }},
        {"the calendar", {}, [&] { edit(0, EditSpan::futureEvents, [&](EventDraft& d) { d.calendarID = personal; }); }},
    };
    const QString path = u"caldav/work/7e1c.ics"_s;
    const auto others = files();
    // The lines of the files the event's changes wrote, and those without the stamps.
    const auto ours = [&] {
        QByteArrayList written;
        for (const auto& [name, text] : files().asKeyValueRange())
            if (!others.contains(name))
                written += text.chopped(text.endsWith('\n') ? 1 : 0).split('\n');
        for (QByteArray& line : written)
            line.chop(line.endsWith('\r') ? 1 : 0);
        return written;
    };
    const auto unstamped = [](QByteArrayList written) {
        written.removeIf([](const QByteArray& line) {
            const QByteArray name = line.left(line.indexOf(':')).toUpper();
            return name == "DTSTAMP" || name == "LAST-MODIFIED" || name == "SEQUENCE";
        });
        return written;
    };
    std::vector<model::ODEvent> read;
    // The event's own lines cut out of the file and put back, and the whole file written.
    for (const auto& [spell, cut] : {std::pair{upper, true}, {lower, true}, {capitalised, true}, {lower, false}}) {
        SCOPED_TRACE(respelled("BEGIN:VEVENT", spell).toStdString() + (cut ? "" : ", whole"));
        platform::vdir::setItemCutsForTesting(cut);
        const auto cutsBack = qScopeGuard([] { platform::vdir::setItemCutsForTesting(true); });
        QByteArrayList text;
        for (const QByteArray& line : lines)
            text << respelled(line, spell);
        syncWrite(path, text.join("\r\n") + "\r\n");
        ASSERT_TRUE(showsSoon([&] { return named(u"Lunch"_s).size() == 3; }));
        if (read.empty())
            read = named(u"Lunch"_s);
        EXPECT_EQ(named(u"Lunch"_s), read);

        for (const auto& change : changes) {
            SCOPED_TRACE(change.what);
            change.make();
            const QByteArrayList written = ours();
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (change.touched.contains(lines[i]) || lines[i].startsWith("DTSTAMP") || lines[i].startsWith("SEQ"))
                    continue;
                EXPECT_TRUE(written.contains(text[i])) << text[i].toStdString();
                for (const QByteArray& other : written)
                    EXPECT_FALSE(other != text[i] && other.toUpper() == text[i].toUpper()) << other.toStdString();
            }
            if (QByteArrayView(change.what) == "the place") {
                EXPECT_TRUE(written.join('\n').toUpper().contains("LOCATION;X-ACME-ID=42:NEW HALL\n"));
                EXPECT_FALSE(written.join('\n').toUpper().contains("STRUCTURED-LOCATION"));
            }
            EXPECT_EQ(store->undo(), std::nullopt);
            EXPECT_EQ(unstamped(ours()), unstamped(text));
        }

        // Undone after another program retitled the event, a new place gives back the old one beside the new title.
        edit(0, EditSpan::futureEvents, [](EventDraft& d) { d.location = u"New Hall"_s; });
        text[15] = respelled("SUMMARY;LANGUAGE=en:Lunch at noon", spell);
        syncWrite(path, file(path).replace(respelled(lines[15], spell), text[15]));
        ASSERT_TRUE(showsSoon([&] { return named(u"Lunch at noon"_s).size() == 3; }));
        EXPECT_EQ(store->undo(), std::nullopt);
        EXPECT_EQ(unstamped(ours()), unstamped(text));
    }
}

}  // namespace
