/*
 * Tests that the vdir calendar code survives hostile iCalendar input. The input covers deep
 * nesting, repeated properties, huge parameter lists, very long lines, recurrence rules that never
 * match, starts that are no date, large files read in parts, and randomly mutated files. Mutator
 * draws on the shared kSeeds and kHostileLines tables to build broken files. The fuzz test sends
 * each file through parsing, series expansion, rule mapping, editing and a full VdirEventStore
 * read. editCopy follows the order the store's edits need: IcsKeptLines marks the text, libical
 * parses the marked text, noteUnchanged records the tree before edits, and write produces the
 * result.
 */
#include "IcsTestSupport.h"
#include "VdirFixture.h"

#include "platform/eventstore/vdir/IcsEditor.h"
#include "platform/eventstore/vdir/IcsPreflight.h"
#include "platform/eventstore/vdir/IcsRuleMapping.h"
#include "platform/eventstore/vdir/IcsText.h"

#include <gtest/gtest.h>

#include <QSet>

#include <map>
#include <random>

using namespace vdirtest;

namespace {

// Components nested a few hundred thousand levels deep fit well under the file size limit.
TEST(IcsHostileInput, DeeplyNestedComponentsAreRefusedWithoutCrashing) {
    constexpr int kDepth = 400000;
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:deep\r\nDTSTART:20240101T100000Z\r\n";
    // Each level adds a 14-byte BEGIN line and a 12-byte END line, so 400000 levels need 400000 ×
    // 26 = 10,400,000 more bytes; reserving them avoids repeated growth.
    text.reserve(text.size() + kDepth * 26);
    // All BEGIN lines come first and all END lines after, so the nesting really reaches kDepth
    // levels at once rather than repeating one level.
    for (int i = 0; i < kDepth; ++i)
        text += "BEGIN:VALARM\r\n";
    for (int i = 0; i < kDepth; ++i)
        text += "END:VALARM\r\n";
    text += "END:VEVENT\r\nEND:VCALENDAR\r\n";
    // Returning at all is part of the test; the only other demand is that a problem is reported.
    const ParsedSeries deep(text);
    EXPECT_FALSE(deep.file.problem.isEmpty());

    // Control case: one alarm nested once still reads without a problem, so the refusal above is
    // about depth, not about alarms.
    const ParsedSeries usual(
        ics({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:a"), QStringLiteral("DTSTART:20240101T100000Z"),
             QStringLiteral("BEGIN:VALARM"), QStringLiteral("TRIGGER:-PT5M"), QStringLiteral("END:VALARM"),
             QStringLiteral("END:VEVENT")}));
    EXPECT_TRUE(usual.file.problem.isEmpty());
    EXPECT_EQ(usual.file.components.size(), 1u);
}

}  // namespace

namespace {

// What a change goes to is the first of each such line, as libical hands it over: the item is read by the same one,
// or it would show under another UID or at another start than the one a deletion of it then removed.
TEST(IcsHostileInput, AnItemThatNamesItsUidOrStartTwiceIsReadByTheFirst) {
    // UID, SUMMARY and DTSTART each appear twice with different values, and the second DTSTART is
    // a date rather than a date-time, so which one won can be seen.
    const ParsedSeries twice(ics({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:standup"),
                                  QStringLiteral("SUMMARY:Standup"), QStringLiteral("DTSTART:20240604T093000Z"),
                                  QStringLiteral("DTEND:20240604T100000Z"), QStringLiteral("SUMMARY:Other"),
                                  QStringLiteral("DTSTART;VALUE=DATE:20240613"), QStringLiteral("UID:other"),
                                  QStringLiteral("END:VEVENT")}));
    // The repeated properties must not split the item into two components.
    ASSERT_EQ(twice.file.components.size(), 1u);
    const platform::vdir::IcsComponent& item = twice.file.components.front();
    EXPECT_EQ(item.uid(), QStringLiteral("standup"));
    EXPECT_EQ(item.summary(), QStringLiteral("Standup"));
    ASSERT_TRUE(item.start);
    // A date-time start shows the first DTSTART was read, not the later VALUE=DATE one.
    EXPECT_FALSE(item.start->isDate);
}

// libical's time grows with the square of the parameters of one property (200,000 took minutes): a file with more
// than any real property carries is refused before libical sees it.
TEST(IcsHostileInput, PropertiesWithFarTooManyParametersAreRefused) {
    // Builds one ATTENDEE line carrying count copies of the given parameter, then wraps it in a
    // one-event calendar.
    const auto withParameters = [](int count, const char* parameter) {
        QString line = QStringLiteral("ATTENDEE");
        for (int i = 0; i < count; ++i)
            line += QLatin1Char(';') + QLatin1String(parameter);
        // The parameters may be folded over several lines, with colons and semicolons in quoted values.
        QString folded;
        // Cuts the line every 70 characters and joins the pieces with CRLF plus a space. For
        // example, a 145-character line becomes pieces at 0, 70 and 140, giving three physical
        // lines. A cut may land inside a quoted value.
        for (qsizetype at = 0; at < line.size(); at += 70)
            folded += (at == 0 ? QString() : QStringLiteral("\r\n ")) + line.mid(at, 70);
        return ParsedSeries(ics({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:a"),
                                 QStringLiteral("DTSTART:20240101T100000Z"), folded + QStringLiteral(":mailto:a@b.c"),
                                 QStringLiteral("END:VEVENT")}));
    };
    // 5000 parameters of ";A=1" make a logical line of 8 + 5000 × 4 = 20008 characters, far more
    // parameters than the refusal allows.
    const ParsedSeries many = withParameters(5000, "A=1");
    EXPECT_FALSE(many.file.problem.isEmpty());
    // Control case: 20 quoted parameters whose values contain ';' and ':' must not be taken as
    // separators, or the file would gain problems or lose the attendee.
    const ParsedSeries usual = withParameters(20, "X-A=\"a;b:c\"");
    EXPECT_TRUE(usual.file.problem.isEmpty()) << usual.file.problem.toStdString();
    ASSERT_EQ(usual.file.components.size(), 1u);
    EXPECT_EQ(usual.file.components.front().attendees().size(), 1u);
}

// libical's time grows with the square of the length of one physical line; long lines are folded before it reads
// them, which must leave every value as it was.
TEST(IcsHostileInput, LongUnfoldedLinesReadTheSameAsFoldedOnes) {
    // Grows the value past 300000 characters with non-ASCII text and escaped comma and semicolon,
    // so the folding the reader applies has to cut between multi-byte characters and escapes.
    QString description = QStringLiteral("Notes: ");
    while (description.size() < 300000)
        description += QStringLiteral("caf\u00e9 \u65e5\u672c\u8a9e \U0001F600 a\\,b\\;c ");
    description += QStringLiteral("end");
    // Only the two escapes are undone in the expected value; everything else must come back
    // exactly as written.
    QString decoded = description;
    decoded.replace(QStringLiteral("\\,"), QStringLiteral(",")).replace(QStringLiteral("\\;"), QStringLiteral(";"));
    const ParsedSeries s(ics({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:a"),
                              QStringLiteral("DTSTART:20240101T100000Z"),
                              QStringLiteral("DESCRIPTION;LANGUAGE=en:") + description, QStringLiteral("END:VEVENT")}));
    ASSERT_TRUE(s.file.problem.isEmpty());
    EXPECT_FALSE(s.file.hasErrors);
    ASSERT_EQ(s.file.components.size(), 1u);
    EXPECT_EQ(s.file.components.front().description(), decoded);
}

}  // namespace

namespace {

// libical walks a rule step by step until a step passes every filter; when none ever does it searched for half a
// second (daily) to forever (minutely, secondly), on every reload.
TEST(IcsHostileInput, SubDailyRulesThatCanNeverMatchDoNotHang) {
    // Each rule's filters never match from a start on Monday 2024-01-01. February has no 30th or
    // 31st, April has no 31st, and day 366 is never in January. Every 12 months from January stays
    // in January, and every 7 days from a Monday stays on Mondays.
    for (const char* rule : {"FREQ=HOURLY;BYMONTH=2;BYMONTHDAY=30;COUNT=3", "FREQ=MINUTELY;BYYEARDAY=366;BYMONTH=1",
                             "FREQ=SECONDLY;BYMONTH=4;BYMONTHDAY=31", "FREQ=DAILY;BYMONTH=2;BYMONTHDAY=31",
                             "FREQ=MONTHLY;BYMONTH=2;BYMONTHDAY=30", "FREQ=YEARLY;BYMONTH=4;BYMONTHDAY=31;COUNT=2",
                             "FREQ=MONTHLY;INTERVAL=12;BYMONTH=2", "FREQ=DAILY;INTERVAL=7;BYDAY=TU"}) {
        const ParsedSeries s(ics({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:never"),
                                  QStringLiteral("DTSTART:20240101T100000Z"),
                                  QStringLiteral("RRULE:") + QLatin1String(rule), QStringLiteral("END:VEVENT")}));
        // DTSTART itself is always the first instance under RFC 5545 even when the rule does not
        // match it, so the single start at 10:00 is the whole expected result.
        EXPECT_EQ(s.starts(utc(2023, 12, 1), utc(2024, 3, 1)), std::vector<core::Date>{utc(2024, 1, 1, 10)}) << rule;
    }
    // Control case: a rule that can match still expands, giving 09:00, 17:00 and 01:00 the next
    // day for three instances.
    const ParsedSeries hourly(
        ics({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:h"), QStringLiteral("DTSTART:20240101T090000Z"),
             QStringLiteral("RRULE:FREQ=HOURLY;INTERVAL=8;COUNT=3"), QStringLiteral("END:VEVENT")}));
    EXPECT_EQ(hourly.starts(utc(2023, 12, 1), utc(2024, 3, 1)).size(), 3u);
}

}  // namespace

namespace {

// Seeds for mutation. The first holds a custom zone, a weekly series with exclusion, extra date,
// attendee, unknown property, alarm and an override. The second holds an all-day monthly series
// plus a to-do. The third holds a floating daily series with an exclusion in a named zone.
const QList<QByteArray> kSeeds{
    ics({QStringLiteral("BEGIN:VTIMEZONE"),
         QStringLiteral("TZID:Custom"),
         QStringLiteral("BEGIN:STANDARD"),
         QStringLiteral("DTSTART:19701025T030000"),
         QStringLiteral("TZOFFSETFROM:+0200"),
         QStringLiteral("TZOFFSETTO:+0100"),
         QStringLiteral("RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU"),
         QStringLiteral("END:STANDARD"),
         QStringLiteral("END:VTIMEZONE"),
         QStringLiteral("BEGIN:VEVENT"),
         QStringLiteral("UID:series"),
         QStringLiteral("SUMMARY:Series"),
         QStringLiteral("DTSTART;TZID=Custom:20240304T100000"),
         QStringLiteral("DTEND;TZID=Custom:20240304T110000"),
         QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO,WE;COUNT=20"),
         QStringLiteral("EXDATE;TZID=Custom:20240306T100000"),
         QStringLiteral("RDATE:20240309T090000Z"),
         QStringLiteral("ATTENDEE;PARTSTAT=ACCEPTED;CN=A:mailto:a@example.com"),
         QStringLiteral("X-KEEP:a\\,b"),
         QStringLiteral("BEGIN:VALARM"),
         QStringLiteral("TRIGGER;RELATED=END:-PT5M"),
         QStringLiteral("END:VALARM"),
         QStringLiteral("END:VEVENT"),
         QStringLiteral("BEGIN:VEVENT"),
         QStringLiteral("UID:series"),
         QStringLiteral("RECURRENCE-ID;TZID=Custom:20240311T100000"),
         QStringLiteral("DTSTART:20240501T080000Z"),
         QStringLiteral("DURATION:PT2H"),
         QStringLiteral("END:VEVENT")}),
    ics({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:days"), QStringLiteral("DTSTART;VALUE=DATE:20240329"),
         QStringLiteral("DTEND;VALUE=DATE:20240402"), QStringLiteral("RRULE:FREQ=MONTHLY;BYMONTHDAY=-1;UNTIL=20241231"),
         QStringLiteral("EXDATE;VALUE=DATE:20240430"), QStringLiteral("END:VEVENT"), QStringLiteral("BEGIN:VTODO"),
         QStringLiteral("UID:todo"), QStringLiteral("DUE:20240310T120000"), QStringLiteral("END:VTODO")}),
    ics({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:floating"), QStringLiteral("DTSTART:20240310T013000"),
         QStringLiteral("DURATION:PT90M"), QStringLiteral("RRULE:FREQ=DAILY;INTERVAL=2"),
         QStringLiteral("EXDATE;TZID=America/New_York:20240311T203000"), QStringLiteral("END:VEVENT")}),
};

// Lines that Mutator puts in place of or between seed lines. They include extreme or negative
// counts and intervals, impossible rules, malformed dates and durations, undefined zones, stray
// BEGIN and END lines, raw bytes and a lone continuation line.
const QList<QByteArray> kHostileLines{
    "RRULE:FREQ=SECONDLY;COUNT=2147483647",
    "RRULE:FREQ=DAILY;INTERVAL=0",
    "RRULE:FREQ=DAILY;INTERVAL=-5",
    "RRULE:FREQ=YEARLY;INTERVAL=2147483647",
    "RRULE:FREQ=MONTHLY;BYMONTHDAY=31;BYMONTH=2",
    "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29;INTERVAL=4",
    "RRULE:FREQ=MONTHLY;BYDAY=5FR;BYSETPOS=-400",
    "RRULE:FREQ=WEEKLY;BYDAY=XX,99MO;WKST=QQ",
    "RRULE:FREQ=YEARLY;BYWEEKNO=53;BYDAY=MO;BYMONTH=1",
    "RRULE:FREQ=WEEKLY;UNTIL=19000101T000000Z",
    "RRULE:FREQ=DAILY;UNTIL=garbage",
    "RRULE:FREQ=DAILY;COUNT=-1",
    "RRULE:FREQ=MINUTELY;BYSECOND=61;BYHOUR=25",
    "RRULE:FREQ=HOURLY;BYMONTHDAY=30;BYMONTH=2",
    "RRULE:",
    "RRULE:FREQ=YEARLY;RSCALE=CHINESE;BYMONTH=5L",
    "RRULE:FREQ=MONTHLY;BYMONTHDAY=0;BYYEARDAY=-367",
    "RRULE:FREQ=WEEKLY;COUNT=3;UNTIL=20240101T000000Z",
    "DTSTART:99991231T235959Z",
    "DTSTART;VALUE=DATE:00000101",
    "DTSTART:20240230T100000",
    "DTSTART;TZID=No/Such:20240301T100000",
    "DTSTART;TZID=Empty:20240301T100000",
    "DTSTART;VALUE=DATE:20240305",
    "DTEND;VALUE=DATE:19700101",
    "DTEND:20230101T000000Z",
    "DURATION:-P3W",
    "DURATION:P99999W",
    "DURATION:garbage",
    "RECURRENCE-ID:20240305T100000Z",
    "RECURRENCE-ID;VALUE=DATE:20240306",
    "RECURRENCE-ID;TZID=No/Such:20240311T100000",
    "EXDATE;TZID=America/New_York:20240311T050000",
    "EXDATE:garbage",
    "RDATE;VALUE=PERIOD:20240101T000000Z/PT1H",
    "RDATE:20240101T000000Z,garbage",
    "UID:",
    "UID:series",
    "TRIGGER;RELATED=END:-P9999W",
    "TRIGGER:19000101T000000Z",
    "STATUS:CANCELLED",
    "BEGIN:VTIMEZONE",
    "TZID:Empty",
    "END:VTIMEZONE",
    "BEGIN:VEVENT",
    "END:VEVENT",
    "BEGIN:VALARM",
    "END:VALARM",
    "END:VCALENDAR",
    "SUMMARY:\xff\xfe\xc3(\xed\xa0\x80",
    "ATTENDEE;PARTSTAT=X:",
    " continued",
};

// Derives broken files from a sample with a seeded engine, so a failing round can be replayed from
// the same seed.
class Mutator {
public:
    explicit Mutator(unsigned randomStart) : m_random(randomStart) {}

    // Works on lines split at '\n' and joins them back the same way, so one to five line edits are
    // applied to an otherwise intact sample.
    QByteArray mutate(const QByteArray& sample) {
        QList<QByteArray> lines = sample.split('\n');
        const int steps = pick(1, 5);
        for (int step = 0; step < steps; ++step) {
            // Never the first line: a file that is not a calendar at all is refused before anything else.
            const qsizetype at = pick(1, static_cast<int>(lines.size()) - 1);
            // Seven outcomes, with cases 1 and 2 both inserting, so an insert is drawn twice as
            // often as each other edit.
            switch (pick(0, 6)) {
                case 0:
                    lines[at] = kHostileLines[pick(0, static_cast<int>(kHostileLines.size()) - 1)];
                    break;
                case 1:
                case 2:
                    lines.insert(at, kHostileLines[pick(0, static_cast<int>(kHostileLines.size()) - 1)]);
                    break;
                case 3:
                    lines.removeAt(at);
                    break;
                case 4:
                    // Duplicates the chosen line in place, giving repeated properties or repeated
                    // BEGIN and END lines.
                    lines.insert(at, lines[at]);
                    break;
                case 5:
                    // Keeps a random prefix, from empty up to the whole line, leaving cut-off
                    // names, values or separators.
                    lines[at] = lines[at].left(pick(0, static_cast<int>(lines[at].size())));
                    break;
                default:
                    // Adds a description of up to 200000 characters to reach the long-line path.
                    lines.insert(at, "DESCRIPTION:" + QByteArray(pick(1, 200000), 'x'));
                    break;
            }
            // Keeps the list non-empty after a removal so the next step and the final join still
            // have a line.
            if (lines.isEmpty())
                lines.append(QByteArray());
        }
        return lines.join('\n');
    }

private:
    // std::max keeps the distribution valid when high is below low, as uniform_int_distribution
    // requires low ≤ high; pick(1, 0) gives 1.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, std::max(low, high))(m_random); }
    std::mt19937 m_random;
};

// The edits the store makes, on a copy of the file; the result must read back.
void editCopy(const QByteArray& text, const QByteArray& uid) {
    platform::vdir::IcsKeptLines kept(text);
    platform::vdir::IcsTree tree(icalparser_parse_string(kept.marked().constData()));
    if (!tree || icalcomponent_isa(tree.get()) != ICAL_VCALENDAR_COMPONENT)
        return;
    kept.noteUnchanged(tree.get());
    platform::vdir::IcsEditor editor(tree.get(), core::TimeZone::current());
    // 2024-03-11 09:00 UTC is a Monday and equals 10:00 in the first seed's Custom zone at +0100.
    // It therefore hits an occurrence of that weekly series and the override's RECURRENCE-ID.
    const qint64 at = static_cast<qint64>(utc(2024, 3, 11, 9).secondsSince1970());
    (void)editor.hasOccurrenceBefore(uid, at);
    // The override is only moved when one could be found or made, to 10:00–11:00 UTC in
    // Asia/Tokyo.
    if (icalcomponent* occurrence = editor.ensureOverride(uid, at, at))
        editor.setTimes(occurrence, at + 3600, at + 7200, false, zone("Asia/Tokyo"));
    // Excludes the occurrence one week later, 2024-03-18 09:00 UTC.
    editor.excludeOccurrence(uid, at + 7 * 86400, at);
    // Splits the series two weeks on, at 2024-03-25 09:00 UTC, under the UID "split"; rest holds
    // the part split off and may be empty.
    const platform::vdir::IcsTree rest = editor.splitSeries(uid, at + 14 * 86400, "split", at);
    editor.setSeriesTimes(uid, at - 86400, at - 86400 + 600, true, std::nullopt);
    const QByteArray written = kept.write(tree.get());
    platform::vdir::IcsZoneResolver zones;
    // The edited calendar must read back without a problem; the text is printed when it fails.
    EXPECT_TRUE(platform::vdir::IcsFileParser(zones).parse(written).problem.isEmpty()) << written.toStdString();
    // Neither written result may contain this marker name.
    EXPECT_FALSE(written.contains("X-ORBITDAY-LINE"));
    if (rest) {
        EXPECT_FALSE(kept.write(rest.get()).contains("X-ORBITDAY-LINE"));
    }
}

// Lines around a calendar are written back as they stood only where libical passes over them: where an END of
// another name closes the calendar early for libical (an alarm that lost its BEGIN line), the calendar's own END is
// no line after it, and writing it again after libical's would leave a file that reads as no calendar.
TEST(IcsHostileInput, OnlyLinesLibicalPassesOverAreKeptAroundTheCalendar) {
    // The event is left open here so each case can close it as it needs.
    const QByteArray event = "BEGIN:VEVENT\nUID:a\nDTSTART:20240612T090000Z\nSUMMARY:Planning\n";
    const struct {
        QByteArray text;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"\n% old\nBEGIN:VCALENDAR\nVERSION:2.0\n" + event + "END:VEVENT\nEND:VCALENDAR\nX-TRAILER:1\n!", "\n% old\n",
         "X-TRAILER:1\n!"},
        {"BEGIN:VCALENDAR\nVERSION:2.0\n" + event + "END:VALARM\nEND:VEVENT\nEND:VCALENDAR\n", "", ""},
        {"BEGIN:VCALENDAR\rVERSION:2.0\n" + event + "END:VALARM\nEND:VEVENT\nEND:VCALENDAR\n", "", ""},
    };
    for (const auto& [text, before, after] : cases) {
        platform::vdir::IcsKeptLines kept(text);
        platform::vdir::IcsTree tree(icalparser_parse_string(kept.marked().constData()));
        ASSERT_TRUE(tree);
        kept.noteUnchanged(tree.get());
        icalcomponent* item = icalcomponent_get_first_component(tree.get(), ICAL_VEVENT_COMPONENT);
        // Changing the summary makes the tree differ from what noteUnchanged recorded.
        platform::vdir::setTextProperty(item, ICAL_SUMMARY_PROPERTY, QStringLiteral("Renamed"));
        const QByteArray written = kept.writeFile(tree.get());
        EXPECT_TRUE(written.startsWith(QByteArray(before + "BEGIN:VCALENDAR"))) << written.toStdString();
        EXPECT_TRUE(written.endsWith(after)) << written.toStdString();
        EXPECT_EQ(written.count("END:VCALENDAR"), 1) << written.toStdString();
        platform::vdir::IcsZoneResolver zones;
        EXPECT_TRUE(platform::vdir::IcsFileParser(zones).parse(written).problem.isEmpty()) << written.toStdString();
    }
}

// Mutated files go through everything that reads or edits them; none may crash or produce unbounded work.
TEST(IcsHostileInput, MutatedFilesAreReadExpandedAndEditedWithinBounds) {
    // Floating times in the mutated files are expanded in the current zone.
    const core::TimeZone floating = core::TimeZone::current();
    // Fixed seed so the 500 rounds are the same on every run.
    Mutator mutator(20240301);
    platform::vdir::IcsZoneResolver zones;
    const platform::vdir::IcsFileParser parser(zones);
    TempVdir vdir;
    vdir.write(QStringLiteral("fuzz/displayname"), "Fuzz\n");
    int storeFiles = 0;
    for (int round = 0; round < 500; ++round) {
        // round % 3 cycles through the three seeds.
        const QByteArray text = mutator.mutate(kSeeds[round % kSeeds.size()]);
        const IcsFile file = parser.parse(text);
        // Groups components by UID. The first one without RECURRENCE-ID is the master, later ones
        // are dropped, and every one with RECURRENCE-ID is an override. The pointers stay valid
        // only while file lives, which is this round.
        std::map<QString, std::pair<const platform::vdir::IcsComponent*, std::vector<const platform::vdir::IcsComponent*>>> groups;
        for (const auto& c : file.components) {
            auto& [master, overrides] = groups[c.uid()];
            if (c.recurrenceId)
                overrides.push_back(&c);
            else if (!master)
                master = &c;
        }
        for (const auto& [uid, group] : groups) {
            IcsSeries s;
            s.master = group.first;
            s.overrides = group.second;
            std::vector<IcsOccurrence> out;
            platform::vdir::expandSeries(s, utc(2024, 1, 1), utc(2024, 7, 1), floating, out);
            // One instance per override and one for the start, plus each extra date and up to
            // 200000 per rule. For example, one rule, two extra dates and one override give 1 + 1
            // + 2 + 200000 = 200004.
            size_t bound = s.overrides.size() + 1;
            if (s.master)
                bound += s.master->repeats().rdates.size() + 200000 * s.master->repeats().rrules.size();
            ASSERT_LE(out.size(), bound) << text.toStdString();
            if (s.master && s.master->start) {
                // The mapped rules are discarded; each rule only has to map without crashing.
                for (const QByteArray& rule : s.master->repeats().rrules)
                    (void)platform::vdir::platformRule(rule, *s.master->start, floating);
            }
            // Editing is costly, so it runs only every third round and only for files that read
            // without errors and have a master.
            if (!file.hasErrors && s.master && round % 3 == 0)
                editCopy(text, uid.toUtf8());
        }
        // Every fifth round stores the file, giving 100 files for the store to read afterwards.
        if (round % 5 == 0)
            vdir.write(QStringLiteral("fuzz/%1.ics").arg(storeFiles++), text);
    }
    platform::FakePrivacy privacy;
    platform::vdir::VdirEventStore store(privacy, vdir.root);
    QSet<QString> identifiers;
    for (const auto& event : store.events(utc(2024, 3, 1), utc(2024, 4, 1), std::nullopt))
        identifiers.insert(event.eventIdentifier);
    // Each identifier is looked up again; only that the lookup returns is checked.
    for (const QString& identifier : std::as_const(identifiers)) {
        EXPECT_FALSE(identifier.contains(u'|')) << identifier.toStdString();
        (void)store.event(identifier);
    }
}

}  // namespace

namespace {

// libical lets a start such as day 57 through; a rule counted from it must not be walked as if it were a date.
TEST(IcsHostileInput, RulesFromAStartThatIsNoDateStayWithinBounds) {
    // Day 57 of January and day 40 of month 13 are accepted by libical but are no real date.
    for (const char* start : {"DTSTART:20240157T100000Z", "DTSTART;VALUE=DATE:20241340"}) {
        for (const char* rule : {"RRULE:FREQ=MONTHLY;COUNT=3", "RRULE:FREQ=YEARLY", "RRULE:FREQ=WEEKLY;BYMONTH=2"}) {
            const ParsedSeries s(ics({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:odd"), QLatin1String(start),
                                      QLatin1String(rule), QStringLiteral("END:VEVENT")}));
            // Over three years, at most 40 instances may come from each odd start and rule.
            EXPECT_LE(s.expand(utc(2023, 1, 1), utc(2026, 1, 1)).size(), 40u) << start << " " << rule;
        }
    }
}

// A file of megabytes is read in parts side by side. The parts must read as the whole: zone definitions wherever
// they stand, a series whose changed occurrences sit far from it, and damage in one part marks the whole file.
TEST(IcsHostileInput, ALargeCalendarReadInPartsReadsAsAWhole) {
    // 6000 events, each with a 212-character description, push the file past 1 MiB so it is read
    // in parts.
    constexpr int kEvents = 6000;
    const QString padding = QStringLiteral("DESCRIPTION:") + QString(200, u'n');
    // The series master comes first, its override comes after all events, and the zone is defined
    // last, after every use of it.
    QStringList lines{QStringLiteral("X-WR-CALNAME:Export"),
                      QStringLiteral("BEGIN:VEVENT"),
                      QStringLiteral("UID:series"),
                      QStringLiteral("DTSTART;TZID=Far Away:20240101T090000"),
                      QStringLiteral("RRULE:FREQ=DAILY;COUNT=10"),
                      QStringLiteral("END:VEVENT")};
    for (int i = 0; i < kEvents; ++i) {
        lines << QStringLiteral("BEGIN:VEVENT") << QStringLiteral("UID:e%1").arg(i)
              << QStringLiteral("DTSTART;TZID=Far Away:20240201T120000") << padding << QStringLiteral("END:VEVENT");
        // A journal sits in the middle; the expected count leaves it out of components.
        if (i == kEvents / 2)
            lines << QStringLiteral("BEGIN:VJOURNAL") << QStringLiteral("UID:j") << QStringLiteral("END:VJOURNAL");
    }
    lines << QStringLiteral("BEGIN:VEVENT") << QStringLiteral("UID:series")
          << QStringLiteral("RECURRENCE-ID;TZID=Far Away:20240105T090000")
          << QStringLiteral("DTSTART;TZID=Far Away:20240105T150000") << QStringLiteral("END:VEVENT");
    lines << QStringLiteral("BEGIN:VTIMEZONE") << QStringLiteral("TZID:Far Away") << QStringLiteral("BEGIN:STANDARD")
          << QStringLiteral("DTSTART:19700101T000000") << QStringLiteral("TZOFFSETFROM:+0530")
          << QStringLiteral("TZOFFSETTO:+0530") << QStringLiteral("END:STANDARD") << QStringLiteral("END:VTIMEZONE");
    const QByteArray text = ics(lines);
    ASSERT_GT(text.size(), 1024 * 1024);

    const ParsedSeries whole(text);
    ASSERT_TRUE(whole.file.problem.isEmpty()) << whole.file.problem.toStdString();
    EXPECT_FALSE(whole.file.hasErrors);
    // The master, the 6000 events and the override make 6002.
    ASSERT_EQ(whole.file.components.size(), static_cast<size_t>(kEvents + 2));
    EXPECT_EQ(whole.file.components[1].uid(), QStringLiteral("e0"));
    EXPECT_EQ(whole.file.components[kEvents].uid(), QStringLiteral("e%1").arg(kEvents - 1));
    const auto& last = whole.file.components.back();
    ASSERT_TRUE(last.recurrenceId && last.start);
    // 15:00 at +0530 is 09:30 UTC, so the override was read in the zone defined at the far end.
    EXPECT_EQ(last.start->toDate(core::TimeZone::utc()), utc(2024, 1, 5, 9, 30)) << "read in its own zone";
    // Samples every 997th event: 12:00 at +0530 is 06:30 UTC.
    for (size_t i = 1; i <= static_cast<size_t>(kEvents); i += 997)
        EXPECT_EQ(whole.file.components[i].start->toDate(core::TimeZone::utc()), utc(2024, 2, 1, 6, 30));

    QStringList damaged = lines;
    // Damages one line three quarters of the way in, which must mark the file as a whole.
    damaged.replace(static_cast<qsizetype>(lines.size()) * 3 / 4, QStringLiteral("DTEND:not a date"));
    EXPECT_TRUE(ParsedSeries(ics(damaged)).file.hasErrors);
}

// A large file is cut into many small parts, each of which repeats every zone definition: a file whose zones are
// large must not be cut into so many that the copies take many times its own size.
TEST(IcsHostileInput, ZonesRepeatedInTheirPartsAddNoMoreThanTheFileItself) {
    // About 1000 padding properties of roughly 1000 characters each make the zone close to 1 MB,
    // so each copy of it is costly.
    QStringList lines{QStringLiteral("BEGIN:VTIMEZONE"), QStringLiteral("TZID:Padded")};
    for (int i = 0; i < 1000; ++i)
        lines << QStringLiteral("X-PAD-%1:").arg(i) + QString(1000, u'z');
    lines << QStringLiteral("BEGIN:STANDARD") << QStringLiteral("DTSTART:19700101T000000")
          << QStringLiteral("TZOFFSETFROM:+0100") << QStringLiteral("TZOFFSETTO:+0100") << QStringLiteral("END:STANDARD")
          << QStringLiteral("END:VTIMEZONE");
    // 3000 events with 2400-character descriptions add about 7.2 MB, bringing the file past 8 MiB
    // with the zone.
    for (int i = 0; i < 3000; ++i)
        lines << QStringLiteral("BEGIN:VEVENT") << QStringLiteral("UID:e%1").arg(i)
              << QStringLiteral("DTSTART;TZID=Padded:20240201T120000") << QStringLiteral("DESCRIPTION:") + QString(2400, u'n')
              << QStringLiteral("END:VEVENT");
    const QByteArray text = ics(lines);
    ASSERT_GT(text.size(), 8 * 1024 * 1024);

    const std::vector<QByteArray> parts = platform::vdir::splitIntoCalendars(text, 4);
    ASSERT_GE(parts.size(), 4u);
    qsizetype total = 0;
    for (const QByteArray& part : parts)
        total += part.size();
    // Summed parts, zone copies included, may be at most twice the original size.
    EXPECT_LE(total, 2 * text.size()) << parts.size() << " parts";
    // The whole file still reads as exactly the 3000 events; the zone is not among the components.
    EXPECT_EQ(ParsedSeries(text).file.components.size(), 3000u);
}

}  // namespace
