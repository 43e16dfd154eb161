#pragma once

#include "platform/textrecognition/LinePieces.h"

#include <functional>
#include <vector>

namespace platform::recognition {

// A line read a second time at another size may come back with a run of its words
// dropped whole: at twice its size the engine lost a wrapped row's GUID piece and read
// the words on either side alike. Weighed letter by letter against the rest, the dropped
// run would lie on the letters round it; apart, each side tells what it read.
class DroppedWords {
public:
    DroppedWords() = delete;

    // The words of `kept` that `mayBeDropped` allows and over which no word of `other`
    // stands (none of their boxes meets a quarter of the word's width), left as they were;
    // the other words of `kept` marked by `other` as `LetterDoubts::markSecondReading`
    // marks them. A second reading that read nothing drops no word: it tells nothing.
    static std::vector<size_t> markSecondReadingApart(std::vector<ReadWord>& kept, const std::vector<ReadWord>& other,
                                                      const std::function<bool(const ReadWord&)>& mayBeDropped);
};

}  // namespace platform::recognition
