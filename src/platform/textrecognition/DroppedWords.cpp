/*
 * Splits a first reading's words into those a second reading passed over and the rest, so that
 * only the rest are weighed letter by letter against the second reading. markSecondReadingApart
 * gathers the undropped words and has LetterDoubts mark them against `other`. It then writes them
 * back into their own slots of `kept`, leaving the dropped words untouched and returning their
 * indices in rising order.
 */
#include "platform/textrecognition/DroppedWords.h"

#include "platform/textrecognition/LetterDoubts.h"

#include <algorithm>

namespace platform::recognition {
namespace {

bool droppedBy(const ReadWord& word, const std::vector<ReadWord>& other) {
    return std::none_of(other.cbegin(), other.cend(), [&word](const ReadWord& read) {
        const int overlap =
            std::min(word.box.right(), read.box.right()) - std::max(word.box.left(), read.box.left()) + 1;
        // Boxes wholly apart give a negative overlap. A word from 10 to 49 (width 40) under a read
        // word from 40 to 100 overlaps by 10, and 10 × 4 ≥ 40 counts as standing over it.
        return overlap * 4 >= word.box.width();
    });
}

}  // namespace

std::vector<size_t> DroppedWords::markSecondReadingApart(std::vector<ReadWord>& kept,
                                                         const std::vector<ReadWord>& other,
                                                         const std::function<bool(const ReadWord&)>& mayBeDropped) {
    std::vector<size_t> dropped;
    std::vector<ReadWord> read;
    for (size_t w = 0; w < kept.size(); ++w) {
        if (!other.empty() && mayBeDropped(kept[w]) && droppedBy(kept[w], other))
            dropped.push_back(w);
        else
            read.push_back(kept[w]);
    }
    LetterDoubts::markSecondReading(read, other);
    auto next = read.begin();
    // `dropped` was filled in rising order, so binary_search holds; each undropped slot takes the
    // next word of `read` in turn.
    for (size_t w = 0; w < kept.size(); ++w) {
        if (!std::binary_search(dropped.cbegin(), dropped.cend(), w))
            kept[w] = std::move(*next++);
    }
    return dropped;
}

}  // namespace platform::recognition
