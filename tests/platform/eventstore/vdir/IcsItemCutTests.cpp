#include "platform/eventstore/vdir/IcsItemCut.h"

#include <gtest/gtest.h>

#include <QByteArrayList>

using platform::vdir::IcsItemCut;

namespace {

QByteArray event(const QByteArray& uid, const QByteArray& extra = {}) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTART:20240612T090000Z\r\n" + extra + "END:VEVENT\r\n";
}

QByteArray calendar(const QByteArray& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

}  // namespace

// Where libical could read the file otherwise than the cut does, the whole file is edited, as before.
TEST(IcsItemCut, aFileThatCouldReadOtherwiseThanItIsCutIsLeftWhole) {
    const QByteArray zone = "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nEND:VTIMEZONE\r\n";
    ASSERT_TRUE(IcsItemCut::of(calendar(event("a") + event("b")), "a")) << "the plain case is cut";

    const std::vector<std::pair<const char*, QByteArray>> whole{
        {"a second calendar after the first", calendar(event("a") + event("b")) + calendar(event("c"))},
        {"a component after the calendar", calendar(event("a") + event("b")) + event("c")},
        {"an END after the calendar", calendar(event("a") + event("b")) + "END:VEVENT\r\n"},
        {"a line continuing the calendar's END", calendar(event("a") + event("b")) + " X\r\n"},
        {"an END before the calendar", "END:VEVENT\r\n" + calendar(event("a") + event("b"))},
        {"no end", calendar(event("a") + event("b")).chopped(15)},
        {"an END under another name", calendar(event("a").replace("END:VEVENT", "END:VTODO") + event("b"))},
        {"an escaped UID", calendar(event("a\\,b") + event("b"))},
        {"an escaped TZID",
         calendar("BEGIN:VTIMEZONE\r\nTZID:Europe\\,Berlin\r\nEND:VTIMEZONE\r\n" + event("a") + event("b"))},
        {"two masters of the UID", calendar(event("a") + event("a") + event("b"))},
        {"a journal entry of the UID",
         calendar(event("a") + "BEGIN:VJOURNAL\r\nUID:a\r\nEND:VJOURNAL\r\n" + event("b"))},
        {"nothing else but zones", calendar(zone + event("a") + event("a", "RECURRENCE-ID:20240613T090000Z\r\n"))},
        {"a calendar inside the calendar", calendar(event("a") + calendar(event("b")))},
        {"the UID not there", calendar(event("b") + event("c"))},
    };
    for (const auto& [why, text] : whole)
        EXPECT_FALSE(IcsItemCut::of(text, "a")) << why;
}

// The item's components go where its first one was, the zones it needs before the first item; every other byte,
// line ends included, stays. A UID inside an alarm names no item.
TEST(IcsItemCut, theEditedItemTakesThePlaceOfItsComponentsAndBringsOnlyTheZonesTheFileLacks) {
    const QByteArray berlin = "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nEND:VTIMEZONE\r\n";
    const QByteArray other = "BEGIN:VEVENT\nUID:b\nBEGIN:VALARM\nUID:a\nTRIGGER:-PT5M\nEND:VALARM\nEND:VEVENT\n";
    const QByteArray overridden = event("a", "RECURRENCE-ID:20240619T090000Z\r\n");
    const QByteArray file = calendar(berlin + other + event("a", "RRULE:FREQ=WEEKLY\r\n") + event("c") + overridden);
    const std::optional<IcsItemCut> cut = IcsItemCut::of(file, "a");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->calendar(), calendar(berlin + event("a", "RRULE:FREQ=WEEKLY\r\n") + overridden));

    const QByteArray york = "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\nEND:VTIMEZONE\r\n";
    const QByteArray edited = event("a", "SUMMARY:Edited\r\n");
    const std::optional<IcsItemCut::Put> put = cut->putBack(calendar(berlin + york + edited));
    ASSERT_TRUE(put);
    EXPECT_EQ(put->file, calendar(berlin + york + other + edited + event("c")));
    EXPECT_TRUE(put->addsZones);
    EXPECT_TRUE(put->keepsItem);
    // Removed: the rest of the file, without zones to add.
    const std::optional<IcsItemCut::Put> removed = cut->putBack(calendar(berlin + york));
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->file, calendar(berlin + other + event("c")));
    EXPECT_FALSE(removed->addsZones);
    EXPECT_FALSE(removed->keepsItem);
    EXPECT_FALSE(cut->putBack("not a calendar"));
}

// A copy of an item put back: where its components stood when the file around them is as it was, byte for byte, or
// holds as many components as it did, whatever their bytes (an undo stamps what it puts back, moving what follows);
// else, when components came or went since, over what is left of it when the file still holds part of it, or after
// the file's last component.
TEST(IcsItemCut, aCopiedItemGoesBackWhereItStoodOrElseAfterTheLastComponent) {
    const QByteArray berlin = "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nEND:VTIMEZONE\r\n";
    const QByteArray overridden = event("a", "RECURRENCE-ID:20240619T090000Z\r\n");
    const QByteArray series = event("a", "RRULE:FREQ=WEEKLY\r\n");
    const QByteArray file = calendar(berlin + event("b") + series + event("c") + overridden + event("d"));
    const std::optional<IcsItemCut> cut = IcsItemCut::of(file, "a");
    ASSERT_TRUE(cut);
    const QByteArray without = calendar(berlin + event("b") + event("c") + event("d"));
    EXPECT_EQ(IcsItemCut::restore(without, cut->calendar(), cut->place()), file);

    const QByteArray longer = event("b", "SUMMARY:Longer now\r\n");
    EXPECT_EQ(IcsItemCut::restore(calendar(berlin + longer + event("c") + event("d")), cut->calendar(), cut->place()),
              calendar(berlin + longer + series + event("c") + overridden + event("d")));
    const QByteArray stamped = series.chopped(12) + "DTSTAMP:20260310T080000Z\r\nEND:VEVENT\r\n";
    EXPECT_EQ(IcsItemCut::restore(without, calendar(berlin + stamped + overridden), cut->place()),
              calendar(berlin + event("b") + stamped + event("c") + overridden + event("d")))
        << "a copy stamped anew";
    const QByteArray added = calendar(berlin + longer + event("c") + event("d") + event("e"));
    EXPECT_EQ(IcsItemCut::restore(added, cut->calendar(), cut->place()),
              calendar(berlin + longer + event("c") + event("d") + event("e") + series + overridden));

    const QByteArray ended = event("a", "RRULE:FREQ=WEEKLY;COUNT=2\r\n");
    EXPECT_EQ(IcsItemCut::restore(calendar(berlin + event("b") + ended + event("c") + event("d")), cut->calendar(),
                                  cut->place()),
              file);
    EXPECT_EQ(IcsItemCut::restore(calendar(berlin + longer + ended + event("c") + event("d") + event("e")),
                                  cut->calendar(), cut->place()),
              calendar(berlin + longer + series + overridden + event("c") + event("d") + event("e")));

    EXPECT_FALSE(IcsItemCut::restore(calendar(berlin + event("a")), cut->calendar(), cut->place()))
        << "what is left of the item alone";
    EXPECT_FALSE(IcsItemCut::restore("not a calendar", cut->calendar(), cut->place()));
    EXPECT_EQ(IcsItemCut::restore(without, cut->calendar(), "9999999+5,x"),
              calendar(berlin + event("b") + event("c") + event("d") + series + overridden))
        << "a place that reads as no place";
}

// Lines another program left before the calendar or after its END, which libical passes over, belong to no component:
// an item edited, taken out or put back leaves them where they are, and never goes among them.
TEST(IcsItemCut, whatAFileHoldsAroundItsCalendarStaysAroundIt) {
    const QByteArray before = "\r\n% exported by an older program\r\n";
    const QByteArray after = "\r\nX-TRAILER:1\r\n!";
    const QByteArray file = before + calendar(event("b") + event("a") + event("c")) + after;
    const std::optional<IcsItemCut> cut = IcsItemCut::of(file, "a");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->calendar(), calendar(event("a")));

    const std::optional<IcsItemCut::Put> put = cut->putBack(calendar(event("a", "SUMMARY:Edited\r\n")));
    ASSERT_TRUE(put);
    EXPECT_EQ(put->file, before + calendar(event("b") + event("a", "SUMMARY:Edited\r\n") + event("c")) + after);

    const QByteArray without = before + calendar(event("b") + event("c")) + after;
    EXPECT_EQ(IcsItemCut::restore(without, cut->calendar(), cut->place()), file);
    const QByteArray changed = before + calendar(event("b", "SUMMARY:Longer now\r\n") + event("c")) + after;
    EXPECT_EQ(IcsItemCut::restore(changed, cut->calendar(), cut->place()),
              before + calendar(event("b", "SUMMARY:Longer now\r\n") + event("a") + event("c")) + after);
    // Where the item stood is in the lines after the calendar now: it goes after the component it followed instead.
    const QByteArray shorter = before + calendar(event("c")) + "\r\n\r\n\r\n\r\n" + after;
    const QByteArray place =
        platform::vdir::placeOfComponent(shorter.indexOf("END:VCALENDAR") + 17, event("a").size(), 1, 1);
    EXPECT_EQ(IcsItemCut::restore(shorter, cut->calendar(), place),
              before + calendar(event("c") + event("a")) + "\r\n\r\n\r\n\r\n" + after);
}

// A definition whose TZID cannot be read is cut out with the item like the file's other zones; put back, it stays
// the one the file has.
TEST(IcsItemCut, aZoneWithoutATzidGoesBackOnceAndNeverAsAZoneTheFileLacks) {
    const QByteArray damaged = "BEGIN:VTIMEZONE\r\nT\x04ZID:Europe/Berlin\r\nEND:VTIMEZONE\r\n";
    const QByteArray file = calendar(damaged + event("a") + event("b"));
    const std::optional<IcsItemCut> cut = IcsItemCut::of(file, "a");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->calendar(), calendar(damaged + event("a")));
    const std::optional<IcsItemCut::Put> same = cut->putBack(cut->calendar());
    ASSERT_TRUE(same);
    EXPECT_EQ(same->file, file);
    EXPECT_FALSE(same->addsZones);

    const QByteArray berlin = "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nEND:VTIMEZONE\r\n";
    const std::optional<IcsItemCut::Put> zoned = cut->putBack(calendar(damaged + berlin + event("a", "X:1\r\n")));
    ASSERT_TRUE(zoned);
    EXPECT_EQ(zoned->file, calendar(damaged + berlin + event("a", "X:1\r\n") + event("b")));
}
