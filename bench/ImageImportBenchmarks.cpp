// From image to extraction for a 1280 × 800 screenshot of a meeting invitation in a
// mail client (BenchPictures.h): loading, recognition and extraction, each on its own and together.
// Run with a display or offscreen: the screenshot is painted with the system's fonts.

#include "imageimport/extraction/EventCandidateExtractor.h"
#include "imageimport/extraction/ImageTextRecognizer.h"
#include "imageimport/flow/ImageImportSession.h"
#include "imageimport/flow/ImageLoading.h"
#include "platform/images/QtImages.h"
#include "platform/datadetector/RuleDataDetector.h"
#include "platform/images/QtImageLoader.h"
#include "platform/imaging/ImagingProcess.h"
#include "platform/imaging/ProcessReading.h"
#include "platform/textrecognition/TesseractRecognizer.h"

#include "BenchPictures.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace imageimport;

namespace {

using bench::font;

struct Screenshot {
    QByteArray png = bench::mailScreenshotPng();
    platform::QtImageLoader loader;
    platform::TesseractRecognizer recognizer;
    std::shared_ptr<platform::RuleDataDetector> detector = std::make_shared<platform::RuleDataDetector>();

    platform::LoadedImage load() const {
        return std::get<platform::LoadedImage>(loadImage(ImageImportInput::data(png), loader));
    }
    std::vector<RecognizedLine> recognize(const platform::LoadedImage& image) const {
        return std::get<std::vector<RecognizedLine>>(ImageTextRecognizer::recognize(recognizer, image));
    }
    ImageExtraction extract(const std::vector<RecognizedLine>& lines) const {
        const core::Calendar calendar;
        return EventCandidateExtractor(core::Date(1749547800), calendar, false, detector).extract(lines);
    }
};

const Screenshot& screenshot() {
    static const Screenshot shot;
    return shot;
}

void BM_LoadScreenshot(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(screenshot().load());
}
BENCHMARK(BM_LoadScreenshot)->Unit(benchmark::kMillisecond);

void BM_RecognizeScreenshot(benchmark::State& state) {
    const platform::LoadedImage image = screenshot().load();
    screenshot().recognize(image);  // the engines exist from here on
    for (auto _ : state)
        benchmark::DoNotOptimize(screenshot().recognize(image));
}
BENCHMARK(BM_RecognizeScreenshot)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExtractScreenshot(benchmark::State& state) {
    const auto lines = screenshot().recognize(screenshot().load());
    for (auto _ : state)
        benchmark::DoNotOptimize(screenshot().extract(lines));
}
BENCHMARK(BM_ExtractScreenshot)->Unit(benchmark::kMillisecond);

void BM_ScreenshotToExtraction(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(screenshot().extract(screenshot().recognize(screenshot().load())));
}
BENCHMARK(BM_ScreenshotToExtraction)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first import after start: the engines load their language data first.
void BM_FirstRecognitionWithNewEngines(benchmark::State& state) {
    const platform::LoadedImage image = screenshot().load();
    for (auto _ : state) {
        const platform::TesseractRecognizer fresh;
        benchmark::DoNotOptimize(ImageTextRecognizer::recognize(fresh, image));
    }
}
BENCHMARK(BM_FirstRecognitionWithNewEngines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The first import after start as the app has it: the engines were made ready in the
// background when the popover opened, while the user chose the file.
void BM_FirstRecognitionWithPreparedEngines(benchmark::State& state) {
    const platform::LoadedImage image = screenshot().load();
    for (auto _ : state) {
        state.PauseTiming();
        const platform::TesseractRecognizer fresh;
        fresh.prepare();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ImageTextRecognizer::recognize(fresh, image));
    }
}
BENCHMARK(BM_FirstRecognitionWithPreparedEngines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The screenshot through the image reader's process, as the application reads it: decoded and recognised there.
// The first after launch starts the reader, which makes its engines as it starts; later ones find it ready.
std::vector<RecognizedLine> readThrough(platform::imaging::ImagingProcess& process) {
    const platform::imaging::ProcessImageLoader loader(process);
    const platform::imaging::ProcessTextRecognizer recognizer(process);
    const platform::LoadedImage image = std::get<platform::LoadedImage>(loadImage(ImageImportInput::data(screenshot().png), loader));
    return std::get<std::vector<RecognizedLine>>(ImageTextRecognizer::recognize(recognizer, image));
}

void BM_FirstScreenshotThroughTheReader(benchmark::State& state) {
    for (auto _ : state) {
        platform::imaging::ImagingProcess process{QStringLiteral(ORBITDAY_IMAGING_PROGRAM)};
        benchmark::DoNotOptimize(readThrough(process));
        state.PauseTiming();
        process.stop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstScreenshotThroughTheReader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ScreenshotThroughTheReader(benchmark::State& state) {
    platform::imaging::ImagingProcess process{QStringLiteral(ORBITDAY_IMAGING_PROGRAM)};
    readThrough(process);
    for (auto _ : state)
        benchmark::DoNotOptimize(readThrough(process));
}
BENCHMARK(BM_ScreenshotThroughTheReader)->Unit(benchmark::kMillisecond)->UseRealTime();

// A ticket's card of twelve label and value rows 2 pixels apart: the page that lost
// its short values when it was read in bands.
QImage tightCard() {
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xfb, 0xfb, 0xfb));
    QPainter painter(&image);
    painter.setFont(font(13));
    const QStringList rows{u"Event|Summer Jazz Night"_s, u"Date|Friday 18 July 2025"_s, u"Time|20:00 - 23:00"_s,
                           u"Doors|19:30"_s,             u"Venue|The Blue Room"_s,      u"Address|12 Harbour Street"_s,
                           u"Seat|K14"_s,                u"Row|6"_s,                    u"Gate|B22"_s,
                           u"Order|#88213"_s,            u"Price|EUR 35.00"_s,          u"Host|Dana Whitfield"_s};
    int baseline = 40;
    for (const QString& row : rows) {
        baseline += 15;
        painter.setPen(QColor(0x88, 0x88, 0x88));
        painter.drawText(40, baseline, row.section(u'|', 0, 0));
        painter.setPen(QColor(0x11, 0x11, 0x11));
        painter.drawText(420, baseline, row.section(u'|', 1));
    }
    return image;
}

void BM_RecognizeTightCard(benchmark::State& state) {
    const platform::LoadedImage image = platform::images::fromQImage(tightCard());
    screenshot().recognize(image);
    for (auto _ : state)
        benchmark::DoNotOptimize(screenshot().recognize(image));
}
BENCHMARK(BM_RecognizeTightCard)->Unit(benchmark::kMillisecond)->UseRealTime();

// A paste of the screenshot through the import session, from begin() to the result on
// the main thread, with the session's own worker.
void BM_ImportSessionScreenshot(benchmark::State& state) {
    ImageImportSession session;
    session.setReading({&screenshot().loader, &screenshot().recognizer, screenshot().detector});
    for (auto _ : state) {
        session.begin(ImageImportInput::data(screenshot().png));
        while (session.phase().kind == ImageImportSession::Phase::Kind::preparing ||
               session.phase().kind == ImageImportSession::Phase::Kind::reading)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    if (session.phase().kind != ImageImportSession::Phase::Kind::review)
        state.SkipWithError("the import did not reach its review");
}
BENCHMARK(BM_ImportSessionScreenshot)->Unit(benchmark::kMillisecond)->UseRealTime();

// A poster photographed with a phone: 3000 × 4000 pixels of JPEG, large lines of text on
// a grainy ground.
// A phone's 3000 × 4000 frame of `ground` speckled with `specks` grains of `grain`.
QImage grainyFrame(QColor ground, QColor grain, int specks, quint32 seed) {
    QImage image(3000, 4000, QImage::Format_RGB32);
    image.fill(ground);
    QPainter p(&image);
    for (int i = 0; i < specks; ++i) {
        seed = seed * 1664525u + 1013904223u;
        p.fillRect(static_cast<int>(seed % 3000), static_cast<int>((seed >> 8) % 4000), 3, 3, grain);
    }
    return image;
}

QByteArray jpegOf(const QImage& image) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return jpeg;
}

QByteArray posterJpeg() {
    QImage image = grainyFrame(QColor(0xe8, 0xe2, 0xd4), QColor(0xd2, 0xca, 0xb9), 200000, 7);
    QPainter p(&image);
    p.setPen(QColor(0x20, 0x1a, 0x14));
    p.setFont(font(200, true));
    p.drawText(200, 700, u"Summer Jazz"_s);
    p.drawText(200, 950, u"Night"_s);
    p.setFont(font(100));
    const QStringList lines{u"Friday 18 July 2025"_s, u"20:00 - 23:00"_s, u"The Blue Room"_s, u"12 Harbour Street"_s};
    for (qsizetype i = 0; i < lines.size(); ++i)
        p.drawText(200, 1500 + static_cast<int>(i) * 180, lines[i]);
    p.setFont(font(70));
    p.drawText(200, 3500, u"Tickets at bluejazz.example.com"_s);
    p.end();
    return jpegOf(image);
}

const QByteArray& poster() {
    static const QByteArray jpeg = posterJpeg();
    return jpeg;
}

// A till receipt photographed on a dark wooden table, 3000 × 4000 pixels: the table is most
// of the photo, so the page is dark, its ground grainy, and the receipt's rows (an item and
// its price) stand side by side on the turned sheet.
QByteArray receiptJpeg() {
    QImage image = grainyFrame(QColor(0x7a, 0x58, 0x3a), QColor(0x6a, 0x4a, 0x30), 300000, 11);
    QPainter p(&image);
    p.translate(1500, 2000);
    p.rotate(3);
    p.fillRect(-640, -1780, 1280, 3440, QColor(0xf4, 0xf3, 0xef));
    p.setPen(QColor(0x22, 0x22, 0x22));
    p.setFont(font(64, true));
    p.drawText(-480, -1500, u"CORNER CAFE"_s);
    p.setFont(font(46));
    p.drawText(-480, -1350, u"12 Mill Street"_s);
    p.drawText(-480, -1100, u"11/12/2026 09:42"_s);
    const QStringList items{u"Flat white"_s, u"Croissant"_s, u"TOTAL"_s};
    const QStringList prices{u"3.20"_s, u"2.40"_s, u"5.60"_s};
    for (qsizetype i = 0; i < items.size(); ++i) {
        p.drawText(-480, -800 + static_cast<int>(i) * 110, items[i]);
        p.drawText(60, -800 + static_cast<int>(i) * 110, prices[i]);
    }
    p.drawText(-480, -300, u"Returns until"_s);
    p.drawText(-480, -210, u"24 December 2026"_s);
    p.end();
    return jpegOf(image);
}

// A phone's 4000 × 3000 frame of a busy table (`texture` paints it) with a poster lying on
// it at a slight angle: the table is most of the photo, its grain in every row.
QByteArray posterOnJpeg(const std::function<void(QImage&)>& texture) {
    QImage image(4000, 3000, QImage::Format_RGB32);
    texture(image);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(2000, 1500);
    p.rotate(2);
    p.fillRect(-800, -1250, 1600, 2500, QColor(0xf7, 0xf3, 0xea));
    p.setPen(QColor(0x1d, 0x1d, 0x1d));
    p.setFont(font(150, true));
    p.drawText(-650, -800, u"Quartet Recital"_s);
    p.setFont(font(100, true));
    p.drawText(-650, -520, u"SUN 7 FEB \u00b7 17:00"_s);
    p.setFont(font(84));
    p.drawText(-650, -300, u"Old Library Hall"_s);
    p.setFont(font(50));
    p.drawText(-650, 900, u"Tickets at oldlibrary.example.org"_s);
    p.end();
    // A camera's sensor adds a little noise to every pixel.
    quint32 seed = 3;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>(seed >> 28) - 8;
            const auto shifted = [noise](int channel) { return std::clamp(channel + noise, 0, 255); };
            row[x] = qRgb(shifted(qRed(row[x])), shifted(qGreen(row[x])), shifted(qBlue(row[x])));
        }
    }
    return jpegOf(image);
}

// Planks: noise drawn out along the rows into streaks of brown.
void woodTable(QImage& image) {
    QImage streaks(60, image.height() / 2, QImage::Format_Grayscale8);
    quint32 seed = 5;
    for (int y = 0; y < streaks.height(); ++y) {
        for (int x = 0; x < streaks.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            streaks.scanLine(y)[x] = static_cast<uchar>(seed >> 24);
        }
    }
    streaks = streaks.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* grain = streaks.constScanLine(y);
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb(0x4a + grain[x] * 0x76 / 255, 0x2c + grain[x] * 0x5c / 255, 0x16 + grain[x] * 0x3a / 255);
    }
}

// A stone or terrazzo top: dark chips a few to twenty pixels across strewn thick over a
// light ground, as many of them as letters on pages of print.
void chipsTable(QImage& image) {
    image.fill(QColor(0xd9, 0xd2, 0xc4));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3b, 0x36, 0x32));
    quint32 seed = 11;
    for (int i = 0; i < 120000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int x = static_cast<int>(seed % 4000);
        const int y = static_cast<int>((seed >> 12) % 3000);
        const int across = 3 + static_cast<int>((seed >> 4) % 12);
        p.drawEllipse(x, y, across, 3 + static_cast<int>((seed >> 8) % 12));
    }
}

// A checked cloth: red bands across white both ways, darker where they cross.
void checkedCloth(QImage& image) {
    image.fill(QColor(0xf4, 0xf1, 0xea));
    QPainter p(&image);
    const QColor band(0x9a, 0x10, 0x1a, 0x90);
    for (int at = 0; at < image.width(); at += 96)
        p.fillRect(at, 0, 48, image.height(), band);
    for (int at = 0; at < image.height(); at += 96)
        p.fillRect(0, at, image.width(), 48, band);
}

// The photo's decode step alone: bytes to the bitmap recognition reads.
void BM_DecodePhoto(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(loadImage(ImageImportInput::data(poster()), screenshot().loader));
}
BENCHMARK(BM_DecodePhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the photo's bytes to its extraction, with engines made ready (compare: the
// tesseract command line on the file ORBITDAY_BENCH_POSTER names, which it writes).
void BM_PhotoToExtraction(benchmark::State& state) {
    screenshot().recognize(screenshot().load());
    for (auto _ : state) {
        const ImageLoadResult loaded = loadImage(ImageImportInput::data(poster()), screenshot().loader);
        benchmark::DoNotOptimize(screenshot().extract(screenshot().recognize(std::get<platform::LoadedImage>(loaded))));
    }
}
BENCHMARK(BM_PhotoToExtraction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The photos the first-import comparison reads: the files ORBITDAY_BENCH_PHOTO names, separated by
// colons (phones' 4000 × 3000 photos of a sheet on a wall, a poster, a screen, a receipt on a table),
// else the poster and the receipt above, a light page and a dark one, and posters on busy tables.
std::vector<std::pair<QString, QByteArray>> photos() {
    std::vector<std::pair<QString, QByteArray>> found;
    for (const QString& path : qEnvironmentVariable("ORBITDAY_BENCH_PHOTO").split(u':', Qt::SkipEmptyParts)) {
        if (QFile file(path); file.open(QIODevice::ReadOnly))
            found.emplace_back(QFileInfo(path).completeBaseName(), file.readAll());
    }
    if (found.empty()) {
        found.emplace_back(u"poster"_s, poster());
        found.emplace_back(u"receipt"_s, receiptJpeg());
        found.emplace_back(u"poster-on-wood"_s, posterOnJpeg(woodTable));
        found.emplace_back(u"poster-on-stone-chips"_s, posterOnJpeg(chipsTable));
        found.emplace_back(u"poster-on-checked-cloth"_s, posterOnJpeg(checkedCloth));
    }
    return found;
}

void BM_FirstPhotoThroughTheReaderBesideTheCommandLine(benchmark::State& state, const QByteArray& photo) {
    QTemporaryDir folder;
    const QString file = folder.filePath(u"photo.jpg"_s);
    if (QFile out(file); !out.open(QIODevice::WriteOnly) || out.write(photo) != photo.size()) {
        state.SkipWithError("the photo could not be written for the command line");
        return;
    }
    std::vector<double> imports, commandLines;
    for (auto _ : state) {
        QProcess tesseract;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"OMP_THREAD_LIMIT"_s, u"1"_s);
        tesseract.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        tesseract.start(u"tesseract"_s, {file, u"-"_s});
        if (!tesseract.waitForFinished(60000) || tesseract.exitCode() != 0) {
            state.SkipWithError("tesseract did not read the photo");
            return;
        }
        commandLines.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        clock.restart();
        {
            platform::imaging::ImagingProcess process{QStringLiteral(ORBITDAY_IMAGING_PROGRAM)};
            const platform::imaging::ProcessImageLoader loader(process);
            const platform::imaging::ProcessTextRecognizer recognizer(process);
            const ImageLoadResult loaded = loadImage(ImageImportInput::data(photo), loader);
            const auto* image = std::get_if<platform::LoadedImage>(&loaded);
            const RecognizedRows rows = image ? ImageTextRecognizer::recognize(recognizer, *image) : RecognizedRows{};
            const auto* lines = std::get_if<std::vector<RecognizedLine>>(&rows);
            if (!lines) {
                state.SkipWithError("the reader did not read the photo");
                return;
            }
            const ImageExtraction found = screenshot().extract(*lines);
            // What the photo was read as, so that the figures are of a right reading.
            state.SetLabel(QString(found.title + u", "_s + found.summary()).toStdString());
            imports.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e9);
            state.SetIterationTime(imports.back());
            state.PauseTiming();
            process.stop();
            state.ResumeTiming();
        }
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    state.counters["command_line_ms"] = median(commandLines) * 1e3;
    state.counters["ratio"] = median(commandLines) > 0 ? median(imports) / median(commandLines) : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // What the pipeline makes of the screenshot, so that the figures are of a right reading.
    const ImageExtraction found = screenshot().extract(screenshot().recognize(screenshot().load()));
    std::printf("Screenshot read as: \"%s\", %s\n", qPrintable(found.title), qPrintable(found.summary()));
    // The screenshot as a file, for the tesseract command line to read beside the benchmarks.
    if (const QString path = qEnvironmentVariable("ORBITDAY_BENCH_SCREENSHOT"); !path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(screenshot().png);
    }
    if (const QString path = qEnvironmentVariable("ORBITDAY_BENCH_POSTER"); !path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(poster());
    }
    // The photos as files (ORBITDAY_BENCH_PHOTO_FOLDER), for the tesseract command line and read_pictures.
    const QString folder = qEnvironmentVariable("ORBITDAY_BENCH_PHOTO_FOLDER");
    for (const auto& [name, bytes] : photos()) {
        if (QFile file(folder + u'/' + name + u".jpg"_s); !folder.isEmpty() && file.open(QIODevice::WriteOnly))
            file.write(bytes);
        benchmark::RegisterBenchmark(("BM_FirstPhotoThroughTheReaderBesideTheCommandLine/" + name.toStdString()).c_str(),
                                     BM_FirstPhotoThroughTheReaderBesideTheCommandLine, bytes)
            ->UseManualTime()
            ->Iterations(7)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
