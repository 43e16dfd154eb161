#include "imageimport/extraction/ImageTextRecognizer.h"

#include "imageimport/extraction/TextColumns.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace imageimport {
namespace {

// "9:41" or "19:30" and nothing else.
bool isBareClock(QStringView text) {
    text = text.trimmed();
    const qsizetype colon = text.indexOf(u':');
    if (colon < 1 || colon > 2 || text.size() != colon + 3)
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u':' || (c >= u'0' && c <= u'9'); });
}

// A phone's screenshot carries the phone's clock alone at the top of its status bar:
// it is when the picture was taken, never the event's time. A portrait picture's top
// strip is that bar, cropped below or not: on every phone the clock stands within a
// seventh of the screen's width from its top.
bool isStatusBarClock(const platform::TextPiece& piece, const platform::LoadedImage& image) {
    constexpr double kStatusBarPerWidth = 0.15;
    if (image.width <= 0 || image.height <= image.width)
        return false;
    const double strip = kStatusBarPerWidth * image.width / image.height;
    // The origin is at the bottom: the box's y is its lower edge.
    return piece.box.y() >= 1.0 - strip && isBareClock(piece.text);
}

// A paragraph's rows start at one left edge and, where the text was wrapped, end near
// one right edge: the rightmost end among the other rows that start where a row does,
// within a few rows above and below it. A row that ends within about two letters of
// that edge, or beyond it, was filled to it; a row alone shows no edge. Boxes are in
// image units; `aspect` makes widths and heights compare.
void markRightEdges(std::vector<RecognizedLine>& lines, const std::vector<QRectF>& boxes, double aspect) {
    constexpr double kNearbyRows = 8.0;
    constexpr double kLettersOfRoom = 2.0;
    // A letter is about half as wide as a row is high.
    constexpr double kLetterPerHeight = 0.5;
    const auto across = [aspect](double width) { return width * aspect; };
    for (size_t i = 0; i < lines.size(); ++i) {
        const QRectF& row = boxes[i];
        const double height = row.height();
        std::optional<double> edge;
        for (size_t j = 0; j < lines.size(); ++j) {
            const QRectF& other = boxes[j];
            if (j != i && lines[j].column == lines[i].column && std::abs(across(other.left() - row.left())) <= height &&
                std::abs(other.center().y() - row.center().y()) <= kNearbyRows * height)
                edge = std::max(edge.value_or(0.0), across(other.right()));
        }
        lines[i].reachesRightEdge = edge && across(row.right()) >= *edge - kLettersOfRoom * kLetterPerHeight * height;
    }
}

// A sentence goes on in it ("the new bus timetable and") or ends in it ("coats and
// bags.", "so the hall,"), as a table's labels and values never do.
bool readsAsPartOfASentence(QStringView text) {
    text = text.trimmed();
    if (text.size() < 2)
        return false;
    const QChar last = text.back();
    return text.front().isLower() || ((last == u'.' || last == u',') && text[text.size() - 2].isLetterOrNumber());
}

// The rows of `pieces` (see ImageTextRecognizer::rows); a row holding a piece marked in
// `clocks` is the phone's status bar.
std::vector<RecognizedLine> rowsOf(const std::vector<platform::TextPiece>& pieces, double aspect,
                                   const std::vector<bool>& clocks) {
    std::vector<QRectF> boxes;
    boxes.reserve(pieces.size());
    for (const platform::TextPiece& piece : pieces)
        boxes.push_back(piece.box);
    std::vector<bool> prose;
    prose.reserve(pieces.size());
    for (const platform::TextPiece& piece : pieces)
        prose.push_back(readsAsPartOfASentence(piece.text));
    const std::vector<TextColumns::Place> places = TextColumns::of(boxes, aspect, prose);
    std::vector<size_t> sorted(pieces.size());
    std::iota(sorted.begin(), sorted.end(), size_t{0});
    // The origin is at the bottom: a higher middle is nearer the top of the image.
    std::stable_sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) {
        if (places[a].order != places[b].order)
            return places[a].order < places[b].order;
        return pieces[a].box.center().y() > pieces[b].box.center().y();
    });

    std::vector<std::vector<size_t>> grouped;
    for (const size_t i : sorted) {
        if (!grouped.empty()) {
            const size_t first = grouped.back().front();
            const double distance = std::abs(pieces[first].box.center().y() - pieces[i].box.center().y());
            if (places[first].order == places[i].order &&
                distance < 0.5 * std::min(pieces[first].box.height(), pieces[i].box.height())) {
                grouped.back().push_back(i);
                continue;
            }
        }
        grouped.push_back({i});
    }

    std::vector<RecognizedLine> lines;
    std::vector<QRectF> rowBoxes;
    lines.reserve(grouped.size());
    rowBoxes.reserve(grouped.size());
    for (std::vector<size_t>& row : grouped) {
        std::stable_sort(row.begin(), row.end(), [&](size_t a, size_t b) { return pieces[a].box.left() < pieces[b].box.left(); });
        QStringList texts;
        std::vector<platform::LetterReading> letters;
        const bool read = std::any_of(row.cbegin(), row.cend(), [&](size_t i) { return !pieces[i].letters.empty(); });
        double height = 0;
        QRectF box;
        for (const size_t i : row) {
            if (read) {
                // The spaces between pieces are where the engine saw a gap: read surely.
                if (!texts.isEmpty())
                    letters.resize(letters.size() + 2);
                const std::vector<platform::LetterReading> own = platform::readingsOf(pieces[i].text, pieces[i].letters);
                letters.insert(letters.end(), own.cbegin(), own.cend());
            }
            texts.append(pieces[i].text);
            height = std::max(height, pieces[i].box.height());
            box = box.isNull() ? pieces[i].box : box.united(pieces[i].box);
        }
        lines.push_back({texts.join(QStringLiteral("  ")), height, places[row.front()].column});
        lines.back().letters = std::move(letters);
        lines.back().statusBar =
            std::any_of(row.cbegin(), row.cend(), [&](size_t i) { return i < clocks.size() && clocks[i]; });
        rowBoxes.push_back(box);
    }
    markRightEdges(lines, rowBoxes, aspect);
    return lines;
}

}  // namespace

RecognizedRows ImageTextRecognizer::recognize(const platform::TextRecognizer& recognizer,
                                              const platform::LoadedImage& image, std::stop_token stop) {
    platform::RecognitionResult result = recognizer.recognize(image, std::move(stop));
    if (const auto* error = std::get_if<platform::RecognitionError>(&result))
        return *error;
    std::vector<platform::TextPiece> kept;
    std::vector<bool> clocks;
    for (platform::TextPiece& piece : std::get<std::vector<platform::TextPiece>>(result)) {
        // Kept as recognised, spaces and all, unless there is nothing but spaces and tabs.
        if (std::any_of(piece.text.cbegin(), piece.text.cend(), [](QChar c) { return c != u' ' && c != u'\t'; })) {
            clocks.push_back(isStatusBarClock(piece, image));
            kept.push_back(std::move(piece));
        }
    }
    return rowsOf(kept, image.height > 0 ? static_cast<double>(image.width) / image.height : 1.0, clocks);
}

std::vector<RecognizedLine> ImageTextRecognizer::rows(const std::vector<platform::TextPiece>& pieces, double aspect) {
    return rowsOf(pieces, aspect, {});
}

}  // namespace imageimport
