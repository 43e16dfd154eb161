#pragma once

#include "imageimport/extraction/ExtractionRecords.h"

#include <QString>

#include <optional>
#include <vector>

namespace imageimport {

// Reads the written calendar dates of a line ("2025-06-14", "Sat 14/06/25",
// "14th of June", "June 14, 2025", "14/6") and settles which day each one means.
class DateScanner {
public:
    explicit DateScanner(ExtractionContext context);

    // The dates of one prepared line, most specific pattern first: ISO dates, numeric
    // dates with a year, day-month and month-day names, then a bare "d/m". A match that
    // overlaps a date already taken is dropped, so the more specific reading wins.
    std::vector<DateHit> scanDates(const QString& text, int line) const;

    // The start of the day that the numbers mean, or nothing when they make no valid
    // day (31 April, 29 February of a common year, month 13). Without a year: the
    // nearest one not in the past, a written weekday choosing between this year and
    // the next. Two-digit years are in this century.
    std::optional<core::Date> resolve(int day, int month, std::optional<int> year, std::optional<int> weekday) const;

private:
    // Two numbers of a date as written, day and month in an order still to settle.
    struct NumericDate {
        core::TextRange range;
        int first = 0;
        int second = 0;
        std::optional<int> year;
        std::optional<int> weekday;
        bool slash = false;  // dots and hyphens are day first wherever they are written
    };

    std::optional<core::Date> validDay(int year, int month, int day) const;
    // Whether the slash dates of one line are month first: what a weekday beside one of
    // them settles ("Mon 4/1 - 8/1" is day first: 4 January is the Monday), or a number
    // that can only be a day ("15/1"); nothing where they settle nothing or disagree.
    std::optional<bool> lineOrder(const std::vector<NumericDate>& dates) const;
    // The day of a numeric date: in its line's order, else the locale's, unless a weekday
    // written beside it falls on the other order's day only ("Tues 5/1" is 5 January,
    // read anywhere).
    std::optional<core::Date> numericDay(const NumericDate& date, std::optional<bool> lineMonthFirst) const;
    bool fallsOn(std::optional<core::Date> day, int weekday) const;
    // Four digits that a dash or a dot joins to a date's end at `at` ("SUN7FEB-2027"), where
    // they name a year near today's: its year, not a time.
    std::optional<int> joinedYear(const QString& text, qsizetype at) const;
    // Within a year before today's and two after: what digits glued to a date may mean.
    bool isNearYear(int year) const;
    // A range's or a list's days written without a year before one written with it
    // ("30.11.–04.12.2026", "Due 3 Dec, paid 4 Dec 2025") are of that year, not of the
    // one a day alone would mean.
    void giveRangesTheirYear(const QString& text, std::vector<DateHit>& hits) const;

    ExtractionContext m_context;
};

}  // namespace imageimport
