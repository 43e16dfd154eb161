// Every kind of change, undone after each of the things another program does to what the change left, over folders
// laid out as a CalDAV sync tool and a calendar of plain files lay them: one rule decides each cell. Nothing another
// program changed since goes without a word, and an undo that cannot be done writes nothing and makes way for the
// older ones.

#include "../platform/eventstore/vdir/VdirFixture.h"
#include "EventLoop.h"
#include "StoreTestSupport.h"
#include "core/Clock.h"
#include "model/CalendarStoreError.h"
#include "platform/eventstore/vdir/VdirEventStore.h"
#include "platform/privacy/FakePrivacy.h"
#include "store/CalendarStore.h"

#include <QFile>
#include <QMap>

#include <algorithm>
#include <functional>
#include <map>

#include <gtest/gtest.h>

using namespace storetest;
using model::EditSpan;
using model::EventDraft;
using store::CalendarStore;
using vdirtest::ics;
using namespace Qt::Literals::StringLiterals;

namespace {

using Files = QMap<QString, QByteArray>;
using vdirtest::icsFilesUnder;

// A line and an alarm of each item's first component, for another program to take away.
const QStringList kTaggedWithAlarm{u"CATEGORIES:Team"_s,      u"BEGIN:VALARM"_s,   u"ACTION:DISPLAY"_s,
                                   u"DESCRIPTION:Reminder"_s, u"TRIGGER:-PT15M"_s, u"END:VALARM"_s};

// A CalDAV account as a sync tool lays it out (collection folders with a name and a colour, items named after the
// server's addresses for them), and a calendar folder of plain files named after their UIDs, with nothing else.
void layOut(const vdirtest::TempVdir& vdir) {
    vdir.write(u"caldav/work/displayname"_s, "Work");
    vdir.write(u"caldav/work/color"_s, "#3a87ad");
    vdir.write(
        u"caldav/work/a81c0e.ics"_s,
        ics(QStringList{u"BEGIN:VEVENT"_s, u"UID:retro-5e1d@example.com"_s, u"DTSTAMP:20260301T080000Z"_s,
                        u"SEQUENCE:2"_s, u"SUMMARY:Retro"_s, u"DTSTART:20260312T150000Z"_s, u"DTEND:20260312T160000Z"_s}
            << kTaggedWithAlarm << u"END:VEVENT"_s));
    // Weekly from 4 March, six times; the fifth moved to the afternoon, elsewhere.
    vdir.write(
        u"personal/planning-31.ics"_s,
        ics(QStringList{u"BEGIN:VEVENT"_s, u"UID:planning-31"_s, u"DTSTAMP:20260301T080000Z"_s, u"SUMMARY:Planning"_s,
                        u"DTSTART;TZID=Europe/Berlin:20260304T090000"_s, u"DTEND;TZID=Europe/Berlin:20260304T093000"_s,
                        u"RRULE:FREQ=WEEKLY;COUNT=6"_s}
            << kTaggedWithAlarm
            << QStringList{u"END:VEVENT"_s, u"BEGIN:VEVENT"_s, u"UID:planning-31"_s, u"DTSTAMP:20260301T080000Z"_s,
                           u"RECURRENCE-ID;TZID=Europe/Berlin:20260401T090000"_s, u"SUMMARY:Planning moved"_s,
                           u"LOCATION:Room 9"_s, u"DTSTART;TZID=Europe/Berlin:20260401T140000"_s,
                           u"DTEND;TZID=Europe/Berlin:20260401T143000"_s, u"END:VEVENT"_s}));
    vdir.write(u"caldav/tasks/displayname"_s, "Tasks");
    vdir.write(u"caldav/tasks/77d0.ics"_s,
               ics(QStringList{u"BEGIN:VTODO"_s, u"UID:passport-2"_s, u"DTSTAMP:20260301T080000Z"_s,
                               u"SUMMARY:Renew passport"_s, u"DUE;VALUE=DATE:20260320"_s, u"STATUS:NEEDS-ACTION"_s}
                   << kTaggedWithAlarm << u"END:VTODO"_s));
    vdir.write(u"caldav/errands/displayname"_s, "Errands");
    vdir.write(u"caldav/errands/c3.ics"_s, ics({u"BEGIN:VTODO"_s, u"UID:milk-3"_s, u"DTSTAMP:20260301T080000Z"_s,
                                                u"SUMMARY:Milk"_s, u"DUE;VALUE=DATE:20260321"_s, u"END:VTODO"_s}));
}

// --- What another program does to the files a change left ---------------------------------------------------------

// Where the first component of an item begins and ends: what another program writes goes there.
std::pair<qsizetype, qsizetype> firstItem(const QByteArray& text) {
    const auto first = [&](const char* event, const char* todo) {
        const qsizetype a = text.indexOf(event);
        const qsizetype b = text.indexOf(todo);
        return a < 0 ? b : b < 0 ? a : std::min(a, b);
    };
    return {first("BEGIN:VEVENT", "BEGIN:VTODO"), first("END:VEVENT", "END:VTODO")};
}

// Where the first component's own lines end: where the first component inside it begins, or at its END line.
qsizetype endOfOwnLines(const QByteArray& text) {
    const auto [begin, end] = firstItem(text);
    const qsizetype inner = text.indexOf("BEGIN:", text.indexOf('\n', begin) + 1);
    return inner >= 0 && inner < end ? inner : end;
}

QByteArray lineBreakOf(const QByteArray& text) {
    return text.contains("\r\n") ? "\r\n" : "\n";
}

// The first component's line of that property set to `line`, or added after its own lines, with the file's line
// breaks.
QByteArray withLine(QByteArray text, const QByteArray& property, const QByteArray& line) {
    const QByteArray lineBreak = lineBreakOf(text);
    const auto [begin, end] = firstItem(text);
    const qsizetype at = text.indexOf(QByteArray("\n" + property + ":"), begin);
    if (at >= 0 && at < end) {
        const qsizetype lineEnd = text.indexOf(lineBreak, at + 1);
        return text.replace(at + 1, lineEnd - at - 1, line);
    }
    return text.insert(endOfOwnLines(text), line + lineBreak);
}

// The text without the line of the first component that begins with `start`, up to the line that begins with
// `stop` (itself by default); nullopt when the component has no such line.
std::optional<QByteArray> withoutLines(QByteArray text, const QByteArray& start, const QByteArray& stop = {}) {
    const auto [begin, end] = firstItem(text);
    const qsizetype from = text.indexOf(QByteArray("\n" + start), begin) + 1;
    if (from <= 0 || from > end)
        return std::nullopt;
    const qsizetype last = stop.isEmpty() ? from : text.indexOf(QByteArray("\n" + stop), from) + 1;
    return text.remove(from, text.indexOf('\n', last) + 1 - from);
}

struct Outside {
    const char* name;
    // What it does to a file the change left: the text of one that was there before the change too, or of one the
    // change made (nullopt: leaves it alone).
    std::function<std::optional<QByteArray>(const QByteArray& text, bool madeByTheChange)> edit = {};
    // Files it takes away or puts elsewhere, by what the change did to them.
    enum class Move { none, removeLeft, moveLeft, copyTakenAway, otherItemUnderName } move = Move::none;
};

const QByteArray kOtherItem =
    ics({u"BEGIN:VEVENT"_s, u"UID:other-9"_s, u"DTSTAMP:20260301T080000Z"_s, u"SUMMARY:Someone else's"_s,
         u"DTSTART:20260314T150000Z"_s, u"DTEND:20260314T160000Z"_s, u"END:VEVENT"_s});

const Outside kNothing{"nothing"};
const Outside kServerLine{"a server's own line added", [](const QByteArray& text, bool made) {
                              return made ? std::nullopt
                                          : std::optional(withLine(text, "X-SERVER-TAG", "X-SERVER-TAG:7"));
                          }};
const Outside kLocation{"another place given", [](const QByteArray& text, bool made) {
                            return made ? std::nullopt : std::optional(withLine(text, "LOCATION", "LOCATION:Room 7"));
                        }};
const Outside kRenamed{"renamed", [](const QByteArray& text, bool made) {
                           return made ? std::nullopt
                                       : std::optional(withLine(text, "SUMMARY", "SUMMARY:Renamed by sync"));
                       }};
const Outside kEditedNew{"what the change made edited", [](const QByteArray& text, bool made) {
                             return made ? std::optional(withLine(text, "LOCATION", "LOCATION:Room 7")) : std::nullopt;
                         }};
const Outside kRepeating{"made repeating daily", [](const QByteArray& text, bool) {
                             return std::optional(withLine(text, "RRULE", "RRULE:FREQ=DAILY;COUNT=2"));
                         }};
const Outside kAdded{"a line and an alarm added", [](const QByteArray& text, bool made) -> std::optional<QByteArray> {
                         if (made)
                             return std::nullopt;
                         const QByteArray lineBreak = lineBreakOf(text);
                         QByteArray edited = text;
                         edited.insert(firstItem(edited).second,
                                       "BEGIN:VALARM" + lineBreak + "ACTION:DISPLAY" + lineBreak + "DESCRIPTION:Soon" +
                                           lineBreak + "TRIGGER:-PT5M" + lineBreak + "END:VALARM" + lineBreak);
                         return edited.insert(endOfOwnLines(edited), "RESOURCES:Projector" + lineBreak);
                     }};
const Outside kRemoved{"a line and an alarm taken away", [](const QByteArray& text, bool made) {
                           const std::optional<QByteArray> untagged =
                               made ? std::nullopt : withoutLines(text, "CATEGORIES:");
                           return untagged ? withoutLines(*untagged, "BEGIN:VALARM", "END:VALARM") : std::nullopt;
                       }};
const Outside kRemovedFromNew{"a line taken from what the change made", [](const QByteArray& text, bool made) {
                                  return made ? withoutLines(text, "SUMMARY:") : std::nullopt;
                              }};
const Outside kInProcess{"set in process", [](const QByteArray& text, bool made) {
                             return made ? std::nullopt : std::optional(withLine(text, "STATUS", "STATUS:IN-PROCESS"));
                         }};
const Outside kDeleted{"deleted", {}, Outside::Move::removeLeft};
const Outside kOtherItemUnderName{"another item written under its name", {}, Outside::Move::otherItemUnderName};
const Outside kMoved{"moved to another calendar", {}, Outside::Move::moveLeft};
const Outside kElsewhere{"the same item put into another calendar", {}, Outside::Move::copyTakenAway};

struct Kind {
    const char* name;
    // The calendar the item would be moved into by another program.
    QString otherFolder;
    std::function<void(CalendarStore&)> change;
    // Its undo takes times or the repetition back, which it must tell whoever goes by SEQUENCE by raising it.
    bool retimes = false;
    bool reminder = false;
};

std::vector<model::ODEvent> named(const CalendarStore& store, const QString& title) {
    std::vector<model::ODEvent> found;
    for (const auto& e : store.events())
        if (e.title == title)
            found.push_back(e);
    return found;
}

void edit(CalendarStore& store, const model::ODEvent& event, EditSpan span,
          const std::function<void(EventDraft&)>& change) {
    const EventDraft read = EventDraft::fromEvent(event);
    EventDraft edited = read;
    change(edited);
    store.update(event.id, edited, span, read);
}

model::ODEvent planning(const CalendarStore& store, size_t index) {
    auto all = named(store, u"Planning"_s);
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    EXPECT_GT(all.size(), index);
    return all.at(index);
}

const Kind kCreate{"create", u"personal"_s, [](CalendarStore& store) {
                       EventDraft lunch(u"Lunch"_s, local(2026, 3, 12, 12), local(2026, 3, 12, 13));
                       lunch.calendarID = u"caldav/work"_s;
                       store.create(lunch);
                   }};
const Kind kEdit{"edit", u"personal"_s, [](CalendarStore& store) {
                     edit(store, named(store, u"Retro"_s).front(), EditSpan::thisEvent, [](EventDraft& d) {
                         d.title = u"Sprint retro"_s;
                         d.location = u"Room 1"_s;
                     });
                 }};
const Kind kOccurrenceEdit{"one-occurrence edit", u"caldav/work"_s, [](CalendarStore& store) {
                               edit(store, planning(store, 1), EditSpan::thisEvent,
                                    [](EventDraft& d) { d.title = u"Planning, once"_s; });
                           }};
const Kind kFollowingEdit{"this-and-following edit", u"caldav/work"_s,
                          [](CalendarStore& store) {
                              edit(store, planning(store, 2), EditSpan::futureEvents,
                                   [](EventDraft& d) { d.title = u"Planning v2"_s; });
                          },
                          true};
const Kind kFollowingDelete{
    "this-and-following delete", u"caldav/work"_s,
    [](CalendarStore& store) { store.deleteEvent(planning(store, 2).id, EditSpan::futureEvents); }, true};
const Kind kOccurrenceDelete{
    "one-occurrence delete", u"caldav/work"_s,
    [](CalendarStore& store) { store.deleteEvent(planning(store, 1).id, EditSpan::thisEvent); }, true};
const Kind kReschedule{"moved two hours", u"personal"_s,
                       [](CalendarStore& store) {
                           edit(store, named(store, u"Retro"_s).front(), EditSpan::thisEvent, [](EventDraft& d) {
                               d.start = d.start.addingTimeInterval(2 * 3600);
                               d.end = d.end.addingTimeInterval(2 * 3600);
                           });
                       },
                       true};
const Kind kSeriesEdit{"whole-series edit", u"caldav/work"_s, [](CalendarStore& store) {
                           edit(store, planning(store, 0), EditSpan::futureEvents,
                                [](EventDraft& d) { d.title = u"Planning v2"_s; });
                       }};
const Kind kMove{"move to another calendar", u"caldav/work"_s, [](CalendarStore& store) {
                     edit(store, named(store, u"Retro"_s).front(), EditSpan::thisEvent,
                          [](EventDraft& d) { d.calendarID = u"personal"_s; });
                 }};
const Kind kDelete{"delete", u"personal"_s, [](CalendarStore& store) {
                       store.deleteEvent(named(store, u"Retro"_s).front().id, EditSpan::thisEvent);
                   }};
const Kind kComplete{"completing a reminder", u"caldav/errands"_s,
                     [](CalendarStore& store) {
                         ASSERT_TRUE(testsupport::waitUntil([&] { return !store.reminders().empty(); }));
                         QString passport;
                         for (const model::ODReminder& reminder : store.reminders())
                             if (reminder.title == u"Renew passport"_s)
                                 passport = reminder.id;
                         store.completeReminder(passport);
                     },
                     false, true};

// What the user sees.
enum class Seen {
    undone,          // everything as before the change, what another program changed meanwhile kept as it left it
    exceptTitle,     // the same, and told that the title stays as another program changed it
    exceptLocation,  // likewise the location
    exceptStatus,    // likewise a reminder's status
    undoneBeside,    // undone into a file of its own beside the one another program took
    titleKept,       // told that the title, all the change wrote, stays as another program changed it; nothing written
    notUndone,       // told that nothing was undone; nothing written
};

struct Cell {
    const Kind& kind;
    const Outside& outside;
    Seen seen;
};

void expectFiles(const Files& actual, const Files& expected) {
    EXPECT_EQ(actual.keys(), expected.keys());
    for (auto [path, text] : expected.asKeyValueRange())
        EXPECT_EQ(actual.value(path).toStdString(), text.toStdString()) << path.toStdString();
}

// The first component's SEQUENCE, and the value of its line of that property.
qint64 sequenceOf(const QByteArray& text) {
    const auto [begin, end] = firstItem(text);
    const qsizetype at = text.indexOf("\nSEQUENCE:", begin);
    return at < 0 || at > end ? 0 : text.mid(at + 10, text.indexOf('\n', at + 1) - at - 10).trimmed().toLongLong();
}

class UndoRule : public ::testing::Test {
protected:
    core::ScopedTestClock clock{local(2026, 3, 10, 9, 0)};

    // Makes the change, lets another program do its part, and undoes the change; checks what the user sees.
    void run(const Cell& cell) {
        SCOPED_TRACE(std::string(cell.kind.name) + " / " + cell.outside.name);
        vdirtest::TempVdir vdir;
        layOut(vdir);
        platform::FakePrivacy privacy;
        platform::vdir::VdirEventStore ek(privacy, vdir.root);
        CalendarStore store(ek);
        ASSERT_EQ(named(store, u"Retro"_s).size(), 1u);

        const Files original = icsFilesUnder(vdir.root);
        // An older change, which a refused undo must leave the next undo to.
        EventDraft older(u"Older"_s, local(2026, 3, 13, 10), local(2026, 3, 13, 11));
        older.calendarID = u"personal"_s;
        store.create(older);
        const Files before = icsFilesUnder(vdir.root);
        cell.kind.change(store);
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_EQ(store.undoStack().size(), 2u);
        const Files left = icsFilesUnder(vdir.root);
        ASSERT_NE(left, before);
        // The undo comes later than the change: what it writes carries its own time.
        clock.advance(3600);

        // Another program's part, and what the undo is expected to leave.
        Files expected = before;
        QByteArray putBeside;
        bool acted = false;
        for (auto [path, text] : left.asKeyValueRange()) {
            const bool made = !before.contains(path);
            if (before.value(path) == text)
                continue;
            if (cell.outside.edit) {
                if (const std::optional<QByteArray> edited = cell.outside.edit(text, made)) {
                    vdir.syncWrite(path, *edited);
                    acted = true;
                    if (!made)
                        expected[path] = *cell.outside.edit(before.value(path), false);
                }
            }
            if (cell.outside.move == Outside::Move::removeLeft) {
                QFile::remove(vdir.path(path));
                acted = true;
            } else if (cell.outside.move == Outside::Move::moveLeft) {
                vdir.syncWrite(cell.kind.otherFolder + u"/"_s + QFileInfo(path).fileName(), text);
                QFile::remove(vdir.path(path));
                acted = true;
            }
        }
        for (auto [path, text] : before.asKeyValueRange()) {
            if (left.contains(path) || !text.contains("UID:"))
                continue;
            if (cell.outside.move == Outside::Move::copyTakenAway) {
                vdir.syncWrite(cell.kind.otherFolder + u"/elsewhere.ics"_s, text);
                acted = true;
            } else if (cell.outside.move == Outside::Move::otherItemUnderName) {
                vdir.syncWrite(path, kOtherItem);
                expected[path] = kOtherItem;
                putBeside = text;
                acted = true;
            }
        }
        ASSERT_TRUE(acted || &cell.outside == &kNothing) << "nothing for another program to do in this cell";
        const Files beforeUndo = icsFilesUnder(vdir.root);

        const std::optional<QString> told = store.undo();
        EXPECT_EQ(store.undoStack().size(), 1u) << "the entry goes, undone or not";
        const QString item = cell.kind.reminder ? u"reminder"_s : u"event"_s;
        const std::map<Seen, std::optional<QString>> messages{
            {Seen::undone, std::nullopt},
            {Seen::exceptTitle, u"Undone, except the title: another program changed it since."_s},
            {Seen::exceptLocation, u"Undone, except the location: another program changed it since."_s},
            {Seen::exceptStatus, u"Undone, except the status: another program changed it since."_s},
            {Seen::undoneBeside, std::nullopt},
            {Seen::titleKept, u"Not undone: another program changed the title since."_s},
            {Seen::notUndone, u"Not undone: another program changed this "_s + item + u" since."_s},
        };
        EXPECT_EQ(told, messages.at(cell.seen));
        Files after = icsFilesUnder(vdir.root);
        if (cell.seen == Seen::titleKept || cell.seen == Seen::notUndone) {
            expectFiles(after, beforeUndo);
        } else {
            if (cell.seen == Seen::undoneBeside) {
                for (auto [path, text] : after.asKeyValueRange())
                    if (!expected.contains(path) && !beforeUndo.contains(path))
                        expected[path] = putBeside;
            }
            expectFiles(vdirtest::withoutStamps(after), vdirtest::withoutStamps(expected));
            // An undo is a revision: whoever goes by the stamps or by SEQUENCE takes the undone copy for the newer one.
            const QByteArray stamp = vdirtest::stampAt(core::Date::now());
            for (auto [path, text] : after.asKeyValueRange()) {
                if (beforeUndo.value(path) == text)
                    continue;
                SCOPED_TRACE(path.toStdString());
                EXPECT_TRUE(text.contains(QByteArray("DTSTAMP:" + stamp))) << text.toStdString();
                EXPECT_TRUE(text.contains(QByteArray("LAST-MODIFIED:" + stamp)));
                if (!beforeUndo.contains(path))
                    continue;
                if (cell.kind.retimes)
                    EXPECT_EQ(sequenceOf(text), sequenceOf(beforeUndo.value(path)) + 1);
                else
                    EXPECT_GE(sequenceOf(text), sequenceOf(beforeUndo.value(path)));
            }
        }

        // The next undo reaches the older change as if nothing had stood in its way.
        EXPECT_EQ(store.undo(), std::nullopt);
        EXPECT_TRUE(named(store, u"Older"_s).empty());
        if (&cell.outside == &kNothing)
            expectFiles(vdirtest::withoutStamps(icsFilesUnder(vdir.root)), vdirtest::withoutStamps(original));
    }
};

// Another program adds to or takes from what every kind of change left, changes a field of it, its repetition or
// where it is; each row names what the user is told and what the files hold.
TEST_F(UndoRule, EveryKindOfChangeAfterEachThingAnotherProgramDoes) {
    using enum Seen;
    const Cell table[] = {
        {kCreate, kNothing, undone},
        {kCreate, kEditedNew, notUndone},
        {kCreate, kRemovedFromNew, notUndone},
        {kCreate, kRepeating, notUndone},
        {kCreate, kDeleted, notUndone},
        {kCreate, kMoved, notUndone},

        {kEdit, kNothing, undone},
        {kEdit, kServerLine, undone},
        {kEdit, kAdded, undone},
        {kEdit, kRemoved, undone},
        {kEdit, kLocation, exceptLocation},
        {kEdit, kRenamed, exceptTitle},
        {kEdit, kRepeating, notUndone},
        {kEdit, kDeleted, notUndone},
        {kEdit, kMoved, notUndone},

        {kReschedule, kNothing, undone},
        {kReschedule, kServerLine, undone},
        {kReschedule, kAdded, undone},
        {kReschedule, kRemoved, undone},
        {kReschedule, kRenamed, undone},
        {kReschedule, kRepeating, notUndone},

        {kOccurrenceEdit, kNothing, undone},
        {kOccurrenceEdit, kServerLine, undone},
        {kOccurrenceEdit, kAdded, undone},
        {kOccurrenceEdit, kRemoved, undone},
        {kOccurrenceEdit, kRenamed, undone},
        {kOccurrenceEdit, kRepeating, notUndone},
        {kOccurrenceEdit, kDeleted, notUndone},

        {kOccurrenceDelete, kNothing, undone},
        {kOccurrenceDelete, kServerLine, undone},
        {kOccurrenceDelete, kAdded, undone},
        {kOccurrenceDelete, kRemoved, undone},
        {kOccurrenceDelete, kRepeating, notUndone},

        {kFollowingEdit, kNothing, undone},
        {kFollowingEdit, kServerLine, undone},
        {kFollowingEdit, kAdded, undone},
        {kFollowingEdit, kRemoved, undone},
        {kFollowingEdit, kLocation, undone},
        {kFollowingEdit, kEditedNew, notUndone},
        {kFollowingEdit, kRemovedFromNew, notUndone},
        {kFollowingEdit, kRepeating, notUndone},
        {kFollowingEdit, kMoved, notUndone},

        {kFollowingDelete, kNothing, undone},
        {kFollowingDelete, kServerLine, undone},
        {kFollowingDelete, kAdded, undone},
        {kFollowingDelete, kRemoved, undone},
        {kFollowingDelete, kRenamed, undone},
        {kFollowingDelete, kRepeating, notUndone},
        {kFollowingDelete, kDeleted, notUndone},

        {kSeriesEdit, kNothing, undone},
        {kSeriesEdit, kAdded, undone},
        {kSeriesEdit, kRemoved, undone},
        {kSeriesEdit, kLocation, undone},
        {kSeriesEdit, kRenamed, titleKept},
        {kSeriesEdit, kRepeating, notUndone},

        {kMove, kNothing, undone},
        {kMove, kEditedNew, notUndone},
        {kMove, kRemovedFromNew, notUndone},
        {kMove, kDeleted, notUndone},
        {kMove, kMoved, notUndone},

        {kDelete, kNothing, undone},
        {kDelete, kOtherItemUnderName, undoneBeside},
        {kDelete, kElsewhere, notUndone},

        {kComplete, kNothing, undone},
        {kComplete, kServerLine, undone},
        {kComplete, kAdded, undone},
        {kComplete, kRemoved, undone},
        {kComplete, kRenamed, undone},
        {kComplete, kInProcess, exceptStatus},
        {kComplete, kRepeating, notUndone},
        {kComplete, kDeleted, notUndone},
    };
    for (const Cell& cell : table)
        run(cell);
}

}  // namespace
