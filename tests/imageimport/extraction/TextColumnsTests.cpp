#include "imageimport/extraction/TextColumns.h"

#include <gtest/gtest.h>

using imageimport::TextColumns;

namespace {

// A piece's box from its top-left corner down, in fractions of a square image, as the
// recogniser's boxes are once turned up the other way.
QRectF box(double left, double top, double width, double height) {
    return QRectF(left, 1.0 - top - height, width, height);
}

std::vector<int> columnsOf(const std::vector<QRectF>& boxes) {
    std::vector<int> columns;
    for (const TextColumns::Place& place : TextColumns::of(boxes, 1.0))
        columns.push_back(place.column);
    return columns;
}

std::vector<int> ordersOf(const std::vector<QRectF>& boxes, double aspect = 1.0) {
    std::vector<int> orders;
    for (const TextColumns::Place& place : TextColumns::of(boxes, aspect))
        orders.push_back(place.order);
    return orders;
}

// An event's heading and its lines at the left; at the right a sidebar of other events
// whose first date stands level with the heading, its rows spaced otherwise.
std::vector<QRectF> eventPage(double mainLeft, double sideLeft) {
    return {box(mainLeft, 0.10, 0.45, 0.05),   // the heading
            box(sideLeft, 0.115, 0.20, 0.015),  // the sidebar's first date
            box(sideLeft, 0.14, 0.20, 0.02),
            box(mainLeft, 0.18, 0.35, 0.02),    // the heading's date
            box(sideLeft, 0.20, 0.20, 0.015),
            box(mainLeft, 0.22, 0.40, 0.02),
            box(sideLeft, 0.26, 0.20, 0.015),
            box(sideLeft, 0.285, 0.20, 0.02)};
}

TEST(TextColumns, AnEventsColumnAndTheSidebarBesideItAreColumnsOfTheirOwn) {
    const std::vector<int> columns = columnsOf(eventPage(0.05, 0.70));
    EXPECT_NE(columns[0], columns[1]);
    for (const size_t main : {0u, 3u, 5u})
        EXPECT_EQ(columns[main], columns[0]);
    for (const size_t side : {1u, 2u, 4u, 6u, 7u})
        EXPECT_EQ(columns[side], columns[1]);
}

TEST(TextColumns, TheHeadingsColumnIsReadBeforeItsSidebarOnEitherSide) {
    for (const auto& [mainLeft, sideLeft] : {std::pair{0.05, 0.70}, std::pair{0.40, 0.05}}) {
        const std::vector<int> orders = ordersOf(eventPage(mainLeft, sideLeft));
        const int lastOfMain = std::max({orders[0], orders[3], orders[5]});
        for (const size_t side : {1u, 2u, 4u, 6u, 7u})
            EXPECT_GT(orders[side], lastOfMain) << mainLeft;
        // Top to bottom within a column.
        EXPECT_LT(orders[0], orders[3]);
        EXPECT_LT(orders[3], orders[5]);
    }
}

TEST(TextColumns, ASitesBarAcrossTheTopComesFirstAndSpansBothColumns) {
    std::vector<QRectF> page = eventPage(0.05, 0.70);
    page.push_back(box(0.05, 0.02, 0.15, 0.02));
    page.push_back(box(0.60, 0.02, 0.35, 0.02));
    const std::vector<TextColumns::Place> places = TextColumns::of(page, 1.0);
    EXPECT_EQ(places[8].column, 0);
    EXPECT_EQ(places[9].column, 0);
    EXPECT_EQ(places[8].order, places[9].order);
    EXPECT_LT(places[8].order, places[0].order);
    EXPECT_NE(places[0].column, 0);
}

TEST(TextColumns, CellsWhoseRowsLineUpAreRowsOfOneColumn) {
    // A card's labels at the left and values far off at the right, row by row.
    std::vector<QRectF> card;
    for (int row = 0; row < 6; ++row) {
        card.push_back(box(0.05, 0.1 + row * 0.04, 0.10, 0.02));
        card.push_back(box(0.60, 0.1 + row * 0.04 + 0.002, 0.15, 0.022));
    }
    EXPECT_EQ(columnsOf(card), std::vector<int>(card.size(), 0));
    // A ticket's row of labels over its row of values, four cells wide.
    std::vector<QRectF> ticket;
    for (int cell = 0; cell < 4; ++cell) {
        ticket.push_back(box(0.05 + cell * 0.23, 0.30, 0.08, 0.012));
        ticket.push_back(box(0.05 + cell * 0.23, 0.33, 0.10, 0.02));
    }
    EXPECT_EQ(columnsOf(ticket), std::vector<int>(ticket.size(), 0));
    // An invoice photographed a little askew: each amount at the right stands lower
    // than its label by the same step, more than half a line.
    std::vector<QRectF> invoice;
    for (int row = 0; row < 4; ++row) {
        invoice.push_back(box(0.05, 0.3 + row * 0.035, 0.25, 0.015));
        invoice.push_back(box(0.85, 0.3 + row * 0.035 + 0.016, 0.08, 0.015));
    }
    invoice.push_back(box(0.05, 0.5, 0.4, 0.015));
    EXPECT_EQ(columnsOf(invoice), std::vector<int>(invoice.size(), 0));
}

TEST(TextColumns, APieceAloneBesideAHeadingSharesItsColumn) {
    EXPECT_EQ(columnsOf({box(0.1, 0.15, 0.4, 0.1), box(0.6, 0.19, 0.1, 0.01)}), (std::vector<int>{0, 0}));
    EXPECT_EQ(columnsOf({box(0.1, 0.15, 0.4, 0.1)}), std::vector<int>{0});
    EXPECT_TRUE(TextColumns::of({}, 1.0).empty());
}

TEST(TextColumns, AGutterIsMeasuredInTextHeightsWhateverTheImagesShape) {
    // Two stacks 0.04 of the width apart: in a square image two text heights, a
    // gutter; in an image ten times as tall as wide, a fifth of one, no gutter.
    std::vector<QRectF> stacks;
    for (int row = 0; row < 3; ++row) {
        stacks.push_back(box(0.10, 0.10 + row * 0.05, 0.30, 0.02));
        stacks.push_back(box(0.44, 0.12 + row * 0.07, 0.30, 0.02));
    }
    EXPECT_NE(TextColumns::of(stacks, 1.0)[0].column, TextColumns::of(stacks, 1.0)[1].column);
    EXPECT_EQ(TextColumns::of(stacks, 0.1)[0].column, TextColumns::of(stacks, 0.1)[1].column);
}

// A newsletter's two columns set on one line pitch: at the left a wrapped paragraph,
// at the right an event's heading and its lines, row for row level with the paragraph.
std::vector<QRectF> pitchedColumns(double top) {
    std::vector<QRectF> page;
    for (int row = 0; row < 6; ++row)
        page.push_back(box(0.05, top + row * 0.03, row == 5 ? 0.20 : 0.26, 0.016));
    page.push_back(box(0.55, top - 0.004, 0.20, 0.024));  // the heading
    for (int row = 1; row < 5; ++row)
        page.push_back(box(0.55, top + row * 0.03, row == 2 ? 0.06 : 0.18, 0.016));
    return page;
}

TEST(TextColumns, ProseColumnsOnOneLinePitchAreColumnsWhereATablesCellsAreRows) {
    const std::vector<QRectF> page = pitchedColumns(0.2);
    // The paragraph's rows are parts of its sentences: some go on with a small letter
    // or end with a full stop.
    std::vector<bool> prose(page.size(), false);
    prose[2] = prose[3] = true;
    const std::vector<TextColumns::Place> places = TextColumns::of(page, 1.0, prose);
    for (size_t i = 1; i < 6; ++i)
        EXPECT_EQ(places[i].column, places[0].column) << i;
    for (size_t i = 7; i < page.size(); ++i)
        EXPECT_EQ(places[i].column, places[6].column) << i;
    EXPECT_NE(places[0].column, places[6].column);
    // The same boxes as a table's cells, each beginning afresh (an invoice's items and
    // their amounts), or with nothing known of their text, stay rows across.
    EXPECT_EQ(columnsOf(page), std::vector<int>(page.size(), 0));
    EXPECT_EQ(TextColumns::of(page, 1.0, std::vector<bool>(page.size(), false)), TextColumns::of(page, 1.0));
    // Short cells are no paragraph, even where they read as parts of sentences.
    std::vector<QRectF> labels;
    for (int row = 0; row < 6; ++row) {
        labels.push_back(box(0.05, 0.2 + row * 0.03, 0.06, 0.016));
        labels.push_back(box(0.55, 0.2 + row * 0.03, 0.10, 0.016));
    }
    EXPECT_EQ(TextColumns::of(labels, 1.0, std::vector<bool>(labels.size(), true)), TextColumns::of(labels, 1.0));
}

TEST(TextColumns, AMastheadOverOneColumnHeadsThePageNotThatColumn) {
    std::vector<QRectF> page = eventPage(0.05, 0.70);
    for (QRectF& piece : page)
        piece.translate(0, -0.2);
    page.push_back(box(0.05, 0.05, 0.40, 0.06));   // the masthead, over the left column only
    page.push_back(box(0.05, 0.13, 0.15, 0.015));  // its issue line
    const std::vector<TextColumns::Place> places = TextColumns::of(page, 1.0);
    EXPECT_EQ(places[8].column, 0);
    EXPECT_EQ(places[9].column, 0);
    EXPECT_LT(places[8].order, places[0].order);
    EXPECT_LT(places[9].order, places[1].order);
    EXPECT_NE(places[0].column, 0);
    EXPECT_NE(places[0].column, places[1].column);
    // Level with the other column's top, a heading stays its column's own.
    const std::vector<TextColumns::Place> level = TextColumns::of(eventPage(0.05, 0.70), 1.0);
    EXPECT_NE(level[0].column, 0);
}

}  // namespace
