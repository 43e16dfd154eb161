#include "platform/textrecognition/BusyGround.h"

#include "platform/textrecognition/GreyChoice.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace platform::recognition {
namespace {

// Rows with ink out of all: a sheet on a plain wall or table leaves a fifth of them bare
// or more; wood, stone and cloth round it none.
constexpr double kBusyRows = 0.95;
// A page is reduced once for every this many pixels of its shorter side, to at most
// three times: a phone's photo of 1800 by 2400 or more to a third, where a table's chips
// and grain are specks and its print still many pixels tall.
constexpr int kPixelsPerReduction = 600;
constexpr int kMostReduction = 3;
// How far an area reaches beyond its block of text, in parts of the page's shorter side:
// at least a few rows of small print, at most what a caption stands from its title.
constexpr int kLeastReach = 100;
constexpr int kMostReach = 30;
// Areas holding this share of the page or more leave too little out to be worth it.
constexpr double kMostKept = 0.6;
// The sheet is told in square tiles of this side. A tile is bare where its greys, but
// the tenth at either end that a speck or an edge gives, lie within kBareGreys of one
// another, as paper's and a plain wall's do with a photo's grain on them; wood's streaks,
// stone's chips and cloth's threads spread wider, and so does a tile holding a word or
// a sheet's edge. A photo's light falls off across a sheet, into a shadow over its far
// corner, so each tile of it is held against its neighbour only.
constexpr int kTile = 32;
constexpr int kBareGreys = PageLayout::kInkContrast / 2;
constexpr int kNeighbourGreys = PageLayout::kInkContrast / 8;
// The strip along the page's edges where the table shows, in parts of its shorter side.
constexpr int kEdgeStrip = 10;

// The middle grey of `area` of `gray`, and whether it is bare.
struct Tile {
    int middle = 0;
    bool bare = false;
};

Tile tileOf(const QImage& gray, const QRect& area) {
    std::array<int, 256> histogram{};
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* row = gray.constScanLine(y);
        for (int x = area.left(); x <= area.right(); ++x)
            ++histogram[row[x]];
    }
    const int count = area.width() * area.height();
    // The grey below which `share` of the pixels lie.
    const auto below = [&](int share) {
        int grey = 0;
        for (int seen = 0; grey < 255 && seen + histogram[static_cast<size_t>(grey)] <= count * share / 10; ++grey)
            seen += histogram[static_cast<size_t>(grey)];
        return grey;
    };
    return {below(5), below(9) - below(1) <= kBareGreys};
}

// Whether most of the tiles along the page's edges are textured: a photo of a sheet shows
// the table round it there, and a sheet's print seldom reaches them.
bool texturedRound(const QImage& gray) {
    const int strip = std::max(kTile, std::min(gray.width(), gray.height()) / kEdgeStrip);
    int textured = 0, tiles = 0;
    for (int top = 0; top + kTile <= gray.height(); top += kTile) {
        for (int left = 0; left + kTile <= gray.width(); left += kTile) {
            const QRect tile(left, top, kTile, kTile);
            if (tile.top() >= strip && tile.bottom() < gray.height() - strip && tile.left() >= strip &&
                tile.right() < gray.width() - strip)
                continue;
            textured += tileOf(gray, tile).bare ? 0 : 1;
            ++tiles;
        }
    }
    return tiles > 0 && textured * 2 >= tiles;
}

class TileGrid {
public:
    explicit TileGrid(const QImage& gray)
        : across_((gray.width() + kTile - 1) / kTile), down_((gray.height() + kTile - 1) / kTile),
          page_(gray.rect()), tiles_(static_cast<size_t>(across_) * down_), kept_(tiles_.size(), false),
          sheet_(tiles_.size(), false) {
        for (int ty = 0; ty < down_; ++ty)
            for (int tx = 0; tx < across_; ++tx)
                tiles_[at(tx, ty)] = tileOf(gray, cell(tx, ty));
    }

    // Keeps the tiles `area` touches.
    void keep(const QRect& area) {
        const QRect inside = area.intersected(page_);
        if (inside.isEmpty())
            return;
        for (int ty = inside.top() / kTile; ty <= inside.bottom() / kTile; ++ty)
            std::fill_n(kept_.begin() + static_cast<std::ptrdiff_t>(at(inside.left() / kTile, ty)),
                        inside.right() / kTile - inside.left() / kTile + 1, true);
    }

    // Keeps the sheet `block` lies on: the bare tiles reached from it, each of about the
    // grey of the one before.
    void keepSheetOf(const QRect& block) {
        const QRect inside = block.intersected(page_);
        if (inside.isEmpty())
            return;
        std::vector<size_t> reached;
        std::vector<bool> seen(tiles_.size(), false);
        for (int ty = inside.top() / kTile; ty <= inside.bottom() / kTile; ++ty) {
            for (int tx = inside.left() / kTile; tx <= inside.right() / kTile; ++tx) {
                reached.push_back(at(tx, ty));
                seen[at(tx, ty)] = true;
            }
        }
        while (!reached.empty()) {
            const size_t tile = reached.back();
            reached.pop_back();
            sheet_[tile] = true;
            forEachNeighbour(tile, [&](size_t next) {
                if (!seen[next] && tiles_[next].bare &&
                    std::abs(tiles_[next].middle - tiles_[tile].middle) <= kNeighbourGreys) {
                    seen[next] = true;
                    reached.push_back(next);
                }
            });
        }
    }

    // Takes in the sheets with the words on them, whose tiles are not bare, but not the
    // tiles at their edges: a tile there holds the sheet's edge and the grain beyond it,
    // which the looks for overlooked lines would go over.
    void takeInSheets() {
        // What lies outside every sheet: reached from the page's edges without crossing one.
        std::vector<bool> outside(kept_.size(), false);
        std::vector<size_t> reached;
        const auto reach = [&](size_t tile) {
            if (!outside[tile] && !sheet_[tile] && !kept_[tile]) {
                outside[tile] = true;
                reached.push_back(tile);
            }
        };
        for (int tx = 0; tx < across_; ++tx) {
            reach(at(tx, 0));
            reach(at(tx, down_ - 1));
        }
        for (int ty = 0; ty < down_; ++ty) {
            reach(at(0, ty));
            reach(at(across_ - 1, ty));
        }
        while (!reached.empty()) {
            const size_t tile = reached.back();
            reached.pop_back();
            forEachNeighbour(tile, [&](size_t next) { reach(next); });
        }
        std::vector<bool> inside(kept_.size(), false);
        for (int ty = 1; ty + 1 < down_; ++ty) {
            for (int tx = 1; tx + 1 < across_; ++tx) {
                inside[at(tx, ty)] = !outside[at(tx, ty)] && !outside[at(tx - 1, ty)] && !outside[at(tx + 1, ty)] &&
                                     !outside[at(tx, ty - 1)] && !outside[at(tx, ty + 1)];
            }
        }
        for (size_t tile = 0; tile < kept_.size(); ++tile)
            kept_[tile] = kept_[tile] || inside[tile];
    }

    double keptShare() const {
        return static_cast<double>(std::count(kept_.cbegin(), kept_.cend(), true)) / static_cast<double>(kept_.size());
    }

    // The kept tiles, a run of them along a row of tiles as one area.
    std::vector<QRect> keptAreas() const {
        std::vector<QRect> areas;
        for (int ty = 0; ty < down_; ++ty) {
            for (int tx = 0; tx < across_;) {
                if (!kept_[at(tx, ty)]) {
                    ++tx;
                    continue;
                }
                int end = tx;
                while (end < across_ && kept_[at(end, ty)])
                    ++end;
                areas.push_back((cell(tx, ty) | cell(end - 1, ty)));
                tx = end;
            }
        }
        return areas;
    }

private:
    size_t at(int tx, int ty) const { return static_cast<size_t>(ty) * static_cast<size_t>(across_) + tx; }

    // Calls `visit` with each of the four tiles beside `tile` on the page.
    template <typename Visit>
    void forEachNeighbour(size_t tile, const Visit& visit) const {
        const int tx = static_cast<int>(tile % static_cast<size_t>(across_));
        const int ty = static_cast<int>(tile / static_cast<size_t>(across_));
        if (tx > 0)
            visit(at(tx - 1, ty));
        if (tx + 1 < across_)
            visit(at(tx + 1, ty));
        if (ty > 0)
            visit(at(tx, ty - 1));
        if (ty + 1 < down_)
            visit(at(tx, ty + 1));
    }
    QRect cell(int tx, int ty) const { return QRect(tx * kTile, ty * kTile, kTile, kTile).intersected(page_); }

    int across_;
    int down_;
    QRect page_;
    std::vector<Tile> tiles_;
    std::vector<bool> kept_;
    std::vector<bool> sheet_;
};

}  // namespace

bool BusyGround::mayShow(const QImage& gray, int ground, const PageLayout& layout) {
    if (gray.isNull())
        return false;
    int inked = 0;
    for (const PageLayout::Run& run : layout.inkRuns())
        inked += run.height();
    return inked >= kBusyRows * gray.height() && GreyChoice::hasGrainyGround(gray, ground) && texturedRound(gray);
}

std::vector<int> BusyGround::reductions(QSize size) {
    std::vector<int> reductions;
    for (int reduction = std::clamp(std::min(size.width(), size.height()) / kPixelsPerReduction, 1, kMostReduction);
         reduction >= 1; --reduction)
        reductions.push_back(reduction);
    return reductions;
}

bool BusyGround::isPattern(const QRect& block, QSize size) {
    return static_cast<double>(block.width()) * block.height() >= kMostKept * size.width() * size.height();
}

std::optional<std::vector<QRect>> BusyGround::textAreas(const QImage& gray, const std::vector<QRect>& blocks) {
    if (gray.isNull())
        return std::nullopt;
    const int shorter = std::min(gray.width(), gray.height());
    TileGrid grid(gray);
    for (const QRect& block : blocks) {
        if (!block.intersects(gray.rect()))
            continue;
        const int reach = std::clamp(block.height(), shorter / kLeastReach, shorter / kMostReach);
        grid.keep(block.adjusted(-reach, -reach, reach, reach));
        grid.keepSheetOf(block);
    }
    grid.takeInSheets();
    if (grid.keptShare() >= kMostKept)
        return std::nullopt;
    return grid.keptAreas();
}

QImage BusyGround::keptTo(const QImage& gray, const std::vector<QRect>& areas) {
    // The most common grey of what is kept, every other pixel of every other row of it.
    std::array<qint64, 256> histogram{};
    for (const QRect& area : areas) {
        const QRect inside = area.intersected(gray.rect());
        for (int y = inside.top(); y <= inside.bottom(); y += 2) {
            const uchar* row = gray.constScanLine(y);
            for (int x = inside.left(); x <= inside.right(); x += 2)
                ++histogram[row[x]];
        }
    }
    const auto ground = static_cast<uint>(std::max_element(histogram.cbegin(), histogram.cend()) - histogram.cbegin());
    QImage kept(gray.size(), QImage::Format_Grayscale8);
    kept.fill(ground);
    for (const QRect& area : areas) {
        const QRect inside = area.intersected(gray.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            std::memcpy(kept.scanLine(y) + inside.left(), gray.constScanLine(y) + inside.left(),
                        static_cast<size_t>(inside.width()));
    }
    return kept;
}

}  // namespace platform::recognition
