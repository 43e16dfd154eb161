#pragma once

#include "imageimport/extraction/links/LinkParts.h"
#include "platform/textrecognition/TextRecognizer.h"

#include <QString>

#include <vector>

namespace imageimport::links {

// A link's characters as the engine read them, joined from the rows and words it was
// read in, and how each was read.
struct ReadLink {
    QString text;
    std::vector<platform::LetterReading> letters;
};

// A link is proposed letter for letter or not at all. The link `word` was mended from
// `read`; the link itself stands in `word` from `start` on for `parts.size()`
// characters, `parts` telling its fixed and its open parts. It holds what the picture
// shows where:
// - every letter of an open part (an id, a passcode, a site's name) was read as it
//   stands, surely or alike by two readings: a guess there opens another meeting;
// - a letter was mended only where the engine was not sure of it, and of what it may
//   have been (its look-alikes and the characters the engine weighed) the link's form
//   admits that one place exactly one: an "O" among digits, "rn" where only "m" stands;
// - a character was left out only where the engine was not sure of it, and added only
//   to a fixed part, which the service writes alike in every link.
bool isLetterForLetter(const ReadLink& read, const QString& word, qsizetype start, const LinkParts& parts);

// What a glyph read as `c` may have been: itself, the characters of a glyph alike, and
// what the engine weighed for it.
QString mayHaveBeen(QChar c, const QString& weighed);

}  // namespace imageimport::links
