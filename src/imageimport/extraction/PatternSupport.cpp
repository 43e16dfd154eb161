/*
 * Thin helpers the finders share. compile() stops the program on a constant pattern that does not
 * compile. group() and asciiNumber() give nothing for absent parts. inLinkOrCode() widens a hit to
 * its surrounding run of non-space characters, then tests that run for link marks and the text
 * just before it for a reference label.
 */
#include "imageimport/extraction/PatternSupport.h"

#include "core/CharacterClass.h"

#include <QtGlobal>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace imageimport::patterns {

core::Regex compile(const QString& pattern, core::Regex::Options options) {
    core::Regex regex(pattern, options);
    // qFatal ends the program, so every pattern a caller gets back is valid and needs no further
    // check.
    if (!regex.isValid())
        qFatal("extraction pattern does not compile (%s): %s", qUtf8Printable(regex.errorString()),
               qUtf8Printable(pattern));
    return regex;
}

std::optional<QString> group(const core::RegexMatch& match, int index) {
    // An optional group that took no part has an invalid range; testing the range tells that case
    // apart from a group that matched empty text.
    if (!match.range(index).isValid())
        return std::nullopt;
    return match.captured(index);
}

std::optional<int> asciiNumber(const QString& text) { return core::chars::asciiNumber(text); }

std::optional<int> asciiNumber(const std::optional<QString>& text) {
    return text ? asciiNumber(*text) : std::nullopt;
}

bool overlaps(core::TextRange a, core::TextRange b) {
    // This is the length of the shared span: [0,5) and [5,8) give 5 − 5 = 0, so ranges that only
    // touch do not overlap.
    return std::min(a.end(), b.end()) - std::max(a.location, b.location) > 0;
}

bool inLinkOrCode(const QString& text, core::TextRange range) {
    // Bounded, so that a line of one endless run costs what a short one does per match.
    constexpr qsizetype kReach = 48;
    static const core::Regex linkMarks = compile(uR"([/\\@=?&#_%]|www\.)"_s, kCaseInsensitive);
    static const core::Regex codeLabel = compile(
        uR"(\b(?:ref(?:erence)?|code|pnr|id|no|nr|)"
        uR"((?:booking|order|confirmation|invoice|ticket|voucher|serial|reservation)\s*+)"
        uR"((?:ref(?:erence)?|code|no|nr|number|id))"
        uR"()\.?\s*+[:#]?\s*+$)"_s,
        kCaseInsensitive);
    const qsizetype floor = std::max<qsizetype>(0, range.location - kReach);
    const qsizetype ceiling = std::min(text.size(), range.end() + kReach);
    qsizetype start = std::clamp<qsizetype>(range.location, 0, text.size());
    // The run grows to the nearest white space on each side, but never more than kReach units past
    // the range, so an endless run is judged on at most 48 units either way.
    while (start > floor && !text[start - 1].isSpace())
        --start;
    qsizetype end = std::clamp<qsizetype>(range.end(), start, text.size());
    while (end < ceiling && !text[end].isSpace())
        ++end;
    // A question or a sentence may end right after the words ("Sun7Feb?").
    while (end > range.end() && QStringView(u"?!.,;:)").contains(text[end - 1]))
        --end;
    if (linkMarks.matches(text.mid(start, end - start)))
        return true;
    const qsizetype before = std::max<qsizetype>(0, start - kReach);
    // codeLabel is anchored at its end, so the label must stand right before the run with only
    // spaces, a dot, a colon or '#' between, as in "Booking ref: SUN7FEB".
    return codeLabel.matches(text.mid(before, start - before));
}

}  // namespace imageimport::patterns
