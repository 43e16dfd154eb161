// Reads pictures through the app's own recognizer and extractor and holds each proposal
// against the picture's truth file (make-pictures writes both); see README.md here.
//
//   measure-pictures FOLDER [--before EARLIER.tsv] [--tsv OUT.tsv]
//
// Prints, per kind of picture, how many proposals have the right date, time, title,
// place, amount and link, how many dates, times and titles were proposed that the
// picture does not say (of the best proposal, and of the others apart), and the lines
// that `tesseract FILE -` reads with a date or a time that are missing from the app's
// text. With --before, each count is shown as
// "earlier → now" against a run saved with --tsv.

#include "core/Locale.h"
#include "imageimport/extraction/DateScanner.h"
#include "imageimport/extraction/EventCandidateExtractor.h"
#include "imageimport/extraction/ImageTextRecognizer.h"
#include "imageimport/extraction/TimeScanner.h"
#include "imageimport/flow/ImageImportInput.h"
#include "imageimport/flow/ImageLoading.h"
#include "platform/datadetector/RuleDataDetector.h"
#include "platform/images/QtImageLoader.h"
#include "platform/textrecognition/TesseractRecognizer.h"
#include "quickadd/NLParser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iostream>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace imageimport;

namespace {

enum Field { kDate, kTime, kTitle, kPlace, kAmount, kLink, kFields };
constexpr std::array<const char*, kFields> kFieldNames{"date", "time", "title", "place", "amount", "link"};

// Letters and digits alone, in lower case, without their accents.
QString bare(const QString& text) {
    QString out;
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.isLetterOrNumber())
            out += c.toLower();
    }
    return out;
}

QMap<QString, QString> readTruth(const QString& path) {
    QMap<QString, QString> truth;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return truth;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0)
            truth.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return truth;
}

struct Verdict {
    std::array<int, kFields> fields{};  // -1 not judged, 0 wrong, 1 right
    // Dates, times and titles proposed as found that the picture does not say.
    QStringList unsaid;
    // The other proposals (the review's other dates) with a day or a time the picture
    // does not say.
    QStringList othersUnsaid;
    QString account;
};

// What the review tags as found: a day the picture does not contradict.
bool dayFound(const DateCandidate& candidate) {
    return candidate.day && !candidate.dayInDoubt;
}

QString isoDay(core::Date day, const core::Calendar& calendar) {
    const core::DateComponents parts = calendar.components(day);
    return QString::asprintf("%04d-%02d-%02d", parts.year.value_or(0), parts.month.value_or(0), parts.day.value_or(0));
}

// The link as compared: no scheme where the truth shows none, escapes in one case, no
// trailing slash.
QString comparableLink(QString link, bool withScheme) {
    if (!withScheme && link.contains(u"://"_s))
        link = link.mid(link.indexOf(u"://"_s) + 3);
    for (qsizetype i = 0; i + 2 < link.size(); ++i) {
        if (link[i] == u'%') {
            link[i + 1] = link[i + 1].toUpper();
            link[i + 2] = link[i + 2].toUpper();
        }
    }
    while (link.endsWith(u'/'))
        link.chop(1);
    return link;
}

// `said` holds what else the picture says (dates, times, titles split at "|"), and
// `lines` what the plain engine reads off it: a proposal found in either is said.
Verdict judge(const QMap<QString, QString>& truth, const ImageExtraction& found, const core::Calendar& calendar,
              const QStringList& lines) {
    Verdict verdict;
    verdict.fields.fill(-1);
    const QStringList said = truth.value(u"said"_s).split(u'|', Qt::SkipEmptyParts);
    const DateCandidate* best = found.dates.empty() ? nullptr : &found.dates.front();
    if (truth.contains(u"date"_s)) {
        const QString want = truth.value(u"date"_s);
        const std::optional<QString> proposed =
            best && best->day ? std::optional(isoDay(*best->day, calendar)) : std::nullopt;
        const bool tagged = proposed && dayFound(*best);
        // "unsure": the picture does not settle its day, so no day may be proposed as found.
        if (want == u"none" || want == u"unsure")
            verdict.fields[kDate] = want == u"none" ? !proposed : !tagged;
        else
            verdict.fields[kDate] = proposed == want;
        if (tagged && proposed != want && (want == u"unsure" || !said.contains(*proposed)))
            verdict.unsaid += u"date "_s + *proposed;
    }
    const auto clock = [](const DateCandidate& c) {
        return c.hour ? std::optional(QString::asprintf("%02d:%02d", *c.hour, c.minute.value_or(0))) : std::nullopt;
    };
    if (truth.contains(u"time"_s)) {
        const QString want = truth.value(u"time"_s);
        const std::optional<QString> proposed = best ? clock(*best) : std::nullopt;
        verdict.fields[kTime] = want == u"none" ? !proposed.has_value() : proposed == want;
        if (proposed && proposed != want && !said.contains(*proposed))
            verdict.unsaid += u"time "_s + *proposed;
    }
    for (size_t i = 1; i < found.dates.size(); ++i) {
        const DateCandidate& other = found.dates[i];
        const std::optional<QString> day = dayFound(other) ? std::optional(isoDay(*other.day, calendar)) : std::nullopt;
        const std::optional<QString> time = clock(other);
        const auto told = [&](const std::optional<QString>& value, const QString& key) {
            return !value || *value == truth.value(key) || said.contains(*value);
        };
        if (!told(day, u"date"_s) || !told(time, u"time"_s))
            verdict.othersUnsaid += day.value_or(u"no day"_s) + u' ' + time.value_or(u"all day"_s);
    }
    // Each of a truth's spellings is right, split at "|".
    if (truth.contains(u"title"_s)) {
        const QStringList wants = truth.value(u"title"_s).split(u'|');
        // The extractor may name the venue after the title ("Jazz Night at The Blue Room").
        verdict.fields[kTitle] = std::any_of(wants.cbegin(), wants.cend(), [&](const QString& want) {
            return found.title.compare(want, Qt::CaseInsensitive) == 0 ||
                   found.title.startsWith(want + u" at "_s, Qt::CaseInsensitive);
        });
    }
    // A title is said when lines of the picture hold its parts: a wrong one of the
    // picture's own lines is a wrong choice, not a made-up title. The extractor writes
    // a reminder's as "Pay NAME (AMOUNT)" and may name the place after " at ".
    QString core = found.title;
    if (found.kind == ImageExtraction::Kind::reminder && core.startsWith(u"Pay "_s))
        core = core.mid(4).section(u" ("_s, 0, 0);
    const QStringList parts = core.split(u" at "_s, Qt::SkipEmptyParts);
    const bool told = std::all_of(parts.cbegin(), parts.cend(), [&](const QString& part) {
        const QString want = bare(part);
        return std::any_of(lines.cbegin(), lines.cend(),
                           [&](const QString& line) { return bare(line).contains(want); }) ||
               std::any_of(said.cbegin(), said.cend(), [&](const QString& text) { return bare(text) == want; });
    });
    if (verdict.fields[kTitle] != 1 && !told)
        verdict.unsaid += u"title \""_s + found.title + u'"';
    if (truth.contains(u"place"_s)) {
        const QStringList wants = truth.value(u"place"_s).split(u'|');
        verdict.fields[kPlace] = found.location && std::any_of(wants.cbegin(), wants.cend(), [&](const QString& want) {
                                     return bare(*found.location) == bare(want);
                                 });
    }
    if (truth.contains(u"amount"_s))
        verdict.fields[kAmount] = found.amount && *found.amount == truth.value(u"amount"_s);
    if (truth.contains(u"link"_s)) {
        const QString want = truth.value(u"link"_s);
        const bool withScheme = want.contains(u"://"_s);
        verdict.fields[kLink] =
            want == u"none" ? !found.url
                            : found.url && comparableLink(found.url->toString(QUrl::FullyEncoded), withScheme) ==
                                               comparableLink(want, withScheme);
    }

    QString when = u"no date"_s;
    if (best) {
        when = best->day ? (best->dayInDoubt ? u"(in doubt) "_s : QString()) +
                               QString::number(calendar.components(*best->day).year.value_or(0)) + u'-' +
                               QString::number(calendar.components(*best->day).month.value_or(0)) + u'-' +
                               QString::number(calendar.components(*best->day).day.value_or(0))
                         : u"no day"_s;
        if (best->hour)
            when += u' ' + QString::asprintf("%02d:%02d", *best->hour, best->minute.value_or(0));
    }
    verdict.account = u"\"%1\" %2, place \"%3\", amount \"%4\"%5%6"_s.arg(
        found.title, when, found.location.value_or(QString()), found.amount.value_or(QString()),
        found.kind == ImageExtraction::Kind::reminder ? u", a reminder"_s : QString(),
        found.url ? u", link "_s + found.url->toString(QUrl::FullyEncoded) : QString());
    return verdict;
}

// What `tesseract FILE -` reads with one thread, line by line; nothing when it fails.
std::optional<QStringList> plainEngineLines(const QString& picture) {
    QProcess tesseract;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"OMP_THREAD_LIMIT"_s, u"1"_s);
    tesseract.setProcessEnvironment(environment);
    tesseract.start(u"tesseract"_s, {picture, u"-"_s});
    if (!tesseract.waitForFinished(120000))
        return std::nullopt;
    return QString::fromUtf8(tesseract.readAllStandardOutput()).split(u'\n');
}

// The lines the plain engine reads with a date or a time in them (by the extractor's
// own patterns) that the app's text lacks: neither the line nor each of its dates and
// times is found in it.
QStringList missedLines(const std::optional<QStringList>& read, const QString& appText,
                        const ExtractionContext& context) {
    if (!read)
        return {u"(tesseract did not finish)"_s};
    const QString app = bare(appText);
    const DateScanner dates(context);
    QStringList missed;
    for (const QString& line : *read) {
        std::vector<core::TextRange> facts;
        for (const DateHit& hit : dates.scanDates(line, 0))
            facts.push_back(hit.range);
        const std::vector<core::TextRange> days = facts;
        for (const TimeHit& hit : TimeScanner::scanTimes(line, 0, days))
            facts.push_back(hit.range);
        if (facts.empty() || app.contains(bare(line)))
            continue;
        const bool each = std::all_of(facts.cbegin(), facts.cend(), [&](core::TextRange range) {
            return app.contains(bare(line.mid(range.location, range.length)));
        });
        if (!each)
            missed.append(line.trimmed());
    }
    return missed;
}

struct Counts {
    std::array<int, kFields> right{};
    std::array<int, kFields> asked{};
    int pictures = 0;
    int engineLines = 0;  // lines the plain engine read with a date or time that the app lacks
    int unsaid = 0;       // dates, times and titles proposed that the picture does not say
    int othersUnsaid = 0;  // other proposals with a day or time the picture does not say
};

QMap<QString, Counts> readTsv(const QString& path) {
    QMap<QString, Counts> kinds;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return kinds;
    for (const QString& row : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QStringList cells = row.split(u'\t');
        if (cells.size() < 4 + kFields)
            continue;
        Counts& counts = kinds[cells[1]];
        ++counts.pictures;
        for (int field = 0; field < kFields; ++field) {
            const int value = cells[2 + field].toInt();
            if (value >= 0) {
                ++counts.asked[field];
                counts.right[field] += value;
            }
        }
        counts.engineLines += cells[2 + kFields].toInt();
        counts.unsaid += cells[3 + kFields].toInt();
        // Runs saved before the other proposals were judged have no such column.
        if (cells.size() > 4 + kFields)
            counts.othersUnsaid += cells[4 + kFields].toInt();
    }
    return kinds;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString beforePath, tsvPath;
    for (qsizetype i = 0; i + 1 < args.size();) {
        if (args[i] == u"--before" || args[i] == u"--tsv") {
            (args[i] == u"--before" ? beforePath : tsvPath) = args[i + 1];
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    if (args.size() != 1) {
        std::cerr << "usage: measure-pictures FOLDER [--before EARLIER.tsv] [--tsv OUT.tsv]\n";
        return 2;
    }
    const QDir folder(args.front());
    const platform::QtImageLoader loader;
    const platform::TesseractRecognizer recognizer;
    const auto detector = std::make_shared<platform::RuleDataDetector>();

    QString tsv;
    QMap<QString, Counts> kinds;
    const QStringList truths = folder.entryList({u"*.truth"_s}, QDir::Files, QDir::Name);
    for (const QString& truthName : truths) {
        const QString name = truthName.chopped(6);
        const QStringList images = folder.entryList({name + u".png"_s, name + u".jpg"_s}, QDir::Files);
        if (images.isEmpty())
            continue;
        const QString path = folder.filePath(images.front());
        const QMap<QString, QString> truth = readTruth(folder.filePath(truthName));
        const auto loaded = loadImage(ImageImportInput::file(QUrl::fromLocalFile(path)), loader);
        if (!std::holds_alternative<platform::LoadedImage>(loaded)) {
            std::cerr << name.toStdString() << ": not loaded\n";
            continue;
        }
        // Read as on a machine set to the picture's locale (British English unless it
        // says), which decides the order of a numeric date's day and month.
        core::Locale::setCurrentForTesting(truth.value(u"locale"_s, u"en_GB"_s));
        // In the reader's zone (Berlin unless it says), where a time stated in another is shown.
        const auto zone = core::TimeZone::withIdentifier(truth.value(u"zone"_s, u"Europe/Berlin"_s));
        if (!zone) {
            std::cerr << name.toStdString() << ": unknown zone\n";
            continue;
        }
        const core::Calendar calendar(*zone, core::Locale::current());
        // The day the pictures were made for: Thursday 10 December 2026, 10:30.
        const core::Date now = *calendar.date({.year = 2026, .month = 12, .day = 10, .hour = 10, .minute = 30});
        const bool monthFirst = quickadd::NLParser::localePrefersMonthFirst(core::Locale::current());
        const ExtractionContext context{now, calendar, monthFirst};
        const RecognizedRows rows = ImageTextRecognizer::recognize(recognizer, std::get<platform::LoadedImage>(loaded));
        if (!std::holds_alternative<std::vector<RecognizedLine>>(rows)) {
            std::cerr << name.toStdString() << ": not recognised\n";
            continue;
        }
        const ImageExtraction found = EventCandidateExtractor(now, calendar, monthFirst, detector)
                                          .extract(std::get<std::vector<RecognizedLine>>(rows));
        const std::optional<QStringList> engine = plainEngineLines(path);
        const Verdict verdict = judge(truth, found, calendar, engine.value_or(QStringList()));
        const QStringList missed = missedLines(engine, found.recognizedText, context);

        const QString kind = truth.value(u"kind"_s, u"other"_s);
        Counts& counts = kinds[kind];
        ++counts.pictures;
        counts.engineLines += static_cast<int>(missed.size());
        counts.unsaid += static_cast<int>(verdict.unsaid.size());
        counts.othersUnsaid += static_cast<int>(verdict.othersUnsaid.size());
        QString marks;
        tsv += name + u'\t' + kind;
        for (int field = 0; field < kFields; ++field) {
            const int value = verdict.fields[field];
            tsv += u'\t' + QString::number(value);
            if (value < 0)
                continue;
            ++counts.asked[field];
            counts.right[field] += value;
            if (value == 0)
                marks += u" wrong-"_s + QString::fromLatin1(kFieldNames[field]);
        }
        tsv += u'\t' + QString::number(missed.size()) + u'\t' + QString::number(verdict.unsaid.size()) + u'\t' +
               QString::number(verdict.othersUnsaid.size()) + u'\n';
        std::cout << name.toStdString() << ":" << (marks.isEmpty() ? " ok" : marks.toStdString()) << "\n    "
                  << verdict.account.toStdString() << '\n';
        for (const QString& proposal : verdict.unsaid)
            std::cout << "    proposed but not said: " << proposal.toStdString() << '\n';
        for (const QString& proposal : verdict.othersUnsaid)
            std::cout << "    also proposed, not said: " << proposal.toStdString() << '\n';
        for (const QString& line : missed)
            std::cout << "    engine line missing: " << line.toStdString() << '\n';
        if (qEnvironmentVariableIsSet("MEASURE_SHOW_TEXT")) {
            for (const RecognizedLine& row : std::get<std::vector<RecognizedLine>>(rows))
                std::cout << "    | " << row.column << ' ' << QString::number(row.height, 'f', 3).toStdString()
                          << (row.statusBar ? " bar " : "  ") << row.text.toStdString() << '\n';
        }
    }

    const QMap<QString, Counts> before = beforePath.isEmpty() ? QMap<QString, Counts>() : readTsv(beforePath);
    std::cout << "\n| kind | pictures |";
    for (const char* field : kFieldNames)
        std::cout << ' ' << field << " |";
    std::cout << " not said | others not said | engine lines missing |\n|---|---|";
    for (int field = 0; field <= kFields + 2; ++field)
        std::cout << "---|";
    std::cout << '\n';
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) {
        const Counts& current = it.value();
        const auto found = before.constFind(it.key());
        const Counts* earlier = found == before.cend() ? nullptr : &found.value();
        std::cout << "| " << it.key().toStdString() << " | " << current.pictures << " |";
        for (int field = 0; field < kFields; ++field) {
            if (current.asked[field] == 0) {
                std::cout << " – |";
                continue;
            }
            std::cout << ' ';
            if (earlier && earlier->asked[field] > 0)
                std::cout << earlier->right[field] << " → ";
            std::cout << current.right[field] << '/' << current.asked[field] << " |";
        }
        std::cout << ' ';
        if (earlier)
            std::cout << earlier->unsaid << " → ";
        std::cout << current.unsaid << " | ";
        if (earlier)
            std::cout << earlier->othersUnsaid << " → ";
        std::cout << current.othersUnsaid << " | ";
        if (earlier)
            std::cout << earlier->engineLines << " → ";
        std::cout << current.engineLines << " |\n";
    }
    if (!tsvPath.isEmpty()) {
        QFile out(tsvPath);
        if (!out.open(QIODevice::WriteOnly) || out.write(tsv.toUtf8()) < 0) {
            std::cerr << "cannot write " << tsvPath.toStdString() << '\n';
            return 1;
        }
    }
    return 0;
}
