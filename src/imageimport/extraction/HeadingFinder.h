#pragma once

#include "imageimport/extraction/ExtractionRecords.h"
#include "imageimport/extraction/ImageExtraction.h"
#include "imageimport/extraction/LineScanner.h"
#include "quickadd/NLParser.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform {
class DataDetector;
}

namespace imageimport {

// Titles from the text itself: the most heading-like segment for an event, and an
// imperative title ("Pay water bill") for a deadline.
class HeadingFinder {
public:
    // `detector` may be null: links are then not removed from left-over text.
    HeadingFinder(const ExtractionContext& context, const platform::DataDetector* detector);

    struct Residual {
        QString text;
        // Whether a date, time, amount, link, the address or the venue was removed;
        // words only the quick-add parser knows do not count.
        bool hadTokens = false;
        // Whether the segment gave a service's opening hours ("Hotline Mon–Fri 8:00–18:00").
        bool openingHours = false;
        // Whether the facts were cut from the segment's edges and nothing else went with
        // them: "Jazz Night" of "Jazz Night 12 May 8pm", not "Your cover" of "Your cover
        // ends on 31 July".
        bool cutCleanly = false;
        // Whether the segment began with a fact, so that the rest's first word followed it.
        bool afterAFact = false;
    };
    // A segment with every recognised fact removed and label words trimmed from its edges.
    Residual residual(const QString& text, const std::optional<Found>& address, const std::optional<Venue>& venue) const;

    // The segment that reads most like a title: short, large, near the top and near the
    // date, not boilerplate, a link, an address or a postcode and town. Text in capitals
    // comes back title-cased; a question that ends its line keeps its "?". Where the
    // date stands in a column with a heading of its own, the title is that column's.
    std::optional<QString> heading(const std::vector<RecognizedLine>& lines, std::optional<int> dateLine,
                                   const std::optional<Found>& address, const std::optional<Venue>& venue) const;

    // A verb from the deadline wording ("Pay", "Submit", "Renew") and what is due, taken
    // from the trigger's own line or else from `heading`. `trigger.line` indexes `lines`.
    QString reminderTitle(const Trigger& trigger, const QString& heading, const QStringList& lines,
                          const std::optional<QString>& amount) const;

private:
    // Where a segment stands: its line's index, the line's height as a share of the
    // tallest (none when no line has a height), and the line of the best date.
    struct Position {
        int line = 0;
        std::optional<double> size;
        std::optional<int> dateLine;
    };
    // How heading-like the rest of `segment` is; `besideAFact` tells that the segment
    // shares its row with nothing but a fact, as a mail's sender does with the time it
    // was sent and a bill's charge with its amount.
    static double score(const Residual& rest, const QString& segment, Position at, bool besideAFact, bool hasAddress);
    // Whether the line is two pieces far apart of which one is only a date, a time or
    // an amount; `rests` are those of its segments.
    static bool isLabelledRow(const QString& line, const std::vector<Residual>& rests);

    LineScanner m_scanner;
    // The current locale's numeric date order, unlike the line scanner's parser.
    quickadd::NLParser m_localeParser;
    const platform::DataDetector* m_detector;
};

}  // namespace imageimport
