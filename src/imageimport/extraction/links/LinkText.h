#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <utility>

// What reading any link asks: its parts, the characters an address is written with, and
// the glyphs recognition takes for one another. Shared by the link repair and the forms
// of the meeting services' links. Pure; callable from any thread.
namespace imageimport::links {

bool isAsciiLetter(QChar c);
bool isAsciiDigit(QChar c);
bool isHexDigit(QChar c);
bool isZeroOrO(QChar c);

// The characters an address is written with; a piece holding any other is prose.
bool isLinkCharacter(QChar c);

// A stroke or a bracket, as a glyph's stroke read as a sign of its own is.
bool isStrokeSign(QChar c);

// The hexadecimal digit a glyph stands for where only such digits stand: an "O" is a
// zero and a stroke ("l", "I") a one; not an "i", which an "f" is read as too. None for
// any other glyph.
std::optional<QChar> hexDigitReadAs(QChar c);
bool isHexDigitOrLookAlike(QChar c);

// The shapes recognition takes for one another in random letters and digits, and the
// character in the other case.
QString lookAlikes(QChar c);
// The characters whose glyphs recognition takes for `c`'s: those of a shape alike ("0"
// for "O", "l" for "I") and, for a letter alike in both cases ("o", "s", "w"), the other
// case.
QString glyphTwins(QChar c);

// The link without the sentence's punctuation after it.
QStringView withoutSentencePunctuation(QStringView link);

// Where the host of a link-like word stands: after "://", up to the first "/" or "?".
std::pair<qsizetype, qsizetype> hostSpan(QStringView word);

// How many characters must be changed, left out or added to make one text the other.
qsizetype editDistance(QStringView one, QStringView other);

// Where the run of characters `in` holds, from `from` on, ends.
qsizetype runEnd(QStringView text, qsizetype from, bool (*in)(QChar));

// The only place where `read` differs from `own`, a word of the same length; none where
// they differ in none or in more.
std::optional<qsizetype> oneCharacterApart(QStringView read, QStringView own);

// Where a run of an id's characters holds one glyph read twice, as two of its shapes side
// by side ("1l", "0O"): the first of the only such pair, none where none or more than one
// stands. `readAs` gives the character a glyph stands for there, none for no character.
std::optional<qsizetype> onlyPairOfShapes(QStringView run, std::optional<QChar> (*readAs)(QChar));

// Where the value of a query key ("pwd=") stands in `link`, found in `searched` (the link
// itself, or lowered for a search that ignores case) from `from` on: its start, and its
// length up to the next key without the sentence's punctuation after it.
std::optional<std::pair<qsizetype, qsizetype>> queryValueSpan(QStringView link, QStringView searched, qsizetype from,
                                                               QStringView key);

// "zoom.us//85123456789": a link on a host `ownHost` takes with a part of its path read
// as nothing (the "j" of "/j/", which "/w/" or "/s/" might as well have been).
bool pathPartLost(QStringView link, bool (*ownHost)(QStringView host));

// A character's value in base64's alphabet; -1 for one not of it.
int base64Value(QChar c);

// The three bytes four base64 characters stand for; none when one is not of the alphabet.
std::optional<std::array<int, 3>> decodedGroup(QStringView group);

}  // namespace imageimport::links
