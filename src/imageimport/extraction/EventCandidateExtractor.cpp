#include "imageimport/extraction/EventCandidateExtractor.h"

#include "core/CharacterClass.h"
#include "imageimport/extraction/CandidateBuilder.h"
#include "imageimport/extraction/FactFinders.h"
#include "imageimport/extraction/FlightFinder.h"
#include "imageimport/extraction/HeadingFinder.h"
#include "imageimport/extraction/LinePreparation.h"
#include "imageimport/extraction/LineScanner.h"
#include "imageimport/extraction/LinkRepair.h"
#include "imageimport/extraction/PatternSupport.h"
#include "imageimport/extraction/PlaceFinder.h"
#include "imageimport/extraction/StatedZones.h"
#include "imageimport/extraction/TitleCleanup.h"
#include "model/MeetingLink.h"
#include "platform/datadetector/DataDetector.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace imageimport {
namespace {

constexpr size_t kMostCandidates = 5;

// "London Heathrow (LHR), Terminal 5, Gate A10": where a flight leaves from.
std::optional<QString> flightPlace(const FlightDetails& flight) {
    QString origin;
    if (flight.originName && flight.origin)
        origin = *flight.originName + u" ("_s + *flight.origin + u')';
    else if (flight.originName || flight.origin)
        origin = flight.originName ? *flight.originName : *flight.origin;
    else
        return std::nullopt;
    QStringList parts{origin};
    if (flight.terminal)
        parts.append(u"Terminal "_s + *flight.terminal);
    if (flight.gate)
        parts.append(u"Gate "_s + *flight.gate);
    return parts.join(u", "_s);
}

// Each word's first letter in upper case and the rest in lower case.
QString capitalizedWords(const QString& text) {
    QStringList words = text.split(u' ');
    for (QString& word : words)
        word = core::chars::capitalizedFirst(word.toLower());
    return words.join(u' ');
}

// On a page of columns side by side (an event's page beside a sidebar of other
// events) the event is its heading's: the lines of the column of the tallest line,
// none on a page of one column. A line across the whole page (a newsletter's masthead,
// a site's bar) heads no column, however tall.
std::vector<bool> headingColumnLines(const std::vector<RecognizedLine>& lines) {
    const RecognizedLine* tallest = nullptr;
    for (const RecognizedLine& line : lines) {
        if (line.column != 0 && (!tallest || line.height > tallest->height))
            tallest = &line;
    }
    if (!tallest || std::all_of(lines.cbegin(), lines.cend(),
                                [&](const RecognizedLine& line) { return line.column == tallest->column; }))
        return {};
    std::vector<bool> own;
    own.reserve(lines.size());
    for (const RecognizedLine& line : lines)
        own.push_back(line.column == tallest->column);
    return own;
}

// A place's line, looked for first in the column the event's date stands in on a page
// of columns: a masthead across them ("Garden Club Letter", "CAMPUS WEEKLY") names the
// publication, and a sentence of the other column another matter.
std::optional<Found> placeLine(const QStringList& texts, const std::vector<RecognizedLine>& lines,
                               std::optional<int> dateLine) {
    if (dateLine && *dateLine >= 0 && static_cast<size_t>(*dateLine) < lines.size()) {
        const int column = lines[static_cast<size_t>(*dateLine)].column;
        if (column != 0) {
            // The other lines blanked, so that a line keeps its number.
            QStringList own;
            own.reserve(texts.size());
            for (qsizetype i = 0; i < texts.size(); ++i)
                own.append(lines[static_cast<size_t>(i)].column == column ? texts[i] : QString());
            if (auto found = PlaceFinder::findPlaceLine(own))
                return found;
        }
    }
    return PlaceFinder::findPlaceLine(texts);
}

}  // namespace

EventCandidateExtractor::EventCandidateExtractor(core::Date now, core::Calendar calendar, bool monthFirst,
                                                 std::shared_ptr<const platform::DataDetector> detector)
    : m_context{now, std::move(calendar), monthFirst}, m_detector(std::move(detector)) {}

QStringList EventCandidateExtractor::segments(const QString& text) { return LinePreparation::segments(text); }

void EventCandidateExtractor::prepare() const {
    static std::once_flag once;
    std::call_once(once, [this] {
        extract({{u"Quarterly planning review"_s, 0.04},
                 {u"When: Tuesday, 17 June 2025 2:00 PM - 3:30 PM (1 hour 30 minutes)"_s, 0.02},
                 {u"(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna"_s, 0.02},
                 {u"Where: 12 Harbour Street, Springfield, IL 62704"_s, 0.02},
                 {u"Join: https://zoom.us/j/85123456789?pwd=dUt2aWNzR3"_s, 0.02},
                 {u"Flight BA 117 LHR to JFK, Gate A10, Boarding 13:25"_s, 0.02},
                 {u"Amount due: $42.00 by 30/06/2025"_s, 0.02}});
    });
}

ImageExtraction EventCandidateExtractor::extract(const std::vector<RecognizedLine>& recognized) const {
    const platform::DataDetector* detector = m_detector.get();
    std::vector<RecognizedLine> prepared = LinePreparation::prepare(recognized);
    QStringList read;
    read.reserve(static_cast<qsizetype>(prepared.size()));
    for (const RecognizedLine& line : prepared)
        read.append(line.text);
    // What was read is kept whole; a phone's status bar is left out of what is looked
    // for, since its clock is when the screenshot was taken.
    const QString joined = read.join(u'\n');
    std::erase_if(prepared, [](const RecognizedLine& line) { return line.statusBar; });
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(prepared.size()));
    for (const RecognizedLine& line : prepared)
        texts.append(line.text);
    const QString searched = texts.join(u'\n');

    const LineScanner scanner(m_context, detector);
    std::vector<DateHit> dates;
    std::vector<TimeHit> times;
    std::vector<TimeHit> weekdayRangeTimes;
    std::map<int, StatedZone> zoneLines;
    bool serviceHoursAbove = false;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        LineHits hits = scanner.scan(texts[i], static_cast<int>(i), serviceHoursAbove);
        serviceHoursAbove = hits.servesHours;
        if (hits.lineZone)
            zoneLines.emplace(static_cast<int>(i), *hits.lineZone);
        dates.insert(dates.end(), hits.dates.begin(), hits.dates.end());
        for (const TimeHit& time : hits.times) {
            const bool inARange =
                std::any_of(hits.weekdayRanges.cbegin(), hits.weekdayRanges.cend(),
                            [&](core::TextRange range) { return patterns::overlaps(range, time.range); });
            (inARange ? weekdayRangeTimes : times).push_back(time);
        }
    }
    // Days and hours beside no date at all are a shop's or an office's, not an event's.
    if (!dates.empty()) {
        times.insert(times.end(), weekdayRangeTimes.cbegin(), weekdayRangeTimes.cend());
        std::stable_sort(times.begin(), times.end(), [](const TimeHit& a, const TimeHit& b) {
            return a.line != b.line ? a.line < b.line : a.range.location < b.range.location;
        });
    }
    if (dates.empty())
        dates = scanner.detectorDates(texts);
    StatedZones::spread(times, zoneLines);

    ImageExtraction result;
    result.recognizedText = joined;
    result.duration = FactFinders::findDuration(searched);
    // The links are read from the text with wrapped links joined, the misreadings of
    // meeting links mended and links that may be cut left out; the recognised text and
    // the notes keep what was read.
    const QString mendedLinks = LinkRepair::linkText(prepared);
    const std::vector<QUrl> links = FactFinders::findLinks(mendedLinks, detector);
    result.meeting = model::MeetingLinkDetector::detect(mendedLinks);
    result.flight = FlightFinder::findFlight(texts, times);
    result.amount = FactFinders::findAmount(texts);
    std::vector<DateCandidate> candidates =
        CandidateBuilder(m_context).buildCandidates(dates, times, texts, headingColumnLines(prepared));
    const std::optional<int> bestLine = candidates.empty() ? std::nullopt : std::optional(candidates.front().line);

    const std::optional<Found> address = PlaceFinder::findAddress(texts, detector);
    const std::optional<Venue> venue = PlaceFinder::findVenue(texts, m_context.now, m_context.calendar);
    if (address)
        result.location = address->text;
    else if (venue)
        result.location = venue->name;
    else if (const auto place = placeLine(texts, prepared, bestLine))
        result.location = place->text;
    if (result.flight) {
        if (auto place = flightPlace(*result.flight))
            result.location = std::move(place);
    }

    std::optional<Trigger> trigger;
    if (!candidates.empty()) {
        const DateCandidate& best = candidates.front();
        trigger = TitleCleanup::findTrigger(texts, best.line);
        if (best.day && !best.hour && trigger && !result.flight)
            result.kind = ImageExtraction::Kind::reminder;
    }
    const bool reminder = result.kind == ImageExtraction::Kind::reminder;
    if (reminder)
        result.reminderTrigger = trigger->text;

    const FlightDetails* flight = result.flight ? &*result.flight : nullptr;
    if (flight && (flight->destinationCity || flight->destination)) {
        result.title = u"Flight to "_s + (flight->destinationCity ? *flight->destinationCity : *flight->destination);
    } else if (auto labelled = TitleCleanup::labelledTitle(texts)) {
        result.title = std::move(*labelled);
    } else {
        const HeadingFinder headings(m_context, detector);
        const QString heading = headings.heading(prepared, bestLine, address, venue).value_or(QString());
        if (reminder) {
            result.title = headings.reminderTitle(*trigger, heading, texts, result.amount);
        } else {
            result.title = heading;
            if (!heading.isEmpty()) {
                // "Appointment at Smile Dental Clinic", but never "Appointment at Blood test".
                const auto noun = TitleCleanup::appointmentNoun(searched);
                const bool namesAPlace = PlaceFinder::findPlaceLine({heading}) || result.location == heading;
                if (noun && namesAPlace && !heading.toLower().contains(*noun))
                    result.title = capitalizedWords(*noun) + u" at "_s + heading;
            }
            if (venue && !result.title.isEmpty() && !result.title.toLower().contains(venue->name.toLower()))
                result.title += u" at "_s + venue->name;
        }
    }
    if (reminder && result.amount && !result.title.contains(*result.amount))
        result.title += u" ("_s + *result.amount + u')';
    if (result.title.isEmpty() && venue)
        result.title = venue->name;
    result.title = core::chars::capitalizedFirst(result.title);

    if (candidates.size() > kMostCandidates)
        candidates.resize(kMostCandidates);
    result.dates = std::move(candidates);

    result.notes = joined;
    if (flight) {
        if (const QStringList lines = flight->noteLines(); !lines.isEmpty())
            result.notes = lines.join(u'\n') + u"\n\n"_s + joined;
    }
    if (result.meeting)
        result.url = result.meeting->url;
    else if (!links.empty())
        result.url = links.front();
    return result;
}

}  // namespace imageimport
