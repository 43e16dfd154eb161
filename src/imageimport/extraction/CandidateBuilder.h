#pragma once

#include "imageimport/extraction/ExtractionRecords.h"
#include "imageimport/extraction/ImageExtraction.h"

#include <QSet>
#include <QStringList>

#include <optional>
#include <vector>

namespace imageimport {

// Turns the date and time hits of all lines into scored date proposals: each time
// paired with the date it most likely belongs to, unclaimed dates as all-day
// proposals, duplicates dropped, the best first and the rest in reading order.
class CandidateBuilder {
public:
    explicit CandidateBuilder(ExtractionContext context);

    // Ids are 0, 1, 2 ... in list order. An "Ends" or "Arrives" time gives no proposal
    // of its own but may become the end of the best one. Where some proposals with a
    // day stand on a line that `preferred` marks, the best is the best of those. A
    // message's or a receipt's own moment (`timestampLines`) is never the best while
    // another line gives a day, nor the day of a time on another line.
    std::vector<DateCandidate> buildCandidates(const std::vector<DateHit>& dates, const std::vector<TimeHit>& times,
                                               const QStringList& lines, const std::vector<bool>& preferred = {}) const;

    // A day, a time, a written (not relative) date and a main label count for a
    // proposal; an early label ("Doors"), a day already past count against it; a
    // date on a line with deadline wording counts for it.
    static double score(const DateCandidate& candidate, bool explicitPast, bool deadline);

    // The index of the date `time` belongs to: the nearest one left of it on its line
    // (else the line's first), or, with none on its line, the nearest within four
    // lines, one above beating one below. A date on one of `deadlineLines` ("Due 29
    // December") is a day to pay by: only a time on its own line is its.
    static std::optional<size_t> dateFor(const TimeHit& time, const std::vector<DateHit>& dates,
                                         const QSet<int>& deadlineLines = {});

    // The lines that say when the picture itself was made, not what it is about: a
    // moment not later than now with nothing else on its line but words of a stamp
    // ("Today 10:02", "Sent: Thursday, 10 December 2026 09:41", a receipt's "10/12/2026
    // 10:14", a phone's status bar "10:02  5G 82%"). A time alone counts only with such
    // a word or on the picture's first line, where a phone shows its clock.
    QSet<int> timestampLines(const std::vector<DateHit>& dates, const std::vector<TimeHit>& times,
                             const QStringList& lines) const;
    // The rows of a time alone where there are several: a chat's messages' own times
    // ("09:58", "10:01 ✓✓"), whatever day they were sent on. They are never the best
    // while another line gives a day, and of another line's day only where that line is
    // the day alone (a chat's separator, a programme's heading) and no message gives a
    // time of its own.
    static QSet<int> messageTimeLines(const std::vector<DateHit>& dates, const std::vector<TimeHit>& times,
                                      const QStringList& lines);

private:
    ExtractionContext m_context;
};

}  // namespace imageimport
