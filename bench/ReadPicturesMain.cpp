// Reads picture files as an import does (the same loading, recognition and
// extraction) and prints, per file, one line of JSON: the recognised rows, the link
// proposed and the meeting it belongs to. bench/pictures/links/measure.py compares
// them with each picture's truth and with what the tesseract command line reads.
//
//   build/default/bench/read_pictures [--letters] FILE...
//
// With --letters, each row's letters are given too: how surely the engine read each,
// whether a second reading held it alike, and what else the engine weighed for it.

#include "core/Clock.h"
#include "imageimport/extraction/EventCandidateExtractor.h"
#include "imageimport/extraction/ImageTextRecognizer.h"
#include "imageimport/flow/ImageLoading.h"
#include "platform/datadetector/RuleDataDetector.h"
#include "platform/images/QtImageLoader.h"
#include "platform/textrecognition/TesseractRecognizer.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;
using namespace imageimport;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const platform::QtImageLoader loader;
    const platform::TesseractRecognizer recognizer;
    const auto detector = std::make_shared<platform::RuleDataDetector>();
    const core::Calendar calendar;
    const EventCandidateExtractor extractor(core::Clock::current().now(), calendar, false, detector);
    int failures = 0;
    bool withLetters = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--letters") == 0) {
            withLetters = true;
            continue;
        }
        const QString path = QString::fromLocal8Bit(argv[i]);
        QJsonObject out{{u"file"_s, path}};
        const ImageLoadResult loaded = loadImage(ImageImportInput::file(QUrl::fromLocalFile(path)), loader);
        const auto* image = std::get_if<platform::LoadedImage>(&loaded);
        const RecognizedRows rows = image ? ImageTextRecognizer::recognize(recognizer, *image) : RecognizedRows{};
        if (const auto* lines = std::get_if<std::vector<RecognizedLine>>(&rows); image && lines) {
            const ImageExtraction found = extractor.extract(*lines);
            QJsonArray texts;
            QJsonArray readings;
            for (const RecognizedLine& line : *lines) {
                texts.append(line.text);
                // How each letter was read: confidence, second reading (0 none, 1 alike,
                // 2 otherwise), what the second reading holds instead, and what the engine
                // weighed.
                QJsonArray letters;
                for (const platform::LetterReading& letter : line.readings())
                    letters.append(QJsonArray{letter.confidence, static_cast<int>(letter.second),
                                              letter.secondCharacter.isNull() ? QString() : QString(letter.secondCharacter),
                                              letter.alternatives});
                readings.append(letters);
            }
            out.insert(u"lines"_s, texts);
            if (withLetters)
                out.insert(u"letters"_s, readings);
            out.insert(u"url"_s, found.url ? found.url->toString(QUrl::FullyEncoded) : QString());
            out.insert(u"meeting"_s, found.meeting ? model::rawValue(found.meeting->provider) : QString());
        } else {
            out.insert(u"error"_s, u"could not be read"_s);
            ++failures;
        }
        std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
    }
    return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
