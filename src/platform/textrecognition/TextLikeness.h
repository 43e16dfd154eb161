#pragma once

#include "platform/textrecognition/LinePieces.h"

#include <vector>

namespace platform::recognition {

// Whether what the engine read is text or a picture's grain taken for it. Tesseract
// finds "words" in skies, gravel and wood, each read with fair confidence (60 to 90
// for "re", "sa", "="), and flags most of them as dictionary words; what it never
// gives them is a word of three letters or digits read with the confidence real
// print gets (90 and over on a screenshot).
//
// What the importer looks for on a picture (a link, a date, a time) is the text the
// engine is least sure of: a meeting link's random letters come back at 0 to 40, a
// ticket's "14 JUN" at 30. A word or a line that holds one is never taken for grain.
class TextLikeness {
public:
    // A word of at least three letters or digits read with high confidence, or one
    // shaped like a web address: a page with none is taken to have no text at all.
    static bool isSureWord(const ReadWord& word);
    // A line worth keeping: one holding a link, a date or a time, one with a sure word,
    // or one of letters or digits read with middling confidence on the whole; a line
    // of marks alone is a picture's edges.
    static bool readsAsText(const std::vector<ReadWord>& line);
    static bool holdsSureWord(const std::vector<ReadWord>& line);
    // A web address or a piece of one wrapped onto its own row, a day with its month
    // ("14 JUN", "June 19", "19.06.2025") or a clock time ("19:30", "7pm") among the
    // line's words.
    static bool holdsLinkDateOrTime(const std::vector<ReadWord>& line);
    // A web address, or a piece of one wrapped onto its own row.
    static bool isPartOfALink(const QString& word);
    // The line without the words read so unsurely that they are mostly specks and
    // picture edges, except those that are part of a link, a date or a time.
    static std::vector<ReadWord> withoutSpecks(std::vector<ReadWord> line);
};

}  // namespace platform::recognition
