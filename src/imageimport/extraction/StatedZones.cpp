/*
 * Reads the time zones a text states and hands them to its recognised times. offsets() finds
 * written offsets, bare or in a mail client's "(UTC+01:00) Amsterdam, …" form, and abbreviations()
 * finds capitals right after each time. resolve() turns each mention into a StatedZone, using the
 * abbreviation table, the place names of known zone identifiers and the reader's own zone. give()
 * then assigns each time its nearest resolved mention, with zones indexed like mentions, and
 * spread() lends a zone to times still without one within two lines of a zone line. The tables are
 * built once on first use and only read afterwards.
 */
#include "imageimport/extraction/StatedZones.h"

#include "imageimport/extraction/LinePreparation.h"
#include "imageimport/extraction/PatternSupport.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace imageimport {
namespace {

using patterns::asciiNumber;
using patterns::group;

// resolve() refuses any offset further than this from UTC, so "UTC+15" yields no zone.
constexpr int kLongestOffset = 14 * 60;  // minutes: Kiribati's

struct ZonePatterns {
    // "(UTC+01:00) Amsterdam, Berlin, …", "(GMT-05:00) Eastern Time (US & Canada)", "UTC+1",
    // "+0100", and "+01:00) Amsterdam, …" where the engine lost the "(UTC". Names run
    // over letters and their punctuation only.
    core::Regex offset = patterns::compile(
        uR"(\(\s*+(?:UTC|GMT)(?:\s*+([+−-])\s*+(\d{1,2})(?:[:.]?([0-5]\d))?)?\s*+[)\]]([\p{L}\s&'’.,()/-]*+))"
        uR"(|\b(?:UTC|GMT)\s*+([+−-])\s*+(\d{1,2})(?:[:.]?([0-5]\d))?(?!\d))"
        uR"(|(?<![\p{L}\p{N}+−:.-])([+−])([01]\d):?([0-5]\d)(?!\d)(?:[)\]]([\p{L}\s&'’.,()/-]*+))?)"_s);
    // Capitals right after a time, in parentheses or not, a German "Uhr" between; an
    // offset after them is one of `offset`'s.
    core::Regex abbreviation = patterns::compile(
        uR"(^\s*+(?:(?i:uhr)\s++)?(?:\(\s*+([A-Z]{2,5})\s*+\)|([A-Z]{2,5}))(?![\p{L}\p{N}]|\s*+[+−-]\s*+\d))"_s);
    // What parts the names of a zone: "Eastern Time (US & Canada)", "Central European Time - Berlin".
    core::Regex nameBreak = patterns::compile(uR"([,&()/;]|\s[-–—]\s)"_s);
};

const ZonePatterns& shared() {
    static const ZonePatterns set;
    return set;
}

// One meaning of an abbreviation: a zone (one that keeps summer time) or a fixed
// offset, and the zones of the places that mean it where it has several.
struct Reading {
    QString zone;
    int offset = 0;  // minutes, when there is no zone
    QStringList usedIn;
};

// Abbreviations as invitations and mails write them. One of a pair of standard and summer
// time ("EST", "EDT") is its region's clock, as writers use it the year round: "10am EST"
// in July is ten o'clock in New York. Those several zones use stand for the reader's own
// only.
const QHash<QString, std::vector<Reading>>& abbreviationTable() {
    // A fixed-offset abbreviation has one reading with an empty zone. A region's abbreviation has
    // one reading with a zone id. An ambiguous one has several readings, each listing the
    // identifiers of the places where it is meant.
    static const QHash<QString, std::vector<Reading>> table = [] {
        const auto names = [](const QString& list) { return list.split(u' '); };
        QHash<QString, std::vector<Reading>> t;
        const std::pair<int, QString> offsets[] = {{0, u"UTC GMT"_s},
                                                   {60, u"WAT"_s},
                                                   {120, u"SAST CAT"_s},
                                                   {180, u"MSK EAT"_s},
                                                   {300, u"PKT"_s},
                                                   {420, u"WIB"_s},
                                                   {480, u"HKT SGT AWST PHT"_s},
                                                   {540, u"JST KST"_s},
                                                   {-180, u"BRT ART"_s},
                                                   // Arizona keeps it the year round.
                                                   {-420, u"MST"_s},
                                                   {-600, u"HST"_s}};
        for (const auto& [offset, list] : offsets) {
            for (const QString& name : names(list))
                t.insert(name, {Reading{{}, offset, {}}});
        }
        const std::pair<QString, QString> regions[] = {{u"CET CEST MEZ MESZ"_s, u"Europe/Berlin"_s},
                                                       {u"EET EEST"_s, u"Europe/Athens"_s},
                                                       {u"WET WEST"_s, u"Europe/Lisbon"_s},
                                                       {u"ET EST EDT"_s, u"America/New_York"_s},
                                                       {u"CT CDT"_s, u"America/Chicago"_s},
                                                       {u"MT MDT"_s, u"America/Denver"_s},
                                                       {u"PT PST PDT"_s, u"America/Los_Angeles"_s},
                                                       {u"AKST AKDT"_s, u"America/Anchorage"_s},
                                                       {u"ADT"_s, u"America/Halifax"_s},
                                                       {u"NST NDT"_s, u"America/St_Johns"_s},
                                                       {u"AEST AEDT"_s, u"Australia/Sydney"_s},
                                                       {u"ACST ACDT"_s, u"Australia/Adelaide"_s},
                                                       {u"NZST NZDT"_s, u"Pacific/Auckland"_s}};
        for (const auto& [list, id] : regions) {
            for (const QString& name : names(list))
                t.insert(name, {Reading{id, 0, {}}});
        }
        const QStringList usCentral = names(
            u"America/Chicago America/Winnipeg America/Regina America/Mexico_City America/Monterrey "
            u"America/Merida America/Matamoros America/Menominee America/Rankin_Inlet America/Indiana/Knox "
            u"America/Indiana/Tell_City America/North_Dakota/Center America/North_Dakota/Beulah "
            u"America/North_Dakota/New_Salem"_s);
        // IST, CST, BST, AST, GST and SST have several readings. resolve() picks one only when the
        // reader's own zone is in that reading's usedIn, so "CST" means Chicago only to a reader
        // in one of the usCentral zones.
        t.insert(u"IST"_s, {Reading{u"Asia/Kolkata"_s, 0, names(u"Asia/Kolkata Asia/Calcutta"_s)},
                            Reading{u"Europe/Dublin"_s, 0, names(u"Europe/Dublin"_s)},
                            Reading{u"Asia/Jerusalem"_s, 0, names(u"Asia/Jerusalem Asia/Tel_Aviv"_s)}});
        t.insert(u"CST"_s, {Reading{u"America/Chicago"_s, 0, usCentral},
                            Reading{u"Asia/Shanghai"_s, 0, names(u"Asia/Shanghai Asia/Chongqing Asia/Taipei"_s)},
                            Reading{u"America/Havana"_s, 0, names(u"America/Havana"_s)}});
        t.insert(u"BST"_s, {Reading{u"Europe/London"_s, 0, names(u"Europe/London"_s)},
                            Reading{u"Asia/Dhaka"_s, 0, names(u"Asia/Dhaka"_s)}});
        t.insert(u"AST"_s, {Reading{u"America/Halifax"_s, 0, names(u"America/Halifax America/Puerto_Rico"_s)},
                            Reading{u"Asia/Riyadh"_s, 0, names(u"Asia/Riyadh Asia/Baghdad Asia/Kuwait"_s)}});
        t.insert(u"GST"_s, {Reading{u"Asia/Dubai"_s, 0, names(u"Asia/Dubai Asia/Muscat"_s)},
                            Reading{u"Atlantic/South_Georgia"_s, 0, names(u"Atlantic/South_Georgia"_s)}});
        t.insert(u"SST"_s, {Reading{u"Pacific/Pago_Pago"_s, 0, names(u"Pacific/Pago_Pago"_s)},
                            Reading{u"Asia/Singapore"_s, 0, names(u"Asia/Singapore"_s)}});
        return t;
    }();
    return table;
}

// The zones by the last part of their id ("buenos aires"), and the regions a mail
// client names without a city.
const QHash<QString, QString>& zonesByPlace() {
    static const QHash<QString, QString> places = [] {
        QHash<QString, QString> byPlace{
            {u"eastern time"_s, u"America/New_York"_s},  {u"central time"_s, u"America/Chicago"_s},
            {u"mountain time"_s, u"America/Denver"_s},   {u"pacific time"_s, u"America/Los_Angeles"_s},
            {u"atlantic time"_s, u"America/Halifax"_s},  {u"alaska"_s, u"America/Anchorage"_s},
            {u"hawaii"_s, u"Pacific/Honolulu"_s},        {u"arizona"_s, u"America/Phoenix"_s},
            {u"coordinated universal time"_s, u"UTC"_s}, {u"greenwich mean time"_s, u"Europe/London"_s}};
        for (const QString& id : core::TimeZone::knownIdentifiers()) {
            // The key is a zone's last id part, lower-cased with underscores turned to spaces:
            // "America/Argentina/Buenos_Aires" becomes "buenos aires". Ids without a slash and
            // "Etc/" ids are skipped, and where two ids share a last part, QHash::insert keeps the
            // later one.
            const qsizetype slash = id.lastIndexOf(u'/');
            if (slash > 0 && !id.startsWith(u"Etc/"_s))
                byPlace.insert(id.mid(slash + 1).replace(u'_', u' ').toLower(), id);
        }
        return byPlace;
    }();
    return places;
}

// Whether the zone is `minutes` east of UTC in the winter or the summer of the year.
bool keepsOffset(const core::TimeZone& zone, int minutes, core::Date reference) {
    // Only the first of January and the first of July are checked, so a zone matches on either its
    // winter or its summer offset.
    const core::Calendar calendar;
    const int year = calendar.component(core::CalendarUnit::Year, reference);
    for (const int month : {1, 7}) {
        const auto day = calendar.date({.year = year, .month = month, .day = 1});
        if (day && zone.secondsFromGMT(*day) == minutes * 60)
            return true;
    }
    return false;
}

std::optional<core::TimeZone> zoneOfPlaces(const QString& names, int minutes, core::Date reference) {
    // Each part between commas, ampersands, parentheses, slashes, semicolons or spaced dashes is
    // looked up whole. "(UTC+01:00) Amsterdam, Berlin" tries "amsterdam" first, and the first
    // place whose zone keeps the stated offset wins.
    for (const QString& part : LinePreparation::split(names, shared().nameBreak)) {
        const QString place = part.simplified().toLower();
        const auto id = zonesByPlace().constFind(place);
        if (place.isEmpty() || id == zonesByPlace().cend())
            continue;
        // A place whose zone never has the stated offset is passed over, so "(UTC+05:00) Berlin"
        // yields no zone for Berlin.
        if (const auto zone = core::TimeZone::withIdentifier(*id); zone && keepsOffset(*zone, minutes, reference))
            return zone;
    }
    return std::nullopt;
}

std::optional<int> minutesOf(const std::optional<QString>& sign, const std::optional<QString>& hours,
                             const std::optional<QString>& minutes) {
    const auto h = asciiNumber(hours);
    // Missing minutes count as zero. No sign, or an hour or minute that asciiNumber cannot read,
    // gives nothing. Only "+" is positive, so "−" and "-" both subtract: "−05:30" gives −330.
    const auto m = minutes ? asciiNumber(minutes) : std::optional(0);
    if (!sign || !h || !m)
        return std::nullopt;
    return (sign == u"+" ? 1 : -1) * (*h * 60 + *m);
}

}  // namespace

std::vector<StatedZones::Mention> StatedZones::offsets(const QString& text) {
    std::vector<Mention> found;
    // Every offset has a "UTC", a "GMT" or a sign before its digits.
    if (!text.contains(u"UTC"_s) && !text.contains(u"GMT"_s) && !text.contains(u'+') && !text.contains(u'−'))
        return found;
    for (const core::RegexMatch& m : shared().offset.allMatches(text)) {
        Mention mention{m.range()};
        // Group 4 takes part whenever the parenthesised form matched, even with empty names, so it
        // marks that form as named.
        if (m.range(4).isValid()) {
            mention.named = true;
            mention.names = m.captured(4).trimmed();
            // "(UTC)" is UTC itself.
            mention.offset = group(m, 1) ? minutesOf(group(m, 1), group(m, 2), group(m, 3)) : std::optional(0);
        } else if (m.range(5).isValid()) {
            mention.offset = minutesOf(group(m, 5), group(m, 6), group(m, 7));
        } else {
            // The signed four-digit form counts as named only when a closing bracket and names
            // follow it, as in "+01:00) Amsterdam".
            mention.offset = minutesOf(group(m, 8), group(m, 9), group(m, 10));
            mention.named = m.range(11).isValid();
            mention.names = m.captured(11).trimmed();
        }
        found.push_back(mention);
    }
    return found;
}

std::vector<StatedZones::Mention> StatedZones::abbreviations(const QString& text, const std::vector<TimeHit>& times) {
    std::vector<Mention> found;
    for (const TimeHit& time : times) {
        const qsizetype end = time.range.end();
        // A time that ends at the text's end has nothing after it to read.
        if (end < 0 || end >= text.size())
            continue;
        const auto m = shared().abbreviation.firstMatch(text.mid(end));
        const QString name = m ? m->captured(1) + m->captured(2) : QString();
        if (!abbreviationTable().contains(name))
            continue;
        // The match starts at the time's end, so the mention spans any spaces, "Uhr" and
        // parentheses up to the abbreviation's end.
        Mention mention{{end + m->range().location, m->range().length}};
        mention.abbreviation = name;
        found.push_back(mention);
    }
    return found;
}

StatedZone StatedZones::resolve(const Mention& mention, const core::TimeZone& own, core::Date reference) {
    if (!mention.abbreviation.isEmpty()) {
        const std::vector<Reading>& readings = abbreviationTable().value(mention.abbreviation);
        // A single reading is used directly. With several, the reader's own zone is returned when
        // one reading's usedIn lists it, and otherwise nothing is stated: "IST" gives
        // Europe/Dublin to a reader in Europe/Dublin, and an empty StatedZone to one in
        // Europe/Paris.
        const Reading* meant = readings.size() == 1 ? &readings.front() : nullptr;
        for (const Reading& reading : readings) {
            if (readings.size() > 1 && reading.usedIn.contains(own.identifier()))
                return {own};
        }
        if (!meant)
            return {};
        if (meant->zone.isEmpty())
            return {core::TimeZone::fixedOffset(meant->offset * 60)};
        return {core::TimeZone::withIdentifier(meant->zone)};
    }
    // "UTC+15" gives 900 minutes, which is beyond 840, so the result is an empty StatedZone.
    if (!mention.offset || std::abs(*mention.offset) > kLongestOffset)
        return {};
    if (mention.named) {
        if (auto zone = zoneOfPlaces(mention.names, *mention.offset, reference))
            return {std::move(zone)};
        // A named "(UTC) …" whose places match nothing becomes UTC itself; an unnamed "UTC+0"
        // falls through to fixedOffset(0).
        if (*mention.offset == 0)
            return {core::TimeZone::utc()};
    }
    return {core::TimeZone::fixedOffset(*mention.offset * 60)};
}

void StatedZones::give(std::vector<TimeHit>& times, const std::vector<Mention>& mentions,
                       const std::vector<StatedZone>& zones) {
    for (TimeHit& time : times) {
        // `zones` must hold one entry per mention at the same index. The first mention starting at
        // or after the time's end wins; failing that, the last mention ending before its start
        // wins. A mention that overlaps the time counts as neither, and the chosen mention
        // replaces any zone the time held.
        std::optional<size_t> after;
        std::optional<size_t> before;
        for (size_t i = 0; i < mentions.size(); ++i) {
            if (mentions[i].range.location >= time.range.end()) {
                if (!after || mentions[i].range.location < mentions[*after].range.location)
                    after = i;
            } else if (mentions[i].range.end() <= time.range.location) {
                if (!before || mentions[i].range.location > mentions[*before].range.location)
                    before = i;
            }
        }
        if (const auto chosen = after ? after : before)
            time.zone = zones[*chosen];
    }
}

bool StatedZones::statesOnlyItsZone(const QString& text, const std::vector<Mention>& mentions,
                                    const std::vector<DateHit>& dates) {
    static const QSet<QString> labels{u"time"_s, u"times"_s, u"zone"_s, u"timezone"_s, u"zeitzone"_s,
                                      u"all"_s,  u"are"_s,   u"in"_s,   u"shown"_s,    u"zeiten"_s};
    if (mentions.empty())
        return false;
    std::vector<core::TextRange> ranges;
    for (const Mention& mention : mentions)
        ranges.push_back(mention.range);
    for (const DateHit& date : dates)
        ranges.push_back(date.range);
    QString word;
    // The trailing space ends the last word so it is checked too. "All times in UTC+1" leaves "All
    // times in", all labels, so the result is true; "Meeting UTC+1" fails on "meeting". Digits and
    // signs left over never fail the test.
    const QString rest = LinePreparation::blank(text, ranges) + u' ';
    for (const QChar c : rest) {
        if (c.isLetter()) {
            word += c.toLower();
            continue;
        }
        if (!word.isEmpty() && !labels.contains(word))
            return false;
        word.clear();
    }
    return true;
}

void StatedZones::spread(std::vector<TimeHit>& times, const std::map<int, StatedZone>& zoneLines) {
    constexpr int kNearest = 2;
    for (TimeHit& time : times) {
        if (time.zone)
            continue;
        for (int distance = 1; distance <= kNearest && !time.zone; ++distance) {
            for (const int line : {time.line - distance, time.line + distance}) {
                if (const auto it = zoneLines.find(line); it != zoneLines.end()) {
                    time.zone = it->second;
                    break;
                }
            }
        }
    }
}

}  // namespace imageimport
