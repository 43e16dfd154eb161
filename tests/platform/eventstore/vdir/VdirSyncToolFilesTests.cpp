#include "VdirFixture.h"

#include "platform/eventstore/vdir/IcsItemCut.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <QScopeGuard>

using namespace vdirtest;
using platform::PlatformEvent;
using platform::Span;
using platform::vdir::VdirEventStore;

namespace {

// A zone definition and an event as a calendar program writing through python's icalendar lays them out: values
// spelled its way, a folded description, an X- property of its own, and a second item that a server's export left
// in the same file.
const QByteArray kZone =
    "BEGIN:VTIMEZONE\r\n"
    "TZID:Europe/Berlin\r\n"
    "BEGIN:STANDARD\r\n"
    "DTSTART;VALUE=DATE-TIME:19701025T030000\r\n"
    "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\n"
    "TZNAME:CET\r\n"
    "TZOFFSETFROM:+0200\r\n"
    "TZOFFSETTO:+0100\r\n"
    "END:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\n"
    "DTSTART;VALUE=DATE-TIME:19700329T020000\r\n"
    "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\n"
    "TZNAME:CEST\r\n"
    "TZOFFSETFROM:+0100\r\n"
    "TZOFFSETTO:+0200\r\n"
    "END:DAYLIGHT\r\n"
    "END:VTIMEZONE\r\n";
const QByteArray kPlanning =
    "BEGIN:VEVENT\r\n"
    "SUMMARY:Planning\r\n"
    "DTSTART;TZID=Europe/Berlin;VALUE=DATE-TIME:20240612T090000\r\n"
    "DTEND;TZID=Europe/Berlin;VALUE=DATE-TIME:20240612T100000\r\n"
    "DTSTAMP;VALUE=DATE-TIME:20240601T080000Z\r\n"
    "UID:khal-7a1e\r\n"
    "SEQUENCE:2\r\n"
    "CATEGORIES:Work,Fun\r\n"
    "GEO:52.52;13.40\r\n"
    "LOCATION:Room 3\\, House B\r\n"
    "DESCRIPTION:A description long enough to be folded at seventy-five octets\r\n"
    "  \\, and once more in the middle of the second line of it as well\\, where \r\n"
    " a folding program cut it.\r\n"
    "ATTENDEE;CN=\"Doe, Jane\";PARTSTAT=ACCEPTED:mailto:jane@example.org\r\n"
    "X-KHAL-THING;X-P=1:keep\\, me\r\n"
    "BEGIN:VALARM\r\n"
    "ACTION:DISPLAY\r\n"
    "DESCRIPTION:Planning\r\n"
    "TRIGGER:-PT15M\r\n"
    "END:VALARM\r\n"
    "END:VEVENT\r\n";
const QByteArray kOther =
    "BEGIN:VEVENT\r\n"
    "SUMMARY:Other\r\n"
    "DTSTART;VALUE=DATE:20240613\r\n"
    "UID:other\r\n"
    "END:VEVENT\r\n";

QByteArray calendarOf(const QByteArray& components) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//PIMUTILS.ORG//NONSGML khal / icalendar //EN\r\n" + components +
           "END:VCALENDAR\r\n";
}

// Each content line of a file as the file spells it: its folds and line break included.
QList<QByteArray> physicalLines(const QByteArray& text) {
    QList<QByteArray> lines;
    for (qsizetype pos = 0; pos < text.size();) {
        qsizetype end = text.indexOf('\n', pos);
        end = end < 0 ? text.size() : end + 1;
        if (!lines.isEmpty() && (text[pos] == ' ' || text[pos] == '\t'))
            lines.last() += text.mid(pos, end - pos);
        else
            lines << text.mid(pos, end - pos);
        pos = end;
    }
    return lines;
}

bool named(const QByteArray& line, const QList<QByteArray>& names) {
    return std::any_of(names.begin(), names.end(), [&](const QByteArray& name) {
        return line.startsWith(QByteArray(name + ':')) || line.startsWith(QByteArray(name + ';'));
    });
}

// The folder of a sync tool's collection: `displayname` and `color`, no `components` file.
class SyncedCalendar : public ::testing::Test {
protected:
    void SetUp() override {
        vdir.write(QStringLiteral("home/displayname"), "Home");
        vdir.write(QStringLiteral("home/color"), "#3a87ad");
    }

    QString path() const { return vdir.path(QStringLiteral("home/khal-7a1e.ics")); }
    QByteArray written() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    PlatformEvent planning(VdirEventStore& store) const {
        const std::optional<PlatformEvent> event = store.event(QStringLiteral("home/khal-7a1e"));
        EXPECT_TRUE(event.has_value());
        return event.value_or(PlatformEvent{});
    }
    // Puts `file` into the folder, gives its event a new title through a store opened on it, and returns the file
    // as it then is.
    QByteArray renamed(const QByteArray& file, const QString& title) {
        vdir.write(QStringLiteral("home/khal-7a1e.ics"), file);
        VdirEventStore store(privacy, vdir.root);
        PlatformEvent event = planning(store);
        event.title = title;
        store.saveEvent(event, Span::ThisEvent, true);
        EXPECT_EQ(planning(store).title, title);
        return written();
    }

    // Every line of `before` but those `changed` names is in `after` as it was, in its order; what `after` has
    // besides are the lines `changed` names.
    static void expectOnlyChanged(const QByteArray& before, const QByteArray& after, const QList<QByteArray>& changed) {
        QList<QByteArray> kept = physicalLines(before);
        kept.removeIf([&](const QByteArray& line) { return named(line, changed); });
        QList<QByteArray> rest = physicalLines(after);
        qsizetype at = 0;
        for (const QByteArray& line : kept) {
            const qsizetype found = rest.indexOf(line, at);
            EXPECT_GE(found, 0) << "lost or respelled: " << line.toStdString() << "in:\n" << after.toStdString();
            if (found >= 0) {
                rest.removeAt(found);
                at = found;
            }
        }
        for (const QByteArray& line : rest)
            EXPECT_TRUE(named(line, changed)) << "rewritten: " << line.toStdString();
    }

    TempVdir vdir;
    platform::FakePrivacy privacy;
};

// libical alone wrote "CATEGORIES:Work,Fun" back as two lines (read by others as no category), "GEO:52.52;13.40"
// as 52.520000;13.400000, dropped VALUE=DATE-TIME and refolded every line.
TEST_F(SyncedCalendar, ARenamedEventKeepsEveryOtherLineByteForByteInAFileOfOneItemOrOfMany) {
    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "the item cut out of its file" : "the whole file read");
        platform::vdir::setItemCutsForTesting(cut);
        const auto restore = qScopeGuard([] { platform::vdir::setItemCutsForTesting(true); });
        for (const QByteArray& file : {calendarOf(kZone + kPlanning), calendarOf(kZone + kPlanning + kOther)}) {
            const QByteArray after = renamed(file, QStringLiteral("Planning, moved room"));
            expectOnlyChanged(file, after, {"SUMMARY", "DTSTAMP", "LAST-MODIFIED"});
            EXPECT_TRUE(after.contains("\r\nSUMMARY:Planning\\, moved room\r\n"));
            EXPECT_TRUE(after.contains("\r\nSEQUENCE:2\r\n")) << "a new title is no new time";
        }
    }
}

// A property libical does not know it drops (with an error in its place), and it writes a list value without its
// "\," escapes: such items were read-only. The lines are kept as the file has them, wherever the item sits.
TEST_F(SyncedCalendar, AnItemWithAPropertyLibicalDoesNotKnowOrAnEscapedCommaInAListIsEditedKeepingThoseLines) {
    QByteArray planning = kPlanning;
    planning.replace("SEQUENCE:2\r\n",
                     "SEQUENCE:2\r\nFOO-BAR;X-P=1:baz\r\nx-lower-case:kept\r\n"
                     "CATEGORIES:Work\\, urgent,Home\r\nRESOURCES:Projector\\, HD\r\n");
    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "the item cut out of its file" : "the whole file read");
        platform::vdir::setItemCutsForTesting(cut);
        const auto restore = qScopeGuard([] { platform::vdir::setItemCutsForTesting(true); });
        for (const QByteArray& file : {calendarOf(kZone + planning), calendarOf(kZone + planning + kOther)}) {
            const QByteArray after = renamed(file, QStringLiteral("Planning, moved room"));
            expectOnlyChanged(file, after, {"SUMMARY", "DTSTAMP", "LAST-MODIFIED"});
            EXPECT_FALSE(after.contains("X-LIC-ERROR")) << after.toStdString();
        }
    }

    // Deleted from a file of many, it leaves the other item's lines as they were.
    const QByteArray file = calendarOf(kZone + kOther + planning);
    vdir.write(QStringLiteral("home/khal-7a1e.ics"), file);
    VdirEventStore store(privacy, vdir.root);
    store.removeEvent(*store.event(QStringLiteral("home/other")), Span::ThisEvent, true);
    EXPECT_EQ(written(), calendarOf(kZone + planning));
}

// libical copies a component to make the override of one occurrence, the series split off from a date on, and an
// item moved to another calendar, and a copy escapes every comma of a list or X- value: "Work\, urgent,Home" came out
// as one category. What a copy did not change is the file's line.
TEST_F(SyncedCalendar, WhatAnOccurrenceOrASplitSeriesCopiesKeepsTheFilesSpelling) {
    QByteArray series = kPlanning;
    series.replace("CATEGORIES:Work,Fun\r\n",
                   "RRULE:FREQ=WEEKLY;COUNT=6\r\nCATEGORIES:Work\\, urgent,Home\r\nRESOURCES:Projector\\, HD\r\n");
    const QList<QByteArray> copied{"\r\nCATEGORIES:Work\\, urgent,Home\r\n", "\r\nRESOURCES:Projector\\, HD\r\n",
                                   "\r\nX-KHAL-THING;X-P=1:keep\\, me\r\n", "\r\nLOCATION:Room 3\\, House B\r\n"};
    for (const QByteArray& file : {calendarOf(kZone + series), calendarOf(kZone + series + kOther)}) {
        const QDir folder(vdir.path(QStringLiteral("home")));
        for (const QString& name : folder.entryList({QStringLiteral("*.ics")}))
            QFile::remove(folder.filePath(name));
        vdir.write(QStringLiteral("home/khal-7a1e.ics"), file);
        VdirEventStore store(privacy, vdir.root);
        // The series' occurrences in the order they come.
        const auto occurrences = [&] {
            std::vector<PlatformEvent> all =
                store.events(core::Date(1718100000), core::Date(1718100000 + 50 * 86400.0), std::nullopt);
            std::erase_if(all,
                          [](const PlatformEvent& e) { return e.eventIdentifier != QStringLiteral("home/khal-7a1e"); });
            std::sort(all.begin(), all.end(),
                      [](const PlatformEvent& a, const PlatformEvent& b) { return *a.startDate < *b.startDate; });
            return all;
        };
        ASSERT_EQ(occurrences().size(), 6u);

        PlatformEvent second = occurrences()[1];
        ASSERT_EQ(second.title, QStringLiteral("Planning"));
        second.title = QStringLiteral("Planning, moved");
        store.saveEvent(second, Span::ThisEvent, true);
        const QByteArray withOverride = written();
        ASSERT_EQ(withOverride.count("RECURRENCE-ID"), 1) << withOverride.toStdString();
        for (const QByteArray& line : copied)
            EXPECT_EQ(withOverride.count(line), 2) << line.toStdString() << withOverride.toStdString();

        std::vector<PlatformEvent> later = occurrences();
        std::erase_if(later, [](const PlatformEvent& e) { return e.title != QStringLiteral("Planning"); });
        ASSERT_GE(later.size(), 3u);
        PlatformEvent fourth = later[2];
        fourth.title = QStringLiteral("Planning v2");
        store.saveEvent(fourth, Span::FutureEvents, true);
        QStringList others = folder.entryList({QStringLiteral("*.ics")});
        others.removeAll(QStringLiteral("khal-7a1e.ics"));
        ASSERT_EQ(others.size(), 1) << others.join(u' ').toStdString();
        QFile split(folder.filePath(others.front()));
        ASSERT_TRUE(split.open(QIODevice::ReadOnly));
        const QByteArray splitText = split.readAll();
        for (const QByteArray& line : copied)
            EXPECT_TRUE(splitText.contains(line)) << line.toStdString() << splitText.toStdString();
        EXPECT_FALSE(splitText.contains("urgent\\,Home"));
    }
}

// Calendar exports write X-WR-CALDESC: and other properties with nothing after the colon. libical drops such a line
// with a note that it found no value; taken for damage, that made every item of the file read-only, and a save
// dropped the empty lines it did not touch.
TEST_F(SyncedCalendar, LinesWithoutAValueAreValuesThatAnEditKeeps) {
    QByteArray bare = kPlanning;
    bare.replace("LOCATION:Room 3\\, House B\r\n", "LOCATION:\r\nX-FOO;X-P=1:\r\n");
    bare.replace("SEQUENCE:2\r\n", "SEQUENCE:2\r\nCOMMENT:\r\n");
    bare.replace(
        "DESCRIPTION:A description long enough to be folded at seventy-five octets\r\n"
        "  \\, and once more in the middle of the second line of it as well\\, where \r\n"
        " a folding program cut it.\r\n",
        "DESCRIPTION:\r\n");
    ASSERT_TRUE(bare.contains("\r\nDESCRIPTION:\r\n"));
    QByteArray file = calendarOf(kZone + bare);
    file.replace("PRODID:", "X-WR-CALDESC:\r\nPRODID:");
    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "the item cut out of its file" : "the whole file read");
        platform::vdir::setItemCutsForTesting(cut);
        const auto restore = qScopeGuard([] { platform::vdir::setItemCutsForTesting(true); });
        const QByteArray after = renamed(file, QStringLiteral("Planning (all hands)"));
        expectOnlyChanged(file, after, {"SUMMARY", "DTSTAMP", "LAST-MODIFIED"});
    }

    // A value given where the file had none takes the empty line's place: readers take the first of two.
    VdirEventStore store(privacy, vdir.root);
    PlatformEvent event = planning(store);
    EXPECT_FALSE(event.location.has_value());
    event.location = QStringLiteral("Room 9");
    event.notes = QStringLiteral("Agenda");
    store.saveEvent(event, Span::ThisEvent, true);
    const QByteArray after = written();
    EXPECT_FALSE(after.contains("\r\nLOCATION:\r\n")) << after.toStdString();
    EXPECT_EQ(after.count("\r\nDESCRIPTION:"), 2) << "the event's and its alarm's";
    EXPECT_TRUE(after.contains("\r\nDESCRIPTION:Agenda\r\n"));
    EXPECT_TRUE(after.contains("\r\nX-FOO;X-P=1:\r\n"));
    EXPECT_TRUE(after.contains("\r\nCOMMENT:\r\n"));
    EXPECT_TRUE(after.contains("\r\nX-WR-CALDESC:\r\n"));
    EXPECT_EQ(planning(store).location, QStringLiteral("Room 9"));
}

namespace {

// The lines of a file whose lines a CR alone ends, as CR LF lines.
QByteArray crLf(QByteArray text) {
    return text.replace("\r\n", "\r").replace("\r", "\r\n");
}

}  // namespace

// libical reads a file behind a byte order mark, and one where a CR alone ends each line (or its last line); such
// files are edited keeping every other line, and new lines end as the file's own.
TEST_F(SyncedCalendar, FilesBehindAByteOrderMarkOrEndingLinesInACrAloneAreEditedAsTheyAre) {
    QByteArray longLines = kPlanning;
    longLines.replace("LOCATION:Room 3\\, House B\r\n",
                      "LOCATION:Room 3\\, House B\\, the long way round past the station and across the square\r\n");
    const QByteArray bom = "\xEF\xBB\xBF" + calendarOf(kZone + kPlanning);
    QByteArray cr = calendarOf(kZone + longLines);
    cr.replace("\r\n", "\r");
    QByteArray lastLine = calendarOf(kPlanning);
    lastLine.chop(1);
    for (const auto& [name, file] : {std::pair{"a byte order mark", bom}, std::pair{"CR alone", cr},
                                     std::pair{"a last line ended by CR", lastLine}}) {
        SCOPED_TRACE(name);
        const QByteArray after = renamed(file, QStringLiteral("Renamed"));
        EXPECT_EQ(after.startsWith("\xEF\xBB\xBF"), file.startsWith("\xEF\xBB\xBF"));
        if (!file.contains('\n')) {
            EXPECT_FALSE(after.contains('\n')) << "new lines end as the file's own";
        }
        expectOnlyChanged(crLf(file), crLf(after), {"SUMMARY", "DTSTAMP", "LAST-MODIFIED"});
        VdirEventStore store(privacy, vdir.root);
        const PlatformEvent event = planning(store);
        EXPECT_EQ(event.title, QStringLiteral("Renamed"));
        EXPECT_EQ(event.location.value_or(QString()).size(),
                  file == cr ? 74 : QStringLiteral("Room 3, House B").size());
        store.removeEvent(event, Span::ThisEvent, true);
        EXPECT_FALSE(QFile::exists(path()));
    }
}

// A file whose lines end in LF alone gets its new lines ended alike, also where a CR alone stands within a line,
// the first one included: libical and the programs sharing the folder break such a file at its LFs alone, so a new
// line ended by a CR alone would run into the next (an item's END with it).
TEST_F(SyncedCalendar, NewLinesEndAsTheFilesOwnLinesDo) {
    QByteArray lf = calendarOf(kPlanning);
    lf.replace("\r\n", "\n");
    QByteArray crFirst = lf;
    crFirst.replace("BEGIN:VCALENDAR\nVERSION:2.0\n", "BEGIN:VCALENDAR\rVERSION:2.0\n");
    QByteArray crWithin = lf;
    crWithin.replace("LOCATION:Room 3\\, House B\n", "LOCATION:Room 3\r\\, House B\n");
    for (const auto& [name, file] : {std::pair{"LF alone", lf}, std::pair{"a CR alone in the first line", crFirst},
                                     std::pair{"a CR alone within a value", crWithin}}) {
        SCOPED_TRACE(name);
        const QByteArray after = renamed(file, QStringLiteral("Renamed"));
        EXPECT_EQ(after.count('\r'), file.count('\r')) << after.toStdString();
        expectOnlyChanged(file, after, {"SUMMARY", "DTSTAMP", "LAST-MODIFIED"});
        icalcomponent* root = icalparser_parse_string(after.constData());
        ASSERT_NE(root, nullptr) << after.toStdString();
        EXPECT_NE(icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT), nullptr) << after.toStdString();
        icalcomponent_free(root);
    }
}

// RFC 5545 asks the owner of an item to raise SEQUENCE whenever its start, end or repetition changes; the
// programs holding an earlier copy otherwise keep theirs.
TEST_F(SyncedCalendar, ANewTimeOrRepetitionRaisesTheSequenceAndRewritesOnlyWhatChanged) {
    const QByteArray file = calendarOf(kZone + kPlanning);
    vdir.write(QStringLiteral("home/khal-7a1e.ics"), file);
    VdirEventStore store(privacy, vdir.root);
    PlatformEvent event = planning(store);
    event.startDate = core::Date(event.startDate->secondsSince1970() + 3600);
    event.endDate = core::Date(event.endDate->secondsSince1970() + 3600);
    store.saveEvent(event, Span::ThisEvent, true);

    QByteArray after = written();
    expectOnlyChanged(file, after, {"DTSTART", "DTEND", "SEQUENCE", "DTSTAMP", "LAST-MODIFIED"});
    EXPECT_TRUE(after.contains("\r\nDTSTART;TZID=Europe/Berlin:20240612T100000\r\n")) << after.toStdString();
    EXPECT_TRUE(after.contains("\r\nSEQUENCE:3\r\n"));

    event = planning(store);
    platform::PlatformRecurrenceRule weekly;
    weekly.frequency = platform::PlatformRecurrenceRule::Frequency::Weekly;
    weekly.end = platform::PlatformRecurrenceEnd{std::nullopt, 3};
    event.recurrenceRules = {weekly};
    store.saveEvent(event, Span::ThisEvent, true);
    after = written();
    EXPECT_TRUE(after.contains("\r\nSEQUENCE:4\r\n"));
    EXPECT_TRUE(after.contains("\r\nCATEGORIES:Work,Fun\r\n"));

    // One occurrence deleted: the series repeats otherwise.
    const std::vector<PlatformEvent> occurrences =
        store.events(core::Date(event.startDate->secondsSince1970() + 86400),
                     core::Date(event.startDate->secondsSince1970() + 10 * 86400), std::nullopt);
    ASSERT_EQ(occurrences.size(), 1u);
    store.removeEvent(occurrences.front(), Span::ThisEvent, true);
    after = written();
    EXPECT_TRUE(after.contains("\r\nSEQUENCE:5\r\n")) << after.toStdString();
    EXPECT_TRUE(after.contains("\r\nGEO:52.52;13.40\r\n"));
}

}  // namespace

// A zone definition whose TZID line another program damaged names no zone: each edit of an item of a file of many
// put a copy of it back beside the file's own, and the undo of the edit a second one.
TEST_F(SyncedCalendar, AZoneWithoutAReadableTzidIsKeptOnceThroughAnEditAndItsUndo) {
    QByteArray zone = kZone;
    zone.replace("TZID:Europe/Berlin\r\n", "T\x04ZID:Europe/Berlin\r\n");
    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "the item cut out of its file" : "the whole file read");
        platform::vdir::setItemCutsForTesting(cut);
        const auto restore = qScopeGuard([] { platform::vdir::setItemCutsForTesting(true); });
        const QByteArray file = calendarOf(zone + kOther + kPlanning);
        vdir.write(QStringLiteral("home/khal-7a1e.ics"), file);
        VdirEventStore store(privacy, vdir.root);
        for (const QString& identifier : {QStringLiteral("home/other"), QStringLiteral("home/khal-7a1e")}) {
            SCOPED_TRACE(identifier.toStdString());
            std::optional<platform::StoredItem> before = store.storedItem(identifier);
            PlatformEvent event = *store.event(identifier);
            event.title = QStringLiteral("Renamed");
            store.saveEvent(event, Span::ThisEvent, true);
            const QByteArray after = written();
            EXPECT_EQ(after.count("BEGIN:VTIMEZONE"), 1) << after.toStdString();
            expectOnlyChanged(file, after, {"SUMMARY", "DTSTAMP", "LAST-MODIFIED"});

            std::vector<platform::ItemChange> change;
            change.push_back({std::move(before), store.storedItem(identifier)});
            EXPECT_TRUE(store.undoChange(change, true).undone);
            EXPECT_TRUE(vdirtest::undoneTo(written(), file));
        }
    }
}

// A file of many items that cannot be cut (one item's UID written with an escape, or cutting off) is copied whole for
// the undo: an item deleted from it came back after the file's last component, not where it stood.
TEST_F(SyncedCalendar, AnItemDeletedFromAFileCopiedWholeComesBackWhereItStood) {
    const QByteArray escaped =
        "BEGIN:VEVENT\r\nSUMMARY:Review\r\nDTSTART;VALUE=DATE:20240614\r\nUID:review\\,42@example.com\r\nEND:VEVENT\r\n";
    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "the item cut out of its file where it can be" : "the whole file read");
        platform::vdir::setItemCutsForTesting(cut);
        const auto restore = qScopeGuard([] { platform::vdir::setItemCutsForTesting(true); });
        for (const QByteArray& file : {calendarOf(kZone + kOther + kPlanning + escaped),
                                       calendarOf(kZone + kPlanning + kOther + escaped)}) {
            vdir.write(QStringLiteral("home/khal-7a1e.ics"), file);
            VdirEventStore store(privacy, vdir.root);
            const QString other = QStringLiteral("home/other");
            std::optional<platform::StoredItem> before = store.storedItem(other);
            store.removeEvent(*store.event(other), Span::ThisEvent, true);
            ASSERT_FALSE(written().contains("UID:other\r\n"));

            std::vector<platform::ItemChange> change;
            change.push_back({std::move(before), store.storedItem(other)});
            EXPECT_TRUE(store.undoChange(change, true).undone);
            EXPECT_TRUE(vdirtest::undoneTo(written(), file));
        }
    }
}
