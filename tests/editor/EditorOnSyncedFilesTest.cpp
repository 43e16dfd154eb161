// The editor open while a sync tool writes the event's file: what the user has not touched follows the file,
// and what both changed is refused with what the other program wrote.

#include "../platform/eventstore/vdir/VdirFixture.h"
#include "EventLoop.h"
#include "StoreTestSupport.h"
#include "core/Clock.h"
#include "editor/EventEditorModel.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/eventstore/vdir/VdirEventStore.h"
#include "platform/privacy/FakePrivacy.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "store/CalendarStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using editor::EventEditorModel;
using storetest::local;
using vdirtest::ics;

namespace {

// A temporary vdir with one event in each of two folder layouts, the store read from it, and the
// app state whose route the editor changes; gtest builds a fresh one for each test, so nothing a
// test writes or chmods reaches the next.
class EditorOnSyncedFiles : public ::testing::Test {
protected:
    // The clock reads 10 March 2026, 09:00 local for the fixture's whole life, two days before the
    // events the files hold.
    core::ScopedTestClock clock{local(2026, 3, 10, 9, 0)};
    vdirtest::TempVdir vdir;
    platform::FakePrivacy privacy;
    // Made in SetUp once the files exist; declared before `store`, which holds a reference to it,
    // so members are destroyed store first, then this.
    std::unique_ptr<platform::vdir::VdirEventStore> ek;
    std::unique_ptr<store::CalendarStore> store;
    platform::InMemoryUserDefaults defaults;
    // Takes `defaults` by reference, which is why `defaults` is declared, and so built, first.
    app::AppSettings settings{defaults};
    app::AppState appState;

    // A CalDAV collection as vdirsyncer lays it out, and a folder of khal's own with nothing but items.
    const QStringList paths{u"caldav/work/9a0b7d2e.ics"_s, u"personal/board-42.ics"_s};

    // The store is created only after the folder already holds both events and the work
    // collection's name and colour.
    void SetUp() override {
        // Only the CalDAV folder gets metadata files; "personal" holds nothing but its item.
        vdir.write(u"caldav/work/displayname"_s, "Work");
        vdir.write(u"caldav/work/color"_s, "#3a87ad");
        for (const QString& path : paths)
            vdir.write(path, boardFile(path, u"LOCATION:Board room"_s));
        ek = std::make_unique<platform::vdir::VdirEventStore>(privacy, vdir.root);
        store = std::make_unique<store::CalendarStore>(*ek);
    }

    // One event per folder, each with its own UID.
    static QByteArray boardFile(const QString& path, const QString& location,
                                const QString& summary = u"Board meeting"_s) {
        // The UID comes from the file name without its extension: "caldav/work/9a0b7d2e.ics" gives
        // "board-9a0b7d2e", and "personal/board-42.ics" gives "board-board-42".
        return ics({u"BEGIN:VEVENT"_s, u"UID:board-"_s + QFileInfo(path).completeBaseName(), u"SUMMARY:"_s + summary,
                    u"DTSTART:20260312T130000Z"_s, u"DTEND:20260312T140000Z"_s, location, u"DESCRIPTION:Agenda"_s,
                    u"END:VEVENT"_s});
    }

    // Finds the event by the folder its identifier starts with; the route is set before appear(),
    // so a save that succeeds is seen by leftEditor() as the route going back to main.
    std::unique_ptr<EventEditorModel> open(const QString& path) {
        // Drops the file name: "caldav/work/9a0b7d2e.ics" gives "caldav/work", and
        // "personal/board-42.ics" gives "personal".
        const QString calendar = path.section(u'/', 0, -2);
        for (const model::ODEvent& event : store->events()) {
            if (event.eventIdentifier.startsWith(calendar + u'/')) {
                auto editor = std::make_unique<EventEditorModel>(event.id, std::nullopt, *store, appState, settings);
                appState.setRoute(app::PopoverRoute::eventEdit(event.id));
                editor->appear();
                return editor;
            }
        }
        // Records the failure but lets the test go on; callers must check for the null editor.
        ADD_FAILURE() << "no event in " << path.toStdString();
        return nullptr;
    }

    // Until the store, reloading as its folder watch makes it, makes `shown` true.
    bool soon(const std::function<bool()>& shown) {
        // Each poll reloads the store first, so the predicate sees what the files hold now.
        return testsupport::waitUntil([&] {
            store->reload();
            return shown();
        });
    }

    // An unreadable or missing file gives an empty array, which then fails the tests' contains()
    // checks.
    QByteArray file(const QString& path) const {
        QFile f(vdir.path(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool leftEditor() const { return appState.route() == app::PopoverRoute::main(); }
};

// For each layout, the user retitles the event, then a sync moves it two hours later and changes
// its location and description without touching the title.
TEST_F(EditorOnSyncedFiles, FieldsTheUserLeftAloneShowTheEventAsASyncLeftIt) {
    for (const QString& path : paths) {
        const auto editor = open(path);
        ASSERT_TRUE(editor);
        editor->setTitle(u"Board meeting (Q2)"_s);
        vdir.syncWrite(path,
                       ics({u"BEGIN:VEVENT"_s, u"UID:board-"_s + QFileInfo(path).completeBaseName(),
                            u"SUMMARY:Board meeting"_s, u"DTSTART:20260312T150000Z"_s, u"DTEND:20260312T160000Z"_s,
                            u"LOCATION:Room 7"_s, u"DESCRIPTION:Agenda v2"_s, u"END:VEVENT"_s}));
        // Location is the poll's signal that the sync reached the editor; the checks after it rely
        // on that.
        ASSERT_TRUE(soon([&] { return editor->draft().location == u"Room 7"_s; })) << path.toStdString();
        EXPECT_EQ(editor->draft().notes, u"Agenda v2"_s);
        EXPECT_EQ(editor->draft().start, vdirtest::utc(2026, 3, 12, 15)) << "a reschedule shows too";
        EXPECT_EQ(editor->draft().title, u"Board meeting (Q2)"_s) << "what the user typed stays";
        // The baseline the editor compares against follows the file as well, not just the draft.
        EXPECT_EQ(editor->original().location, u"Room 7"_s);

        // The save writes the user's title together with everything the sync brought.
        editor->save();
        ASSERT_TRUE(leftEditor()) << editor->errorText().value_or(QString()).toStdString();
        const QByteArray written = file(path);
        EXPECT_TRUE(written.contains("SUMMARY:Board meeting (Q2)")) << written.toStdString();
        EXPECT_TRUE(written.contains("LOCATION:Room 7"));
        EXPECT_TRUE(written.contains("DESCRIPTION:Agenda v2"));
        EXPECT_TRUE(written.contains("DTSTART:20260312T150000Z"));
    }
}

// A file made read-only in a folder that takes changes: the editor says so, where
// "Read-only calendar" would send the user to the wrong place; a folder that takes
// none is the calendar's reason, and the event has none of its own.
TEST_F(EditorOnSyncedFiles, AnEventWhoseOwnFileTakesNoChangeSaysWhy) {
    // A failed ASSERT here only returns from the lambda, so the test itself goes on.
    const auto setMode = [&](const QString& path, mode_t mode) {
        ASSERT_EQ(::chmod(QFile::encodeName(vdir.path(path)).constData(), mode), 0);
    };
    // The file loses its write bits (0444) while its folder stays writable.
    setMode(paths[0], 0444);
    // Each poll reloads the store and opens a fresh editor until one reports read-only.
    ASSERT_TRUE(soon([&] {
        const auto editor = open(paths[0]);
        return editor && editor->readOnly();
    }));
    EXPECT_EQ(open(paths[0])->readOnlyReason(), u"its file is read-only"_s);
    const auto writable = open(paths[1]);
    EXPECT_FALSE(writable->readOnly());
    EXPECT_EQ(writable->readOnlyReason(), std::nullopt);

    // 0555 takes the write bit from the folder itself: the event is read-only, yet it gives no
    // reason of its own.
    setMode(u"personal"_s, 0555);
    ASSERT_TRUE(soon([&] {
        const auto editor = open(paths[1]);
        return editor && editor->readOnly();
    }));
    EXPECT_EQ(open(paths[1])->readOnlyReason(), std::nullopt);
    // Restores the write bits; in a folder without them the temporary vdir's files could not be
    // removed.
    setMode(u"personal"_s, 0755);
    setMode(paths[0], 0644);
}

// User and sync both change the location and the alert; the first save is refused and leaves the
// file alone, and the second one keeps the user's values.
TEST_F(EditorOnSyncedFiles, AFieldBothChangedIsRefusedWithWhatTheOtherProgramWrote) {
    for (const QString& path : paths) {
        const auto editor = open(path);
        ASSERT_TRUE(editor);
        editor->setLocation(u"Room 1"_s);
        // -900 seconds is 15 minutes before, which the file stores as TRIGGER:-PT15M; the sync's
        // -PT1H is the "1 hour before" in the message.
        editor->chooseAlert(-900);
        vdir.syncWrite(path,
                       ics({u"BEGIN:VEVENT"_s, u"UID:board-"_s + QFileInfo(path).completeBaseName(),
                            u"SUMMARY:Board meeting"_s, u"DTSTART:20260312T130000Z"_s, u"DTEND:20260312T140000Z"_s,
                            u"LOCATION:Room 7"_s, u"DESCRIPTION:Agenda"_s, u"BEGIN:VALARM"_s, u"ACTION:DISPLAY"_s,
                            u"DESCRIPTION:Board"_s, u"TRIGGER:-PT1H"_s, u"END:VALARM"_s, u"END:VEVENT"_s}));
        // Polls event() rather than draft(), because the draft keeps what the user typed.
        ASSERT_TRUE(soon([&] { return editor->event() && editor->event()->location == u"Room 7"_s; }));
        EXPECT_EQ(editor->draft().location, u"Room 1"_s) << "what the user typed stays on screen";

        // Taken before the refused save, to show that it wrote nothing.
        const QByteArray onDisk = file(path);
        editor->save();
        EXPECT_FALSE(leftEditor());
        EXPECT_EQ(editor->errorText(),
                  u"Another program changed this event while you edited it: the location is now \u201CRoom 7\u201D "
                  "and the alert is now 1 hour before. Save again to keep yours."_s);
        EXPECT_EQ(file(path), onDisk);

        editor->save();
        ASSERT_TRUE(leftEditor()) << editor->errorText().value_or(QString()).toStdString();
        EXPECT_TRUE(file(path).contains("LOCATION:Room 1"));
        EXPECT_TRUE(file(path).contains("TRIGGER:-PT15M"));
    }
}

// The alert row shows the first alarm, and a choice made there replaces that one, whatever its kind: an alarm at a
// fixed date showed as "At time of event", and a new choice left it ringing beside it and leading the row.
TEST_F(EditorOnSyncedFiles, TheAlertRowShowsAnAlarmAtAFixedDateAndAChoiceReplacesTheAlarmItShows) {
    // An alarm at a fixed time, 11 March 17:00 UTC, and not at an offset from the event.
    const QString fixed =
        u"BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:Print the slides\n"
        "TRIGGER;VALUE=DATE-TIME:20260311T170000Z\nEND:VALARM"_s;
    const QString tenMinutes = u"BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:Board\nTRIGGER:-PT10M\nEND:VALARM"_s;
    for (const QString& path : paths) {
        // Rebuilds the whole event with the given alarms spliced in, in list order.
        const auto writeAlarms = [&](const QStringList& alarms) {
            QStringList lines{u"BEGIN:VEVENT"_s, u"UID:board-"_s + QFileInfo(path).completeBaseName(),
                              u"SUMMARY:Board meeting"_s, u"DTSTART:20260312T130000Z"_s, u"DTEND:20260312T140000Z"_s};
            for (const QString& alarm : alarms)
                lines << alarm.split(u'\n');
            vdir.syncWrite(path, ics(lines << u"END:VEVENT"_s));
        };
        // Returns a default ODEvent when no event is in the folder, so the predicates read empty
        // fields instead of failing.
        const auto shown = [&] {
            for (const model::ODEvent& event : store->events())
                if (event.eventIdentifier.startsWith(path.section(u'/', 0, -2) + u'/'))
                    return event;
            return model::ODEvent();
        };

        writeAlarms({fixed});
        ASSERT_TRUE(soon([&] { return shown().fixedAlert.has_value(); })) << path.toStdString();
        auto editor = open(path);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->alertLabel(), u"Wed, Mar 11 \u00B7 6:00\u202FPM"_s);
        EXPECT_FALSE(editor->alertIsChosen(std::nullopt));
        // A menu value of 0.0 (at time of event) must not match an alarm at a fixed date.
        EXPECT_FALSE(editor->alertIsChosen(0.0)) << "no choice of the menu is what it is";
        editor->chooseAlert(-1800);
        EXPECT_EQ(editor->alertLabel(), u"30 minutes before"_s);
        EXPECT_TRUE(editor->alertIsChosen(-1800.0));
        editor->save();
        ASSERT_TRUE(leftEditor()) << editor->errorText().value_or(QString()).toStdString();
        QByteArray written = file(path);
        // Exactly one alarm block: the choice replaced the fixed-date alarm instead of being added
        // beside it.
        EXPECT_EQ(written.count("BEGIN:VALARM"), 1) << written.toStdString();
        EXPECT_TRUE(written.contains("TRIGGER:-PT30M"));
        ASSERT_TRUE(soon([&] { return shown().alarmOffsets == std::vector<double>{-1800}; }));
        EXPECT_FALSE(shown().fixedAlert);

        // Led by an offset, the row's alarm is that one; the one at a fixed date stays, after the new choice.
        writeAlarms({tenMinutes, fixed});
        // Waits for both alarms, the ten-minute one first, to be read back.
        ASSERT_TRUE(soon([&] { return shown().alarmOffsets.size() == 2; }));
        editor = open(path);
        // "+1" counts the alarm the row does not show.
        EXPECT_EQ(editor->alertLabel(), u"10 minutes before +1"_s);
        editor->chooseAlert(-1800);
        editor->save();
        ASSERT_TRUE(leftEditor()) << editor->errorText().value_or(QString()).toStdString();
        written = file(path);
        // The ten-minute alarm is gone, replaced by the 30-minute choice.
        EXPECT_FALSE(written.contains("TRIGGER:-PT10M"));
        // The new alarm takes the replaced alarm's place, ahead of the fixed-date alarm's text.
        EXPECT_LT(written.indexOf("TRIGGER:-PT30M"), written.indexOf("Print the slides")) << written.toStdString();
        ASSERT_TRUE(soon([&] { return shown().alarmOffsets.size() == 2 && shown().alarmOffsets[0] == -1800; }));
        EXPECT_EQ(open(path)->alertLabel(), u"30 minutes before +1"_s);
    }
}

}  // namespace
