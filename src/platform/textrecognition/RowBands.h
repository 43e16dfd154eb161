#pragma once

#include "core/Alongside.h"

#include <QtGlobal>

#include <algorithm>
#include <future>
#include <thread>
#include <vector>

namespace platform::recognition {

// Work done on each pixel of a phone's photo, its twelve million of them, takes tens of
// milliseconds on one thread: as long as a good share of the layout of the whole page.
// `work(first, end)` is done for the rows [first, end) of an image `rows` high and
// `width` wide, in bands of rows on several threads; a small image stays on the caller's.
template <typename Work>
void inRowBands(int rows, int width, const Work& work) {
    // At least this many pixels a band, on at most this many threads.
    constexpr qint64 kPixelsPerBand = 1'000'000;
    constexpr int kMostBands = 4;
    const int bands = std::clamp(static_cast<int>(static_cast<qint64>(rows) * width / kPixelsPerBand), 1,
                                 std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostBands));
    std::vector<std::future<void>> others;
    for (int band = 1; band < bands; ++band)
        others.push_back(core::alongside([&work, rows, band, bands] {
            work(static_cast<int>(static_cast<qint64>(rows) * band / bands),
                 static_cast<int>(static_cast<qint64>(rows) * (band + 1) / bands));
        }));
    work(0, static_cast<int>(static_cast<qint64>(rows) / bands));
    for (std::future<void>& other : others)
        other.get();
}

}  // namespace platform::recognition
