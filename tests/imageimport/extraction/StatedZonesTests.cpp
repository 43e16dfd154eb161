/*
 * Checks how the time zones that a line states are read and handed to its times. Offsets such as
 * "(UTC+01:00)" and abbreviations after a time are first gathered as mentions. Each mention is
 * then resolved to a zone for a reader in a given zone on a fixed day, and give or spread passes
 * the resolved zones on to scanned times. Abbreviations are found relative to the scanned times,
 * and those times are scanned with the line's zone ranges excluded, so the order is zones,
 * scanTimes, offsets and abbreviations, resolve, then give. The last test covers lines that hold
 * nothing but a zone and how their zone reaches times on nearby lines.
 */
#include "imageimport/extraction/StatedZones.h"

#include "imageimport/extraction/TimeScanner.h"

#include "ExtractionTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using extractiontest::at;
using imageimport::StatedZone;
using imageimport::StatedZones;
using imageimport::TimeScanner;

namespace {

// The zones the line states, each as its id (a fixed offset's id names the offset), or
// "?" for one that cannot be told, for a reader in `own`.
QStringList zonesOf(const QString& line, const QString& own = u"Europe/Berlin"_s) {
    // Offsets go into the list first and abbreviations after, so the returned ids follow that
    // order, not the order of the line.
    std::vector<StatedZones::Mention> mentions = StatedZones::offsets(line);
    // The times are scanned with the zone ranges excluded, so the "01:00" inside "(UTC+01:00)" is
    // not taken as a time; abbreviations then looks for a zone right after each time.
    const auto named = StatedZones::abbreviations(line, TimeScanner::scanTimes(line, 0, TimeScanner::zones(line)));
    mentions.insert(mentions.end(), named.cbegin(), named.cend());
    QStringList ids;
    for (const StatedZones::Mention& mention : mentions) {
        // The reader's zone settles an abbreviation shared by several regions, and the June day is
        // the day whose offsets the places are matched against.
        const StatedZone zone =
            StatedZones::resolve(mention, *core::TimeZone::withIdentifier(own), extractiontest::tuesday10June2025());
        // A mention that resolves to no zone still yields "?", so there is one id per mention.
        ids.append(zone.zone ? zone.zone->identifier() : u"?"_s);
    }
    return ids;
}

// The offset is given in minutes and passed on in seconds; fixed(60) is the id of UTC+1.
QString fixed(int minutes) {
    return core::TimeZone::fixedOffset(minutes * 60).identifier();
}

// An offset with places resolves to a named place's zone when the offset is that zone's standard
// offset or its offset on the day; otherwise, or with no place the zones know, it resolves to the
// fixed offset, and an offset beyond any zone resolves to none.
TEST(StatedZones, AnOffsetMeansThePlaceItNamesWithItsSummerTimeElseItself) {
    const struct {
        QString line;
        QStringList zones;
    } cases[] = {
        {u"(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna"_s, {u"Europe/Amsterdam"_s}},
        {u"14:00 – 15:00 (UTC-05:00) Eastern Time (US & Canada)"_s, {u"America/New_York"_s}},
        {u"16:30 | (GMT+05:30) Chennai, Kolkata, Mumbai, New Delhi | 1 hr"_s, {u"Asia/Kolkata"_s}},
        {u"Time zone: (UTC+09:00) Osaka, Sapporo, Tokyo"_s, {u"Asia/Tokyo"_s}},
        {u"(UTC+00:00) Dublin, Edinburgh, Lisbon, London"_s, {u"Europe/Dublin"_s}},
        {u"(UTC) Coordinated Universal Time"_s, {u"UTC"_s}},
        // The engine lost the "(UTC": the places still tell.
        {u"14:00-15:00  +01:00) Amsterdam, Berlin, Bern"_s, {u"Europe/Amsterdam"_s}},
        // The offset of the day, as a calendar writes it in summer.
        {u"(GMT+02:00) Central European Time - Berlin"_s, {u"Europe/Berlin"_s}},
        // A place the offset is not, or none the zones know: the offset as written.
        {u"(UTC+01:00) Tokyo"_s, {fixed(60)}},
        {u"(UTC+03:00) Kuwait Riyadh"_s, {fixed(180)}},
        {u"16:00 GMT-05:00"_s, {fixed(-300)}},
        {u"08:30 Amsterdam, Berlin +0100"_s, {fixed(60)}},
        {u"GMT−03:30 and +05:30"_s, {fixed(-210), fixed(330)}},
        // No zone is that far from UTC.
        {u"(UTC+15:00) Nowhere"_s, {u"?"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zonesOf(c.line), c.zones) << c.line.toStdString();
}

// An abbreviation right after a time resolves to its region's zone whether it names standard or
// summer time, "UTC" and "JST" to fixed offsets, and one shared by several regions only to the
// reader's own zone when that is one of them, else to none.
TEST(StatedZones, AnAbbreviationAfterATimeMeansItsZoneAndOneOfSeveralOnlyTheReadersOwn) {
    const struct {
        QString line;
        QString own;
        QStringList zones;
    } cases[] = {
        // One of standard and summer time is the region's clock, the year round.
        {u"Thursday 12 June, 10am EST"_s, u"Europe/Berlin"_s, {u"America/New_York"_s}},
        {u"at 15:00 CET."_s, u"Europe/Berlin"_s, {u"Europe/Berlin"_s}},
        {u"14:00 - 15:00 CEST"_s, u"Europe/Berlin"_s, {u"Europe/Berlin"_s}},
        {u"um 14:00 Uhr MEZ"_s, u"Europe/Berlin"_s, {u"Europe/Berlin"_s}},
        {u"9:00 AM (PT)"_s, u"Europe/Berlin"_s, {u"America/Los_Angeles"_s}},
        {u"down from 14:00 UTC on Wednesday"_s, u"Europe/Berlin"_s, {fixed(0)}},
        {u"10:00 JST"_s, u"Europe/Berlin"_s, {fixed(540)}},
        // India's, Ireland's or Israel's: the reader's own if one of them, else none.
        {u"11:00 IST"_s, u"Europe/Berlin"_s, {u"?"_s}},
        {u"11:00 IST"_s, u"Asia/Kolkata"_s, {u"Asia/Kolkata"_s}},
        {u"3pm CST"_s, u"America/Chicago"_s, {u"America/Chicago"_s}},
        {u"3pm CST"_s, u"Asia/Tokyo"_s, {u"?"_s}},
        // Not right after a time, not in capitals, or no zone at all.
        {u"EST 10am"_s, u"Europe/Berlin"_s, {}},
        {u"14:00 et 16:00"_s, u"Europe/Berlin"_s, {}},
        {u"14:00 ABC News"_s, u"Europe/Berlin"_s, {}},
        {u"14:00 CETUS"_s, u"Europe/Berlin"_s, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zonesOf(c.line, c.own), c.zones) << c.line.toStdString() << " in " << c.own.toStdString();
}

TEST(StatedZones, EachTimeTakesTheZoneAfterItElseTheOneBefore) {
    const QString line = u"14:00 UTC / 15:00 CET, (UTC-05:00) 09:00"_s;
    // The times must exist before abbreviations, which looks for zones right after them; give
    // later writes a zone into each of these hits in place.
    std::vector<imageimport::TimeHit> times = TimeScanner::scanTimes(line, 0, TimeScanner::zones(line));
    std::vector<StatedZones::Mention> mentions = StatedZones::offsets(line);
    const auto named = StatedZones::abbreviations(line, times);
    mentions.insert(mentions.end(), named.cbegin(), named.cend());
    // The zones are built in the same order as the mentions, one per mention, so the two lists
    // line up index by index for give.
    std::vector<StatedZone> zones;
    for (const StatedZones::Mention& mention : mentions)
        zones.push_back(StatedZones::resolve(mention, core::TimeZone::utc(), extractiontest::tuesday10June2025()));
    StatedZones::give(times, mentions, zones);
    ASSERT_EQ(times.size(), 3u);
    QStringList ids;
    for (const auto& time : times)
        ids.append(time.zone && time.zone->zone ? time.zone->zone->identifier() : u"none"_s);
    // "14:00" takes the UTC after it, "15:00" the CET after it, and "09:00", with nothing after
    // it, the "(UTC-05:00)" before it.
    EXPECT_EQ(ids, (QStringList{fixed(0), u"Europe/Berlin"_s, fixed(-300)}));
}

TEST(StatedZones, ALineOfItsZoneAloneSpeaksForTheTimesWithinTwoLines) {
    // A line of nothing but an offset and its place names states only its zone, with or without a
    // "Time zone:" label; a sentence that merely holds an offset does not.
    EXPECT_TRUE(StatedZones::statesOnlyItsZone(u"(UTC-05:00) Eastern Time (US & Canada)"_s,
                                               StatedZones::offsets(u"(UTC-05:00) Eastern Time (US & Canada)"_s), {}));
    const QString labelled = u"Time zone: (UTC+1) Berlin"_s;
    EXPECT_TRUE(StatedZones::statesOnlyItsZone(labelled, StatedZones::offsets(labelled), {}));
    const QString sentence = u"Dial in from +0100 countries"_s;
    EXPECT_FALSE(StatedZones::statesOnlyItsZone(sentence, StatedZones::offsets(sentence), {}));

    const StatedZone eastern{core::TimeZone::withIdentifier(u"America/New_York"_s)};
    const StatedZone utc{core::TimeZone::utc()};
    std::vector<imageimport::TimeHit> times;
    for (const int line : {0, 2, 4, 4, 6, 9})
        times.push_back({.line = line});
    times[3].zone = utc;
    StatedZones::spread(times, {{3, eastern}, {5, StatedZone{}}});
    const std::vector<std::optional<StatedZone>> expected{std::nullopt, eastern,      eastern,
                                                          utc,          StatedZone{}, std::nullopt};
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_EQ(times[i].zone, expected[i]) << "a time on line " << times[i].line;
}

}  // namespace
