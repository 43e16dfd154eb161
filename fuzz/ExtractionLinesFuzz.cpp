// The extraction over recognised text: what text recognition reads from any image
// the user drops, from its pieces through the rows to the finished extraction.
// Beyond not crashing, every piece must be read once, in a row of its own or beside the
// other piece of its line (a page read column by column parts them), every hit must name
// a line that exists and a range inside it, every clock time must be a real one, the
// proposals must be numbered in order, and the extraction must hold together.
//
// Input: one byte of set-up (zone, reference instant, date order, a phone's portrait
// screenshot whose first line stands in its status bar, text encoding, letters read by an
// engine of their own sureness), then the lines, separated by line feeds; a tab in a line
// parts the piece at its left from the piece far to its right.

#include "core/CharacterClass.h"
#include "imageimport/extraction/CandidateBuilder.h"
#include "imageimport/extraction/DateScanner.h"
#include "imageimport/extraction/EventCandidateExtractor.h"
#include "imageimport/extraction/FactFinders.h"
#include "imageimport/extraction/FlightFinder.h"
#include "imageimport/extraction/ImageTextRecognizer.h"
#include "imageimport/extraction/LinePreparation.h"
#include "imageimport/extraction/StatedZones.h"
#include "imageimport/extraction/TimeScanner.h"
#include "imageimport/extraction/TitleCleanup.h"
#include "platform/datadetector/RuleDataDetector.h"
#include "platform/textrecognition/FakeTextRecognizer.h"

#include <QDateTime>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace imageimport;

namespace {

constexpr std::array kZones{"Europe/Berlin", "America/Sao_Paulo", "Australia/Lord_Howe", "Pacific/Apia"};

core::Date utc(int y, int mo, int d, int h = 0) {
    return core::Date::fromQDateTime(QDateTime(QDate(y, mo, d), QTime(h, 0), QTimeZone::utc()));
}

// An ordinary day, a spring-forward night, the last day of a year and a leap day.
const std::array<core::Date, 4>& instants() {
    static const std::array<core::Date, 4> list{utc(2025, 6, 10, 9), utc(2025, 3, 30, 0), utc(2025, 12, 31, 23),
                                                utc(2028, 2, 29, 12)};
    return list;
}

// Names the property that failed, so that a crash report says which one.
void fail(int line) {
    std::fprintf(stderr, "property failed at line %d of %s\n", line, __FILE__);
    std::abort();
}
#define check(condition) ((condition) ? void() : fail(__LINE__))

bool inside(core::TextRange range, const QString& text) {
    return range.location >= 0 && range.length > 0 && range.end() <= text.size();
}

QString decode(const uint8_t* data, size_t size, bool utf16) {
    if (!utf16)
        return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Raw UTF-16 units, lone surrogates and all.
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, size / 2 * 2);
    return text;
}

// Letters as an engine might have read them, each of its own sureness, second reading
// and alternatives, drawn from the characters themselves.
std::vector<platform::LetterReading> readingsOf(const QString& text) {
    std::vector<platform::LetterReading> letters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto code = static_cast<unsigned>(text[i].unicode()) + static_cast<unsigned>(i) * 31u;
        platform::LetterReading letter;
        letter.fromGlyph = true;
        letter.confidence = static_cast<quint8>(code % 101);
        letter.second = static_cast<platform::LetterReading::SecondReading>(code % 3);
        if (code % 5 == 0)
            letter.secondCharacter = text[(i + 1) % text.size()];
        if (code % 7 == 0)
            letter.alternatives = text.mid(0, code % 4);
        letters.push_back(letter);
    }
    return letters;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t setup = data[0];
    const QString text = decode(data + 1, size - 1, setup & 0x40);
    const bool phone = setup & 0x20;
    const bool engineRead = setup & 0x80;

    // Each line a row of its own, one unit below the last, of a height that grows and
    // falls again, so that large heading text turns up among small text.
    std::vector<platform::TextPiece> pieces;
    // What a row may read: one line's piece alone, or its two pieces side by side.
    QSet<QString> possibleRows;
    qsizetype keptPieces = 0;
    qsizetype keptLength = 0;
    double height = 0.01;
    const QStringList inputLines = text.split(u'\n');
    for (qsizetype i = 0; i < inputLines.size(); ++i) {
        const qsizetype tab = inputLines[i].indexOf(u'\t');
        const QStringList parts = tab < 0 ? QStringList{inputLines[i]}
                                          : QStringList{inputLines[i].left(tab), inputLines[i].mid(tab + 1)};
        QStringList kept;
        for (qsizetype k = 0; k < parts.size(); ++k) {
            const double middle = (phone ? 0.985 : 0.0) - static_cast<double>(i);
            pieces.push_back({parts[k], QRectF(0.1 + 0.5 * static_cast<double>(k), middle - height / 2, 0.3, height),
                              engineRead ? readingsOf(parts[k]) : std::vector<platform::LetterReading>{}});
            if (std::any_of(parts[k].cbegin(), parts[k].cend(), [](QChar c) { return c != u' ' && c != u'\t'; }))
                kept.append(parts[k]);
        }
        for (const QString& piece : kept) {
            possibleRows.insert(piece);
            keptLength += piece.size();
        }
        keptPieces += kept.size();
        if (kept.size() == 2)
            possibleRows.insert(kept.join(QStringLiteral("  ")));
        height = height > 0.9 ? 0.01 : height * 1.7;
    }
    platform::FakeTextRecognizer recognizer;
    recognizer.setResult(pieces);
    const auto rows =
        ImageTextRecognizer::recognize(recognizer, phone ? platform::LoadedImage{750, 1334, {}} : platform::LoadedImage{});
    const auto& recognized = std::get<std::vector<RecognizedLine>>(rows);
    // Rows are a unit apart and less tall than two, so no row reaches into another line.
    qsizetype rowLength = 0;
    for (const RecognizedLine& row : recognized) {
        check(possibleRows.contains(row.text) && row.height > 0);
        check(row.letters.empty() || static_cast<qsizetype>(row.letters.size()) == row.text.size());
        rowLength += row.text.size();
    }
    const auto rowCount = static_cast<qsizetype>(recognized.size());
    check(rowCount <= keptPieces && rowLength == keptLength + 2 * (keptPieces - rowCount));
    const std::vector<RecognizedLine> prepared = LinePreparation::prepare(recognized);
    QStringList lines;
    for (const RecognizedLine& line : prepared) {
        check(!line.text.isEmpty());
        check(line.letters.empty() || static_cast<qsizetype>(line.letters.size()) == line.text.size());
        lines.append(line.text);
    }

    core::Calendar calendar(*core::TimeZone::withIdentifier(QString::fromLatin1(kZones[setup & 0x3])),
                            core::Locale(QStringLiteral("en_US")));
    const ExtractionContext context{instants()[(setup >> 2) & 0x3], calendar, bool(setup & 0x10)};
    const DateScanner dateScanner(context);

    std::vector<DateHit> dates;
    std::vector<TimeHit> times;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const auto lineDates = dateScanner.scanDates(line, static_cast<int>(i));
        std::vector<core::TextRange> taken;
        for (const DateHit& hit : lineDates) {
            check(hit.line == i && inside(hit.range, line) && !hit.isRelative);
            check(calendar.startOfDay(hit.day) == hit.day);
            taken.push_back(hit.range);
        }
        const auto lineTimes = TimeScanner::scanTimes(line, static_cast<int>(i), taken);
        for (const TimeHit& hit : lineTimes) {
            check(hit.line == i && inside(hit.range, line));
            check(hit.hour >= 0 && hit.hour < 24 && hit.minute >= 0 && hit.minute < 60);
            check(hit.endHour.has_value() == hit.endMinute.has_value());
            check(!hit.endHour || (*hit.endHour >= 0 && *hit.endHour < 24 && *hit.endMinute >= 0 && *hit.endMinute < 60));
        }
        std::vector<StatedZones::Mention> zones = StatedZones::offsets(line);
        const auto named = StatedZones::abbreviations(line, lineTimes);
        zones.insert(zones.end(), named.cbegin(), named.cend());
        for (const StatedZones::Mention& zone : zones) {
            check(inside(zone.range, line));
            StatedZones::resolve(zone, calendar.timeZone(), context.now);
        }
        StatedZones::statesOnlyItsZone(line, zones, lineDates);
        const QString blanked = LinePreparation::blank(line, taken);
        check(blanked.size() == line.size());
        LinePreparation::segments(line);
        dates.insert(dates.end(), lineDates.begin(), lineDates.end());
        times.insert(times.end(), lineTimes.begin(), lineTimes.end());
    }

    const auto candidates = CandidateBuilder(context).buildCandidates(dates, times, lines);
    for (size_t i = 0; i < candidates.size(); ++i) {
        const DateCandidate& c = candidates[i];
        check(c.id == static_cast<int>(i) && c.line >= 0 && c.line < lines.size());
        const auto start = c.start(calendar);
        const auto end = c.end(calendar);
        check(start.has_value() == c.day.has_value());
        check(!end || (start && *end > *start));
    }

    const QString joined = lines.join(u'\n');
    const platform::RuleDataDetector detector;
    for (const QUrl& url : FactFinders::findLinks(joined, &detector))
        check(url.scheme() == u"http" || url.scheme() == u"https");
    FactFinders::findDuration(joined);
    if (const auto amount = FactFinders::findAmount(lines))
        check(!amount->isEmpty() && !amount->contains(u' '));
    if (const auto flight = FlightFinder::findFlight(lines, times))
        check(flight->number.has_value());
    if (const auto trigger = TitleCleanup::findTrigger(lines, candidates.empty() ? std::nullopt
                                                                               : std::optional(candidates[0].line)))
        check(trigger->line >= 0 && trigger->line < lines.size() && !trigger->text.isEmpty());
    TitleCleanup::labelledTitle(lines);
    TitleCleanup::appointmentNoun(joined);
    for (const QString& line : lines) {
        TitleCleanup::titleCaseIfShouting(line);
        TitleCleanup::cleanResidual(line);
        TitleCleanup::lowerFirstUnlessAcronym(line);
    }

    const auto sharedDetector = std::make_shared<platform::RuleDataDetector>();
    const ImageExtraction extraction =
        EventCandidateExtractor(context.now, calendar, context.monthFirst, sharedDetector).extract(recognized);
    check(extraction.recognizedText == joined);
    check(extraction.notes.endsWith(joined));
    check(extraction.dates.size() <= 5);
    for (size_t i = 0; i < extraction.dates.size(); ++i) {
        const DateCandidate& c = extraction.dates[i];
        check(c.id == static_cast<int>(i) && c.line >= 0 && c.line < lines.size());
        // Read in another zone or not, a proposal is a moment on the reader's clock.
        check(!c.hour || (*c.hour >= 0 && *c.hour < 24 && c.minute && *c.minute >= 0 && *c.minute < 60));
        check(!c.endHour || (*c.endHour >= 0 && *c.endHour < 24 && c.endMinute && *c.endMinute < 60));
        check(!c.day || calendar.startOfDay(*c.day) == *c.day);
    }
    if (extraction.kind == ImageExtraction::Kind::reminder) {
        check(extraction.reminderTrigger && !extraction.flight && extraction.hasDate() && !extraction.dates[0].hour);
    } else {
        check(!extraction.reminderTrigger);
    }
    check(core::chars::capitalizedFirst(extraction.title) == extraction.title);
    check(!extraction.url || extraction.url->scheme() == u"http" || extraction.url->scheme() == u"https");
    check(!extraction.meeting || extraction.url == extraction.meeting->url);
    check(!extraction.summary().isEmpty());
    return 0;
}
