#include "imageimport/extraction/EventCandidateExtractor.h"
#include "imageimport/extraction/ImageTextRecognizer.h"
#include "platform/datadetector/RuleDataDetector.h"

#include <benchmark/benchmark.h>

using namespace imageimport;

namespace {

std::vector<RecognizedLine> ticket() {
    return {{QStringLiteral("BOARDING PASS"), 0.05},
            {QStringLiteral("FLIGHT GATE SEAT"), 0.02},
            {QStringLiteral("BA117 B22 14A"), 0.03},
            {QStringLiteral("LHR → JFK  Sat 14 June"), 0.03},
            {QStringLiteral("Departs 08:25 · Arrives 11:10"), 0.02},
            {QStringLiteral("Boarding 07:45  Gate closes 08:05"), 0.02},
            {QStringLiteral("Booking ref: X7K2QP  Total due: £1,250.00"), 0.02},
            {QStringLiteral("Duration: 7 hours  www.example.com/manage"), 0.02}};
}

// The whole pipeline over the lines, with the detector the application uses.
size_t readLines(const std::vector<RecognizedLine>& recognized, const ExtractionContext& context) {
    static const auto detector = std::make_shared<platform::RuleDataDetector>();
    const EventCandidateExtractor extractor(context.now, context.calendar, context.monthFirst, detector);
    const ImageExtraction extraction = extractor.extract(recognized);
    return extraction.dates.size() + static_cast<size_t>(extraction.title.size());
}

ExtractionContext context() { return {core::Date(1749547800), core::Calendar(), false}; }

void BM_ExtractionOverATicket(benchmark::State& state) {
    const auto lines = ticket();
    const ExtractionContext ctx = context();
    for (auto _ : state)
        benchmark::DoNotOptimize(readLines(lines, ctx));
}
BENCHMARK(BM_ExtractionOverATicket)->Unit(benchmark::kMicrosecond);

// A long receipt: the ticket repeated, state.range(0) lines in all.
void BM_ExtractionOverManyLines(benchmark::State& state) {
    std::vector<RecognizedLine> lines;
    while (lines.size() < static_cast<size_t>(state.range(0))) {
        for (const RecognizedLine& line : ticket())
            lines.push_back(line);
    }
    lines.resize(static_cast<size_t>(state.range(0)));
    const ExtractionContext ctx = context();
    for (auto _ : state)
        benchmark::DoNotOptimize(readLines(lines, ctx));
}
BENCHMARK(BM_ExtractionOverManyLines)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// An invitation stated in another zone, its zone's line under it, and a second time with
// an abbreviation: the times are read in their zones and moved onto the reader's clock.
void BM_ExtractionOverAnInviteInAnotherZone(benchmark::State& state) {
    const std::vector<RecognizedLine> lines{
        {QStringLiteral("Partner sync"), 0.04},
        {QStringLiteral("When: Thursday, 12 June 2025 14:00 - 15:00"), 0.02},
        {QStringLiteral("(UTC-05:00) Eastern Time (US & Canada)"), 0.02},
        {QStringLiteral("Dial-in opens 13:50 EST · Webinar replay Fri 13 June 16:30 (GMT+05:30) Chennai"), 0.02},
        {QStringLiteral("Join: https://teams.microsoft.com/meet/28419035116?p=Xk4Rt8mQ"), 0.02}};
    const ExtractionContext ctx = context();
    for (auto _ : state)
        benchmark::DoNotOptimize(readLines(lines, ctx));
}
BENCHMARK(BM_ExtractionOverAnInviteInAnotherZone)->Unit(benchmark::kMicrosecond);

// One line of `piece` repeated to state.range(0) characters: recognition gone wrong.
void readOneLongLine(benchmark::State& state, const QString& piece) {
    QString line;
    while (line.size() < state.range(0))
        line += piece;
    const std::vector<RecognizedLine> lines{{line, 0.02}};
    const ExtractionContext ctx = context();
    for (auto _ : state)
        benchmark::DoNotOptimize(readLines(lines, ctx));
}

// Offsets with places, abbreviations and times without end.
void BM_ExtractionOverOneLineOfZones(benchmark::State& state) {
    readOneLongLine(state, QStringLiteral("14:00 (UTC-05:00) Eastern Time, Berlin 10am EST +0100 9:00 IST "));
}
BENCHMARK(BM_ExtractionOverOneLineOfZones)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Times, dates and amounts without end.
void BM_ExtractionOverOneHostileLine(benchmark::State& state) {
    readOneLongLine(state, QStringLiteral("Doors 7-9pm 19:30 14/6 £1,250.00 "));
}
BENCHMARK(BM_ExtractionOverOneHostileLine)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Stamps set tight and the codes and links that look like them, without end: each is
// weighed against what stands around it.
void BM_ExtractionOverOneLineOfTightStamps(benchmark::State& state) {
    readOneLongLine(state, QStringLiteral("SUN7FEB-17:00 AB7FEB12 tix.example/SAT14MAR 7FEB2027 Ref 9JAN-1930 "));
}
BENCHMARK(BM_ExtractionOverOneLineOfTightStamps)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Opening hours, a stroke read for a 1, a stray gap and a wrapped link, each before a
// long run of spaces: the gaps recognition leaves across a wide page.
void BM_ExtractionOverLongGaps(benchmark::State& state) {
    const QString gap(static_cast<qsizetype>(state.range(0)), u' ');
    const std::vector<RecognizedLine> lines{{QStringLiteral("Hotline Mon-Fri 9") + gap + QStringLiteral("x"), 0.02},
                                            {QStringLiteral("Starts l") + gap + QStringLiteral("pm"), 0.02},
                                            {QStringLiteral("Open A") + gap + QStringLiteral("ir Cinema"), 0.05},
                                            {QStringLiteral("https://t.example/19%") + gap + QStringLiteral("3a"), 0.02}};
    const ExtractionContext ctx = context();
    for (auto _ : state)
        benchmark::DoNotOptimize(readLines(lines, ctx));
}
BENCHMARK(BM_ExtractionOverLongGaps)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A dense page's pieces into rows: a spreadsheet of `state.range(0)` rows of eight
// cells, and beside it a column of notes whose rows stand otherwise.
void BM_RowsOfADensePage(benchmark::State& state) {
    std::vector<platform::TextPiece> pieces;
    const int rows = static_cast<int>(state.range(0));
    const double pitch = 0.9 / rows;
    for (int row = 0; row < rows; ++row) {
        for (int cell = 0; cell < 8; ++cell)
            pieces.push_back({QStringLiteral("cell"), QRectF(0.02 + cell * 0.08, 0.95 - row * pitch, 0.06, pitch * 0.6)});
        pieces.push_back({QStringLiteral("note"), QRectF(0.75, 0.95 - row * pitch * 1.3, 0.2, pitch * 0.5)});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageTextRecognizer::rows(pieces, 1.6));
}
BENCHMARK(BM_RowsOfADensePage)->Arg(25)->Arg(150)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
