/*
 * Tests core::DateFormat, which formats and parses Dates for a Locale and TimeZone. A formatter
 * can be built from an ICU skeleton (fromTemplate), from a fixed pattern (fromPattern, which can
 * fail) or from date and time styles. The static formatTemplate and formatStyles use the current
 * locale through a cache, and the checks show that cache entries differ by zone, locale and
 * whether a template or styles built them. It also tests how Locale resolves from POSIX names and
 * the LC_ALL, LC_TIME and LANG environment variables.
 */
#include "TestEnvironment.h"
#include "core/DateFormat.h"

#include <gtest/gtest.h>

#include <unicode/simpletz.h>

using core::Date;
using core::DateFormat;
using core::Locale;
using core::TimeZone;
using namespace Qt::Literals::StringLiterals;

namespace {

// A reference moment, 13:05 UTC. Each expected string is this moment shifted by the zone's offset.
const Date kAfternoon = Date::fromQDateTime(QDateTime(QDate(2025, 10, 14), QTime(13, 5), Qt::UTC));

// Dereferences the lookup without a check, so it is called only with zone ids the tests expect to
// exist.
TimeZone zone(const char* id) { return *TimeZone::withIdentifier(QString::fromLatin1(id)); }

// The "j" skeleton takes its hour cycle from the locale: en_US gives 12-hour time, en_GB and de_DE
// give 24-hour time.
TEST(DateFormat, HourTemplateFollowsTheLocalesClock) {
    const TimeZone utc = TimeZone::utc();
    // ICU puts a narrow no-break space before AM/PM.
    EXPECT_EQ(DateFormat::fromTemplate(u"jmm"_s, Locale(u"en_US"_s), utc).format(kAfternoon), u"1:05\u202FPM"_s);
    EXPECT_EQ(DateFormat::fromTemplate(u"jmm"_s, Locale(u"en_GB"_s), utc).format(kAfternoon), u"13:05"_s);
    EXPECT_EQ(DateFormat::fromTemplate(u"jmm"_s, Locale(u"de_DE"_s), utc).format(kAfternoon), u"13:05"_s);
}

// A template names only the fields it wants. The locale chooses their order and punctuation, for
// example "Tue, Oct 14" in en_US and "Tue, 14 Oct" in en_GB.
TEST(DateFormat, DayTemplateUsesTheLocalesOrderAndPunctuation) {
    const TimeZone utc = TimeZone::utc();
    EXPECT_EQ(DateFormat::fromTemplate(u"EEEdMMM"_s, Locale(u"en_US"_s), utc).format(kAfternoon), u"Tue, Oct 14"_s);
    EXPECT_EQ(DateFormat::fromTemplate(u"EEEdMMM"_s, Locale(u"en_GB"_s), utc).format(kAfternoon), u"Tue, 14 Oct"_s);
    EXPECT_EQ(DateFormat::fromTemplate(u"EEEdMMM"_s, Locale(u"de_DE"_s), utc).format(kAfternoon), u"Di., 14. Okt."_s);
    EXPECT_EQ(DateFormat::fromTemplate(u"Md"_s, Locale(u"en_US"_s), utc).format(kAfternoon), u"10/14"_s);
    // A Thai locale still formats the Gregorian year.
    EXPECT_TRUE(DateFormat::fromTemplate(u"yMMMd"_s, Locale(u"th_TH"_s), utc).format(kAfternoon).contains(u"2025"_s));
}

// Berlin is UTC+1 in January and UTC+2 in July, so 09:00 UTC becomes 10:00 and 11:00. Formatting
// winter again after summer shows no offset carries over from one call to the next.
TEST(DateFormat, OneFormatterGivesEachDateItsOwnOffsetAndCopiesFormatAlike) {
    const auto clock = DateFormat::fromPattern(u"d MMM HH:mm"_s, Locale(u"en_GB"_s), zone("Europe/Berlin"));
    ASSERT_TRUE(clock);
    const Date winter = Date::fromQDateTime(QDateTime(QDate(2026, 1, 15), QTime(9, 0), Qt::UTC));
    const Date summer = Date::fromQDateTime(QDateTime(QDate(2026, 7, 15), QTime(9, 0), Qt::UTC));
    EXPECT_EQ(clock->format(winter), u"15 Jan 10:00"_s);
    EXPECT_EQ(clock->format(summer), u"15 Jul 11:00"_s);
    EXPECT_EQ(clock->format(winter), u"15 Jan 10:00"_s);
    // A copy formats like the original, and assigning a new formatter to it replaces both its zone
    // and its template.
    DateFormat copy = *clock;
    EXPECT_EQ(copy.format(summer), u"15 Jul 11:00"_s);
    copy = DateFormat::fromTemplate(u"jmm"_s, Locale(u"en_GB"_s), TimeZone::utc());
    EXPECT_EQ(copy.format(summer), u"09:00"_s);
}

TEST(DateFormat, FixedPatternsAndInvalidPatterns) {
    const auto fixed = DateFormat::fromPattern(u"EEE d MMM"_s, Locale(u"en_US"_s), zone("Pacific/Auckland"));
    ASSERT_TRUE(fixed);
    // Auckland is more than eleven hours ahead of UTC, so 13:05 UTC on the 14th is already the
    // 15th there.
    EXPECT_EQ(fixed->format(kAfternoon), u"Wed 15 Oct"_s);  // already tomorrow in Auckland
    EXPECT_EQ(fixed->pattern(), u"EEE d MMM"_s);

    EXPECT_FALSE(DateFormat::fromPattern(u"EEE 'unterminated"_s));
    // "jj" is accepted in a template but not as a pattern letter.
    EXPECT_FALSE(DateFormat::isValidPattern(u"yyyy-jj-dd"_s));
    EXPECT_FALSE(DateFormat::isValidPattern(u"EEE 'unterminated"_s));
    EXPECT_TRUE(DateFormat::isValidPattern(u"yyyy-MM-dd"_s));
}

TEST(DateFormat, StylesAndStrictParsing) {
    const DateFormat shortTime =
        DateFormat::fromStyles(DateFormat::Style::None, DateFormat::Style::Short, Locale(u"en_US"_s), TimeZone::utc());
    EXPECT_EQ(shortTime.format(kAfternoon), u"1:05\u202FPM"_s);

    // en_US_POSIX gives fixed, locale-neutral parsing. Parsing is strict: trailing text and an
    // impossible month or day give no Date instead of being adjusted.
    const auto iso = DateFormat::fromPattern(u"yyyy-MM-dd HH:mm"_s, Locale(u"en_US_POSIX"_s), TimeZone::utc());
    ASSERT_TRUE(iso);
    EXPECT_EQ(iso->parse(u"2025-10-14 13:05"_s), kAfternoon);
    EXPECT_FALSE(iso->parse(u"2025-10-14 13:05 trailing"_s));
    EXPECT_FALSE(iso->parse(u"2025-13-45 13:05"_s));
    // A date no calendar holds formats as nothing rather than as a made-up year.
    EXPECT_EQ(iso->format(Date(-1e300)), QString());
}

// ICU's parser divides by zero on a fraction of a second of some forty digits (the digits of the
// text a fraction field runs into count as its own): such a text is no date, and no crash.
TEST(DateFormat, AFractionOfASecondOfMoreDigitsThanANanosecondsIsNotParsed) {
    const auto fraction = DateFormat::fromPattern(u"HH:mm:ss.SSS"_s, Locale(u"en_US_POSIX"_s), TimeZone::utc());
    ASSERT_TRUE(fraction);
    // "13:05:00.250" parses to a quarter of a second after 13:05 on the epoch day.
    EXPECT_EQ(fraction->parse(u"13:05:00.250"_s), Date(0.25 + 13 * 3600 + 5 * 60));
    // Digits are not pattern letters, so the forty 2s are literal text. Formatting gives one
    // fraction digit, forty 2s and another fraction digit, and parsing that back reads it as one
    // long fraction.
    const auto runaway = DateFormat::fromPattern(u"S"_s + QString(40, u'2') + u"S"_s, Locale(u"en_US"_s), TimeZone::utc());
    ASSERT_TRUE(runaway);
    EXPECT_FALSE(runaway->parse(runaway->format(kAfternoon)));
    EXPECT_FALSE(fraction->parse(u"13:05:00."_s + QString(40, u'9')));
}

TEST(DateFormat, CachedTemplatesAreKeyedByZoneAndLocale) {
    // formatTemplate uses the current locale. Berlin is UTC+2 and Tokyo UTC+9 on this date, which
    // gives 15:05 and 22:05.
    testsupport::ScopedLocale locale("en_GB.UTF-8");
    const QString berlin = DateFormat::formatTemplate(kAfternoon, u"jmm"_s, zone("Europe/Berlin"));
    const QString tokyo = DateFormat::formatTemplate(kAfternoon, u"jmm"_s, zone("Asia/Tokyo"));
    EXPECT_EQ(berlin, u"15:05"_s);
    EXPECT_EQ(tokyo, u"22:05"_s);
    // Styles share the cache without taking a template's entry.
    EXPECT_EQ(DateFormat::formatStyles(kAfternoon, DateFormat::Style::None, DateFormat::Style::Short,
                                       zone("Europe/Berlin")),
              u"15:05"_s);
    {
        // Only the locale changes here, and the 12-hour result shows the cache key includes the
        // locale.
        testsupport::ScopedLocale us("en_US");
        EXPECT_EQ(DateFormat::formatTemplate(kAfternoon, u"jmm"_s, zone("Europe/Berlin")), u"3:05\u202FPM"_s);
        EXPECT_EQ(DateFormat::formatStyles(kAfternoon, DateFormat::Style::None, DateFormat::Style::Short,
                                           zone("Asia/Tokyo")),
                  u"10:05\u202FPM"_s);
    }
}

TEST(DateFormat, CachedTemplatesTellApartZonesThatShareAnId) {
    // Calendar files may define different zones under one name ("Customized Time Zone").
    auto custom = [](int hours) {
        // SimpleTimeZone takes its raw offset in milliseconds. Both zones share one id, yet +1 h
        // and +5 h must give 14:05 and 18:05.
        return TimeZone::fromIcu(std::make_shared<icu::SimpleTimeZone>(hours * 3600000, u"Customized Time Zone"));
    };
    testsupport::ScopedLocale locale("en_GB.UTF-8");
    EXPECT_EQ(DateFormat::formatTemplate(kAfternoon, u"jmm"_s, custom(1)), u"14:05"_s);
    EXPECT_EQ(DateFormat::formatTemplate(kAfternoon, u"jmm"_s, custom(5)), u"18:05"_s);
}

TEST(Locale, ResolvesLcAllThenLcTimeThenLang) {
    // fromPosix drops the encoding and the modifier, and maps C, POSIX and C.UTF-8 to en_US_POSIX.
    EXPECT_EQ(Locale::fromPosix(u"de_DE.UTF-8@euro"_s), u"de_DE"_s);
    EXPECT_EQ(Locale::fromPosix(u"C"_s), u"en_US_POSIX"_s);
    EXPECT_EQ(Locale::fromPosix(u"POSIX"_s), u"en_US_POSIX"_s);
    EXPECT_EQ(Locale::fromPosix(u"C.UTF-8"_s), u"en_US_POSIX"_s);

    const QByteArray all = qgetenv("LC_ALL");
    const QByteArray lang = qgetenv("LANG");
    qputenv("LC_ALL", "");
    qputenv("LC_TIME", "de_DE.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    // resetCurrent() follows each change to the environment so that current() reads the variables
    // again.
    Locale::resetCurrent();
    EXPECT_EQ(Locale::current().name(), u"de_DE"_s);  // an empty LC_ALL is skipped
    qunsetenv("LC_TIME");
    Locale::resetCurrent();
    EXPECT_EQ(Locale::current().name(), u"en_US"_s);
    // Restores the saved LC_ALL and LANG, then resets current() so later tests see the usual
    // locale.
    qputenv("LC_ALL", all);
    qputenv("LANG", lang);
    Locale::resetCurrent();
}

}  // namespace
