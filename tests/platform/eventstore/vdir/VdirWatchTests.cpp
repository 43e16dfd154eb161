/*
 * Tests for how VdirEventStore follows changes to a vdir folder tree: each test writes, renames,
 * touches, re-permissions or removes files under a TempVdir, then counts the store's `changed`
 * signals and reads events back to see the new state. VdirWatchTest starts a store over one item
 * file and counts every signal. Its changesAfter wraps a change in a wait, so a test can demand
 * exactly one signal per change or burst. VdirFirstSyncTest adds an account folder filled the way
 * a sync tool fills it. DuringBackgroundRead hooks the store's child events so an edit or file
 * change lands while a background read is still in flight.
 */
#include "VdirFixture.h"

#include <QChildEvent>
#include <QFutureWatcher>
#include <QPointer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>

using namespace vdirtest;
using platform::vdir::VdirEventStore;

namespace {

// Gives the content lines of a timed VEVENT for `uid` and `title`; every event made here has the
// same hour, which falls inside the June window that titles() reads.
QStringList event(const QString& uid, const QString& title) {
    return {QStringLiteral("BEGIN:VEVENT"),           QStringLiteral("UID:") + uid,
            QStringLiteral("SUMMARY:") + title,       QStringLiteral("DTSTART:20240610T100000Z"),
            QStringLiteral("DTEND:20240610T110000Z"), QStringLiteral("END:VEVENT")};
}

// Each test begins with one item, "home/one", and a store over the root; `changes` counts the
// store's signals since a test last set it to zero.
class VdirWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        vdir.writeIcs(QStringLiteral("home/one.ics"), event(QStringLiteral("one"), QStringLiteral("One")));
        store = std::make_unique<VdirEventStore>(privacy, vdir.root);
        // Counting starts only once the store has been made, so nothing its constructor emits is
        // counted.
        QObject::connect(store.get(), &VdirEventStore::changed, [this] { ++changes; });
    }

    QStringList titles() const {
        QStringList result;
        // An event without a title adds an empty string; the sort makes comparisons independent of
        // the order the store returns events in.
        for (const auto& e : store->events(utc(2024, 6, 1), utc(2024, 7, 1), std::nullopt))
            result << e.title.value_or(QString());
        result.sort();
        return result;
    }

    // Waits for the first change signal, then a while longer to catch any second one.
    int changesAfter(const std::function<void()>& action) {
        changes = 0;
        action();
        // The result is 0 only if no signal came within the limit; a test expecting 0 thus spends
        // the whole wait. The extra spin means a debounce letting a second signal through makes a
        // test expecting 1 fail.
        waitUntil([this] { return changes > 0; }, 1500);
        spin(400);
        return changes;
    }

    TempVdir vdir;
    platform::FakePrivacy privacy;
    std::unique_ptr<VdirEventStore> store;
    int changes = 0;
};

}  // namespace

// Add, rewrite in place, replace by rename, a change of times alone, and removal must each give
// one signal.
TEST_F(VdirWatchTest, EachKindOfFileChangeSignalsOnceAndIsSeenByTheNextRead) {
    ASSERT_EQ(titles(), QStringList{QStringLiteral("One")});

    EXPECT_EQ(changesAfter([&] {
                  vdir.writeIcs(QStringLiteral("home/two.ics"), event(QStringLiteral("two"), QStringLiteral("Two")));
              }),
              1)
        << "added";
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));

    EXPECT_EQ(changesAfter([&] {
                  vdir.writeIcs(QStringLiteral("home/two.ics"), event(QStringLiteral("two"), QStringLiteral("Two b")));
              }),
              1)
        << "rewritten in place";
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("One"), QStringLiteral("Two b")}));

    EXPECT_EQ(changesAfter([&] {
                  // The temporary name is hidden and ends in ".tmp"; writing it and renaming it
                  // over two.ics must together give a single signal, and the next read must show
                  // the renamed-in content.
                  vdir.writeIcs(QStringLiteral("home/.two.ics.tmp"),
                                event(QStringLiteral("two"), QStringLiteral("Two c")));
                  std::rename(QFile::encodeName(vdir.path(QStringLiteral("home/.two.ics.tmp"))).constData(),
                              QFile::encodeName(vdir.path(QStringLiteral("home/two.ics"))).constData());
              }),
              1)
        << "replaced by a rename";
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("One"), QStringLiteral("Two c")}));

    EXPECT_EQ(changesAfter([&] {
                  // The first entry sets the access time to now and the second sets the
                  // modification time to a fixed second; the content is unchanged, yet one signal
                  // is expected.
                  const timespec times[2] = {{0, UTIME_NOW}, {1700000000, 0}};
                  ::utimensat(AT_FDCWD, QFile::encodeName(vdir.path(QStringLiteral("home/two.ics"))).constData(), times,
                              0);
              }),
              1)
        << "touched";

    EXPECT_EQ(changesAfter([&] { QFile::remove(vdir.path(QStringLiteral("home/two.ics"))); }), 1) << "removed";
    EXPECT_EQ(titles(), QStringList{QStringLiteral("One")});
}

TEST_F(VdirWatchTest, ABurstOfWritesSignalsOnce) {
    // Twenty files written back to back must coalesce into one signal; the 21 titles are these 20
    // plus "One".
    EXPECT_EQ(changesAfter([&] {
                  for (int i = 0; i < 20; ++i)
                      vdir.writeIcs(QStringLiteral("home/burst%1.ics").arg(i),
                                    event(QStringLiteral("b%1").arg(i), QStringLiteral("Burst")));
              }),
              1);
    EXPECT_EQ(titles().size(), 21);
}

// "work" did not exist when the store was made: the first write checks that a new collection is
// noticed, the second that its folder is then watched.
TEST_F(VdirWatchTest, NewCollectionIsWatchedToo) {
    EXPECT_EQ(changesAfter([&] {
                  vdir.writeIcs(QStringLiteral("work/a.ics"), event(QStringLiteral("a"), QStringLiteral("Work")));
              }),
              1);
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("One"), QStringLiteral("Work")}));
    EXPECT_EQ(changesAfter([&] {
                  vdir.writeIcs(QStringLiteral("work/b.ics"), event(QStringLiteral("b"), QStringLiteral("More work")));
              }),
              1);
    EXPECT_EQ(titles().size(), 3);
}

// A sync tool makes an empty folder for each new collection of an account, and fills it at a later sync.
TEST_F(VdirWatchTest, AnEmptyFolderInAnAccountIsWatchedForWhatASyncBringsIntoIt) {
    // The filled "team" folder and the empty "fresh" folder arrive under one signal; the second
    // step passes only if "fresh" was watched although it held no item when found.
    EXPECT_EQ(changesAfter([&] {
                  vdir.writeIcs(QStringLiteral("acme/team/a.ics"), event(QStringLiteral("a"), QStringLiteral("Team")));
                  QDir().mkpath(vdir.path(QStringLiteral("acme/fresh")));
              }),
              1);
    EXPECT_EQ(changesAfter([&] {
                  vdir.syncWrite(QStringLiteral("acme/fresh/b.ics"),
                                 ics(event(QStringLiteral("b"), QStringLiteral("Fresh"))));
              }),
              1);
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Fresh"), QStringLiteral("One"), QStringLiteral("Team")}));
}

// Until the calendars' folder is made, its nearest folder that is there is watched: in a new home that may be the
// home itself, and the first folder made on the way, ~/.local, is hidden.
TEST(VdirWatchOfAMissingRoot, CalendarsSyncedInBelowAHiddenFolderThatWasNotThereAreRead) {
    TempVdir vdir;
    platform::FakePrivacy privacy;
    // The root does not exist yet, and the first read runs in the background; waiting until
    // loading ends before connecting keeps that read's signals out of the count.
    VdirEventStore store(privacy, vdir.path(QStringLiteral(".local/share/orbitday/calendars")),
                         VdirEventStore::FirstRead::InBackground);
    ASSERT_TRUE(waitUntil([&] { return !store.isLoading(); }, 3000));
    int changes = 0;
    QObject::connect(&store, &VdirEventStore::changed, [&] { ++changes; });
    vdir.syncWrite(QStringLiteral(".local/share/orbitday/calendars/synced/a.ics"),
                   ics(event(QStringLiteral("a"), QStringLiteral("Synced"))));
    ASSERT_TRUE(waitUntil([&] { return changes > 0; }, 3000));
    const auto events = store.events(utc(2024, 6, 1), utc(2024, 7, 1), std::nullopt);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().title, QStringLiteral("Synced"));
}

// A .txt file is not an item file, so zero signals are expected, and the whole wait of
// changesAfter is spent.
TEST_F(VdirWatchTest, FilesThatAreNotItemsDoNotSignal) {
    EXPECT_EQ(changesAfter([&] { vdir.write(QStringLiteral("home/notes.txt"), "hello"); }), 0);
}

// Some sync tools put a file's mtime back after rewriting it; a same-sized text then leaves the stamp as it was.
TEST_F(VdirWatchTest, RefreshSourcesReadsAFileRewrittenUnderItsOldStamp) {
    const QByteArray path = QFile::encodeName(vdir.path(QStringLiteral("home/one.ics")));
    struct stat before {};
    ASSERT_EQ(::stat(path.constData(), &before), 0);
    vdir.writeIcs(QStringLiteral("home/one.ics"), event(QStringLiteral("one"), QStringLiteral("Uno")));
    const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
    // The access time is left alone and the old modification time is restored; the assertions
    // below confirm the inode and size match too, so none of these stat fields shows the rewrite.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(path.constData(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);

    changes = 0;
    store->refreshSources();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Uno")});
    // The content now equals what was just read, so a second refresh must not signal.
    store->refreshSources();
    EXPECT_EQ(changes, 1) << "read again, and as it was";
}

TEST_F(VdirWatchTest, RefreshSourcesSignalsOnlyWhenSomethingChanged) {
    changes = 0;
    // With nothing changed, a refresh emits nothing; the write below is followed by a refresh with
    // no wait, and the refresh must pick up the third file and signal once.
    store->refreshSources();
    EXPECT_EQ(changes, 0);
    vdir.writeIcs(QStringLiteral("home/three.ics"), event(QStringLiteral("three"), QStringLiteral("Three")));
    store->refreshSources();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(titles().size(), 2);
}

// The watch names the files that changed and only those are read again; what is not an item file (a collection's
// name, what it holds) or not a file (a folder) still needs the whole layout read.
TEST_F(VdirWatchTest, ChangesBesideTheItemFilesAreSeenToo) {
    vdir.writeIcs(QStringLiteral("home/two.ics"), event(QStringLiteral("two"), QStringLiteral("Two")));
    // Reading now makes the store know two.ics before the changes below, so only their effect is
    // measured.
    store->reloadNow();
    const auto home = [&] { return store->calendar(QStringLiteral("home")); };
    ASSERT_TRUE(home());

    EXPECT_EQ(changesAfter([&] { vdir.write(QStringLiteral("home/displayname"), "At home"); }), 1) << "renamed";
    EXPECT_EQ(home()->title, QStringLiteral("At home"));

    const QByteArray two = QFile::encodeName(vdir.path(QStringLiteral("home/two.ics")));
    // Only the permissions change: two becomes read-only in the catalog while one stays writable.
    EXPECT_EQ(changesAfter([&] { ::chmod(two.constData(), 0444); }), 1) << "made read-only";
    EXPECT_TRUE(store->catalog().item(QStringLiteral("home/two"))->readOnly());
    EXPECT_FALSE(store->catalog().item(QStringLiteral("home/one"))->readOnly());

    EXPECT_EQ(changesAfter([&] {
                  vdir.writeIcs(QStringLiteral("home/sub/three.ics"),
                                event(QStringLiteral("three"), QStringLiteral("Three")));
                  // After the move, "home" is gone while the titles still list One and Two and not
                  // Three, which lies in a subfolder of the moved folder.
                  QDir().rename(vdir.path(QStringLiteral("home")), vdir.path(QStringLiteral("moved")));
              }),
              1)
        << "a folder moved away";
    EXPECT_FALSE(home());
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
}

namespace {

// Runs `action` once, from the event loop, right after the store starts a read in the background (it makes the
// read's watcher its child then): the action comes after the read began and before its result is handed over,
// whether or not the worker is done by then.
class DuringBackgroundRead : public QObject {
public:
    DuringBackgroundRead(QObject* store, std::function<void()> action) : m_store(store), m_action(std::move(action)) {
        // The filter sees every event sent to the store; eventFilter picks out the ones that
        // matter.
        store->installEventFilter(this);
    }
    bool ran() const { return m_ran; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only ChildAdded on the store is looked at, and only while no check is queued; returning
        // false lets every event through unchanged.
        if (watched != m_store || event->type() != QEvent::ChildAdded || m_posted)
            return false;
        // The child is still being made: what it is can be asked once it is.
        m_posted = true;
        // Queued so the check runs from the event loop after the child's construction has
        // finished; the QPointer becomes null if the child is deleted first, and then the cast
        // fails and nothing runs.
        QMetaObject::invokeMethod(
            this,
            [this, child = QPointer<QObject>(static_cast<QChildEvent*>(event)->child())] {
                // Cleared first, so a later child can still be checked when this one is not a
                // QFutureWatcherBase.
                m_posted = false;
                if (m_ran || !qobject_cast<QFutureWatcherBase*>(child))
                    return;
                m_action();
                m_ran = true;
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QObject* m_store;
    std::function<void()> m_action;
    bool m_posted = false;
    bool m_ran = false;
};

// A sync tool's first sync: many item files of a calendar in an account folder, written under a hidden name and
// renamed into place.
class VdirFirstSyncTest : public VdirWatchTest {
protected:
    // Item files written per sync; the wait conditions below count on this number.
    static constexpr int kArriving = 250;

    void SetUp() override {
        vdir.writeIcs(QStringLiteral("home/one.ics"), event(QStringLiteral("one"), QStringLiteral("One")));
        vdir.write(QStringLiteral("acme/displayname"), "Acme");
        vdir.write(QStringLiteral("acme/team/displayname"), "Team");
        vdir.write(QStringLiteral("acme/team/color"), "#3A87AD");
        syncFile(QStringLiteral("acme/team"), QStringLiteral("seed"), QStringLiteral("Seed"));
        // The store is made after the seed file, so its first read finds two items: home/one and
        // acme/team/seed.
        store = std::make_unique<VdirEventStore>(privacy, vdir.root);
        QObject::connect(store.get(), &VdirEventStore::changed, [this] { ++changes; });
    }

    void syncFile(const QString& folder, const QString& uid, const QString& title) const {
        // The hidden ".<uid>.ics.tmp" name is written first and then renamed onto "<uid>.ics", so
        // the item file appears whole in one step.
        const QString hidden = folder + QStringLiteral("/.") + uid + QStringLiteral(".ics.tmp");
        vdir.writeIcs(hidden, event(uid, title));
        ::rename(QFile::encodeName(vdir.path(hidden)).constData(),
                 QFile::encodeName(vdir.path(folder + QLatin1Char('/') + uid + QStringLiteral(".ics"))).constData());
    }
    void syncMany(const QString& folder) const {
        for (int i = 0; i < kArriving; ++i)
            syncFile(folder, QStringLiteral("e%1").arg(i), QStringLiteral("Event %1").arg(i));
    }
    size_t items() const { return store->catalog().items().size(); }
    bool shows(const QString& title) const { return titles().contains(title); }
};

}  // namespace

TEST_F(VdirFirstSyncTest, ManyFilesReadOnAnotherThreadArriveWholeAndAnEditMadeMeanwhileIsKept) {
    // Taken before the 250 files are read, to ask afterwards what changed since.
    const quint64 before = *store->contentVersion();
    size_t itemsSeenByTheEdit = 0;
    const DuringBackgroundRead edit(store.get(), [&] {
        // Counted inside the action: 2 means the 250 files had not yet been merged when the edit
        // ran.
        itemsSeenByTheEdit = items();
        auto one = store->event(QStringLiteral("home/one"));
        ASSERT_TRUE(one);
        one->title = QStringLiteral("One edited");
        store->saveEvent(*one, platform::Span::ThisEvent, true);
    });
    syncMany(QStringLiteral("acme/team"));

    // 2 + 250 = 252: home/one, the seed, and every arriving file, with the edit also done.
    ASSERT_TRUE(waitUntil([&] { return edit.ran() && items() == 2 + kArriving; }));
    EXPECT_EQ(itemsSeenByTheEdit, 2u) << "the edit came while the files were read";
    EXPECT_TRUE(shows(QStringLiteral("One edited")));
    EXPECT_FALSE(shows(QStringLiteral("One")));
    for (const int i : {0, 1, kArriving / 2, kArriving - 1})
        EXPECT_TRUE(store->event(QStringLiteral("acme/team/e%1").arg(i))) << i;
    QFile one(vdir.path(QStringLiteral("home/one.ics")));
    ASSERT_TRUE(one.open(QIODevice::ReadOnly));
    EXPECT_TRUE(one.readAll().contains("SUMMARY:One edited"));
    EXPECT_GT(changes, 0);

    // A rebuilt index names no list of changes: every read is made again, and none is left out.
    const quint64 after = *store->contentVersion();
    EXPECT_GT(after, before);
    // A falsy answer is expected: after the background read, no list of changed items since
    // `before` is given.
    EXPECT_FALSE(store->changedItemsSince(before));
}

TEST_F(VdirFirstSyncTest, AFileChangedOrRemovedAgainWhileTheyAreReadEndsAsItIsNow) {
    // Rewrites e7 and removes e8 and the seed while the read runs, so the read's result is partly
    // out of date when handed over.
    const DuringBackgroundRead again(store.get(), [&] {
        syncFile(QStringLiteral("acme/team"), QStringLiteral("e7"), QStringLiteral("Seven again"));
        QFile::remove(vdir.path(QStringLiteral("acme/team/e8.ics")));
        QFile::remove(vdir.path(QStringLiteral("acme/team/seed.ics")));
    });
    syncMany(QStringLiteral("acme/team"));

    ASSERT_TRUE(waitUntil([&] {
        // 1 + 1 + 250 − 2 = 250: home/one, the seed and the arriving files, less e8 and the
        // removed seed.
        return again.ran() && items() == static_cast<size_t>(kArriving) && shows(QStringLiteral("Seven again"));
    }));
    EXPECT_TRUE(shows(QStringLiteral("Seven again")));
    EXPECT_FALSE(shows(QStringLiteral("Event 7")));
    EXPECT_FALSE(store->event(QStringLiteral("acme/team/e8")));
    EXPECT_FALSE(store->event(QStringLiteral("acme/team/seed")));
    EXPECT_EQ(items(), static_cast<size_t>(kArriving));

    // From there the changes are told one by one again.
    const quint64 settled = *store->contentVersion();
    changes = 0;
    syncFile(QStringLiteral("acme/team"), QStringLiteral("e3"), QStringLiteral("Event 3 moved"));
    ASSERT_TRUE(waitUntil([&] { return changes > 0; }));
    EXPECT_EQ(store->changedItemsSince(settled), QStringList{QStringLiteral("acme/team/e3")});
    EXPECT_TRUE(shows(QStringLiteral("Event 3 moved")));
}

// A new calendar's folder is watched only once a read found it: what is written into it before then is found by a
// second look.
TEST_F(VdirFirstSyncTest, FilesWrittenIntoANewCalendarWhileItIsReadAreFound) {
    // late1 and late2 are written into "fresh" during the read, before a read has found the folder
    // and watched it.
    const DuringBackgroundRead more(store.get(), [&] {
        for (const QString& uid : {QStringLiteral("late1"), QStringLiteral("late2")})
            syncFile(QStringLiteral("acme/fresh"), uid, QStringLiteral("Late"));
    });
    QDir().mkpath(vdir.path(QStringLiteral("acme/fresh")));
    syncMany(QStringLiteral("acme/fresh"));

    // 2 + 250 + 2 = 254: home/one, the seed, the arriving files and the two late ones.
    ASSERT_TRUE(waitUntil([&] { return more.ran() && items() == 2 + kArriving + 2; }));
    EXPECT_TRUE(store->event(QStringLiteral("acme/fresh/late2")));
    EXPECT_TRUE(store->calendar(QStringLiteral("acme/fresh")));
}
