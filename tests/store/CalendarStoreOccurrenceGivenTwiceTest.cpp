// A file a sync left holding one occurrence twice: two overrides of one RECURRENCE-ID, each shown. A change goes to
// the copy the screen showed, told by what it showed, and leaves the other copy's lines as they were; where the
// copies cannot be told apart, nothing is written and the user is told why. Each change is undone as any other.

#include "../platform/eventstore/vdir/VdirFixture.h"
#include "StoreTestSupport.h"
#include "core/Clock.h"
#include "platform/eventstore/vdir/VdirEventStore.h"
#include "platform/privacy/FakePrivacy.h"
#include "store/CalendarStore.h"

#include <QMap>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace storetest;
using model::EditSpan;
using model::EventDraft;
using store::CalendarStore;
using namespace Qt::Literals::StringLiterals;

namespace {

using Files = QMap<QString, QByteArray>;
using vdirtest::icsFilesUnder;

const QStringList kSeries{u"BEGIN:VEVENT"_s,
                          u"UID:planning-31"_s,
                          u"DTSTAMP:20260301T080000Z"_s,
                          u"SUMMARY:Planning"_s,
                          u"DTSTART;TZID=Europe/Berlin:20260304T090000"_s,
                          u"DTEND;TZID=Europe/Berlin:20260304T093000"_s,
                          u"RRULE:FREQ=WEEKLY;COUNT=6"_s,
                          u"END:VEVENT"_s};
// The fifth occurrence, moved to the afternoon by one client and, later, to 16:00 by a phone that added its own copy.
const QStringList kFirstCopy{u"BEGIN:VEVENT"_s,
                             u"UID:planning-31"_s,
                             u"DTSTAMP:20260301T080000Z"_s,
                             u"RECURRENCE-ID;TZID=Europe/Berlin:20260401T090000"_s,
                             u"SEQUENCE:1"_s,
                             u"SUMMARY:Planning moved"_s,
                             u"LOCATION:Room 9"_s,
                             u"DTSTART;TZID=Europe/Berlin:20260401T140000"_s,
                             u"DTEND;TZID=Europe/Berlin:20260401T143000"_s,
                             u"END:VEVENT"_s};
const QStringList kSecondCopy{u"BEGIN:VEVENT"_s,
                              u"UID:planning-31"_s,
                              u"DTSTAMP:20260302T073000Z"_s,
                              u"RECURRENCE-ID;TZID=Europe/Berlin:20260401T090000"_s,
                              u"SEQUENCE:2"_s,
                              u"SUMMARY:Planning moved"_s,
                              u"LOCATION:Room 12"_s,
                              u"DTSTART;TZID=Europe/Berlin:20260401T160000"_s,
                              u"DTEND;TZID=Europe/Berlin:20260401T163000"_s,
                              u"END:VEVENT"_s};

// The files, one after another under their names, to be read where they differ.
std::string textOf(const Files& files) {
    QByteArray text;
    for (auto [path, content] : files.asKeyValueRange())
        text += "=== " + path.toUtf8() + "\n" + content;
    return text.toStdString();
}

// What the days of the fifth and sixth occurrences show: title, start and calendar of each event, in order.
struct Shown {
    QString title;
    core::Date start;
    QString calendarID;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* out) {
    *out << shown.title.toStdString() << " at " << shown.start.secondsSince1970() << " in "
         << shown.calendarID.toStdString();
}

std::vector<Shown> aroundTheCopies(const CalendarStore& store) {
    std::vector<Shown> shown;
    for (const model::ODEvent& e : store.events())
        if (e.start >= local(2026, 4, 1) && e.start < local(2026, 4, 9))
            shown.push_back({e.title, e.start, e.calendarID});
    std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.start < b.start; });
    return shown;
}

// The copy of the fifth occurrence shown at that hour, as the screen holds it.
model::ODEvent copyAt(const CalendarStore& store, int hour) {
    for (const model::ODEvent& e : store.events())
        if (e.start == local(2026, 4, 1, hour))
            return e;
    ADD_FAILURE() << "no copy shown at " << hour;
    return {};
}

// As the editor saves: the draft it read, and the user's change of it.
void edit(CalendarStore& store, const model::ODEvent& shown, EditSpan span,
          const std::function<void(EventDraft&)>& change) {
    const EventDraft read = EventDraft::fromEvent(shown);
    EventDraft edited = read;
    change(edited);
    store.update(shown.id, edited, span, read);
}

struct Change {
    const char* name;
    std::function<void(CalendarStore&, const model::ODEvent& shown)> make;
    // What the days of the copies show afterwards, of the second copy (16:00) changed.
    std::vector<Shown> expected;
};

// Made when the tests run, in the zone they pin.
std::vector<Change> changes() {
    const QString work = u"caldav/work"_s;
    const QString personal = u"personal"_s;
    const Shown firstCopy{u"Planning moved"_s, local(2026, 4, 1, 14), work};
    const Shown sixth{u"Planning"_s, local(2026, 4, 8, 9), work};
    return {
        {"rename this occurrence",
         [](CalendarStore& store, const model::ODEvent& shown) {
             edit(store, shown, EditSpan::thisEvent, [](EventDraft& d) { d.title = u"Planning, once"_s; });
         },
         {firstCopy, {u"Planning, once"_s, local(2026, 4, 1, 16), work}, sixth}},
        {"move to another calendar",
         [personal](CalendarStore& store, const model::ODEvent& shown) {
             edit(store, shown, EditSpan::futureEvents, [&](EventDraft& d) { d.calendarID = personal; });
         },
         {{u"Planning moved"_s, local(2026, 4, 1, 14), personal},
          {u"Planning moved"_s, local(2026, 4, 1, 16), personal},
          {u"Planning"_s, local(2026, 4, 8, 9), personal}}},
        {"delete this occurrence",
         [](CalendarStore& store, const model::ODEvent& shown) {
             store.deleteEvent(shown.id, EditSpan::thisEvent, EventDraft::fromEvent(shown));
         },
         {firstCopy, sixth}},
        {"all future events",
         [](CalendarStore& store, const model::ODEvent& shown) {
             edit(store, shown, EditSpan::futureEvents, [](EventDraft& d) { d.title = u"Planning v2"_s; });
         },
         {firstCopy, {u"Planning v2"_s, local(2026, 4, 1, 16), work}, {u"Planning v2"_s, local(2026, 4, 8, 9), work}}},
    };
}

class OccurrenceGivenTwice : public ::testing::Test {
protected:
    core::ScopedTestClock clock{local(2026, 3, 10, 9, 0)};

    // Lays the folders out as a CalDAV sync tool does, the item holding `copies` after its series.
    struct Folder {
        vdirtest::TempVdir vdir;
        platform::FakePrivacy privacy;
        std::unique_ptr<platform::vdir::VdirEventStore> ek;
        std::unique_ptr<CalendarStore> store;

        explicit Folder(const QStringList& copies) {
            vdir.write(u"caldav/work/displayname"_s, "Work");
            vdir.write(u"caldav/work/color"_s, "#3a87ad");
            vdir.write(u"caldav/work/a81c0e.ics"_s, vdirtest::ics(kSeries + copies));
            vdir.write(u"personal/displayname"_s, "Personal");
            ek = std::make_unique<platform::vdir::VdirEventStore>(privacy, vdir.root);
            store = std::make_unique<CalendarStore>(*ek);
        }
    };
};

// Each change of the copy the screen showed (not the one the file gives first) touches that copy alone, and its undo
// gives the files back.
TEST_F(OccurrenceGivenTwice, aChangeGoesToTheCopyShownAndLeavesTheOtherAsItWas) {
    for (const Change& change : changes()) {
        SCOPED_TRACE(change.name);
        Folder folder(kFirstCopy + kSecondCopy);
        CalendarStore& store = *folder.store;
        const Files before = icsFilesUnder(folder.vdir.root);
        ASSERT_EQ(aroundTheCopies(store).size(), 3u);

        change.make(store, copyAt(store, 16));
        EXPECT_EQ(aroundTheCopies(store), change.expected);
        const QByteArray written = QByteArrayList(icsFilesUnder(folder.vdir.root).values()).join();
        EXPECT_FALSE(written.contains("1969")) << written.toStdString();
        // The first copy's lines stay as they were (a split gives them the new series' UID).
        for (const QString& line : kFirstCopy) {
            if (line.startsWith(u"UID:"_s))
                continue;
            EXPECT_TRUE(written.contains(QByteArray(line.toUtf8() + "\r\n"))) << line.toStdString();
        }

        clock.advance(60);
        EXPECT_EQ(store.undo(), std::nullopt);
        EXPECT_TRUE(vdirtest::undoneTo(icsFilesUnder(folder.vdir.root), before));
        EXPECT_EQ(aroundTheCopies(store).size(), 3u);
    }
    // The copy the file gives first, shown first, is the one changed when the screen showed it.
    Folder folder(kFirstCopy + kSecondCopy);
    changes().front().make(*folder.store, copyAt(*folder.store, 14));
    const QString work = u"caldav/work"_s;
    EXPECT_EQ(aroundTheCopies(*folder.store),
              (std::vector<Shown>{{u"Planning, once"_s, local(2026, 4, 1, 14), work},
                                  {u"Planning moved"_s, local(2026, 4, 1, 16), work},
                                  {u"Planning"_s, local(2026, 4, 8, 9), work}}));
}

// Two copies alike in all the screen shows: whichever was meant cannot be told, and nothing is written.
TEST_F(OccurrenceGivenTwice, copiesAlikeInAllThatIsShownAreNotChanged) {
    for (const Change& change : changes()) {
        SCOPED_TRACE(change.name);
        Folder folder(kFirstCopy + kFirstCopy);
        CalendarStore& store = *folder.store;
        const Files before = icsFilesUnder(folder.vdir.root);
        EXPECT_EQ(errorText([&] { change.make(store, copyAt(store, 14)); }),
                  u"This occurrence cannot be changed: its file holds it twice."_s);
        EXPECT_EQ(textOf(icsFilesUnder(folder.vdir.root)), textOf(before));
        EXPECT_TRUE(store.undoStack().empty());
    }
}

}  // namespace
