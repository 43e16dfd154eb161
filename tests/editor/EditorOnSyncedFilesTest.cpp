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

class EditorOnSyncedFiles : public ::testing::Test {
protected:
    core::ScopedTestClock clock{local(2026, 3, 10, 9, 0)};
    vdirtest::TempVdir vdir;
    platform::FakePrivacy privacy;
    std::unique_ptr<platform::vdir::VdirEventStore> ek;
    std::unique_ptr<store::CalendarStore> store;
    platform::InMemoryUserDefaults defaults;
    app::AppSettings settings{defaults};
    app::AppState appState;

    // A CalDAV collection as vdirsyncer lays it out, and a folder of khal's own with nothing but items.
    const QStringList paths{u"caldav/work/9a0b7d2e.ics"_s, u"personal/board-42.ics"_s};

    void SetUp() override {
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
        return ics({u"BEGIN:VEVENT"_s, u"UID:board-"_s + QFileInfo(path).completeBaseName(), u"SUMMARY:"_s + summary,
                    u"DTSTART:20260312T130000Z"_s, u"DTEND:20260312T140000Z"_s, location, u"DESCRIPTION:Agenda"_s,
                    u"END:VEVENT"_s});
    }

    std::unique_ptr<EventEditorModel> open(const QString& path) {
        const QString calendar = path.section(u'/', 0, -2);
        for (const model::ODEvent& event : store->events()) {
            if (event.eventIdentifier.startsWith(calendar + u'/')) {
                auto editor = std::make_unique<EventEditorModel>(event.id, std::nullopt, *store, appState, settings);
                appState.setRoute(app::PopoverRoute::eventEdit(event.id));
                editor->appear();
                return editor;
            }
        }
        ADD_FAILURE() << "no event in " << path.toStdString();
        return nullptr;
    }

    // Until the store, reloading as its folder watch makes it, makes `shown` true.
    bool soon(const std::function<bool()>& shown) {
        return testsupport::waitUntil([&] {
            store->reload();
            return shown();
        });
    }

    QByteArray file(const QString& path) const {
        QFile f(vdir.path(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool leftEditor() const { return appState.route() == app::PopoverRoute::main(); }
};

TEST_F(EditorOnSyncedFiles, FieldsTheUserLeftAloneShowTheEventAsASyncLeftIt) {
    for (const QString& path : paths) {
        const auto editor = open(path);
        ASSERT_TRUE(editor);
        editor->setTitle(u"Board meeting (Q2)"_s);
        vdir.syncWrite(path,
                       ics({u"BEGIN:VEVENT"_s, u"UID:board-"_s + QFileInfo(path).completeBaseName(),
                            u"SUMMARY:Board meeting"_s, u"DTSTART:20260312T150000Z"_s, u"DTEND:20260312T160000Z"_s,
                            u"LOCATION:Room 7"_s, u"DESCRIPTION:Agenda v2"_s, u"END:VEVENT"_s}));
        ASSERT_TRUE(soon([&] { return editor->draft().location == u"Room 7"_s; })) << path.toStdString();
        EXPECT_EQ(editor->draft().notes, u"Agenda v2"_s);
        EXPECT_EQ(editor->draft().start, vdirtest::utc(2026, 3, 12, 15)) << "a reschedule shows too";
        EXPECT_EQ(editor->draft().title, u"Board meeting (Q2)"_s) << "what the user typed stays";
        EXPECT_EQ(editor->original().location, u"Room 7"_s);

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
    const auto setMode = [&](const QString& path, mode_t mode) {
        ASSERT_EQ(::chmod(QFile::encodeName(vdir.path(path)).constData(), mode), 0);
    };
    setMode(paths[0], 0444);
    ASSERT_TRUE(soon([&] {
        const auto editor = open(paths[0]);
        return editor && editor->readOnly();
    }));
    EXPECT_EQ(open(paths[0])->readOnlyReason(), u"its file is read-only"_s);
    const auto writable = open(paths[1]);
    EXPECT_FALSE(writable->readOnly());
    EXPECT_EQ(writable->readOnlyReason(), std::nullopt);

    setMode(u"personal"_s, 0555);
    ASSERT_TRUE(soon([&] {
        const auto editor = open(paths[1]);
        return editor && editor->readOnly();
    }));
    EXPECT_EQ(open(paths[1])->readOnlyReason(), std::nullopt);
    setMode(u"personal"_s, 0755);
    setMode(paths[0], 0644);
}

TEST_F(EditorOnSyncedFiles, AFieldBothChangedIsRefusedWithWhatTheOtherProgramWrote) {
    for (const QString& path : paths) {
        const auto editor = open(path);
        ASSERT_TRUE(editor);
        editor->setLocation(u"Room 1"_s);
        editor->chooseAlert(-900);
        vdir.syncWrite(path,
                       ics({u"BEGIN:VEVENT"_s, u"UID:board-"_s + QFileInfo(path).completeBaseName(),
                            u"SUMMARY:Board meeting"_s, u"DTSTART:20260312T130000Z"_s, u"DTEND:20260312T140000Z"_s,
                            u"LOCATION:Room 7"_s, u"DESCRIPTION:Agenda"_s, u"BEGIN:VALARM"_s, u"ACTION:DISPLAY"_s,
                            u"DESCRIPTION:Board"_s, u"TRIGGER:-PT1H"_s, u"END:VALARM"_s, u"END:VEVENT"_s}));
        ASSERT_TRUE(soon([&] { return editor->event() && editor->event()->location == u"Room 7"_s; }));
        EXPECT_EQ(editor->draft().location, u"Room 1"_s) << "what the user typed stays on screen";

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

}  // namespace
