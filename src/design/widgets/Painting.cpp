/*
 * Converts colours to QColor, draws kit outlines and the borders inside them, and finds the pixels
 * an outline covers wholly, for window masks. Shape::path is insetPath with no inset. borderRing
 * adds the inset outline to the outer one under the odd-even rule, so only the band between them
 * is filled. wholePixels draws the outline antialiased into an image and keeps only fully opaque
 * pixels, as rectangles.
 */
#include "design/widgets/Painting.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace design {

QColor toQColor(core::Color color) {
    return QColor(color.red, color.green, color.blue, color.alpha);
}

QColor toQColor(const DynamicColor& token) {
    return toQColor(token.resolve());
}

QPainterPath Shape::path(const QRectF& rect) const {
    return insetPath(rect, 0);
}

QPainterPath Shape::insetPath(const QRectF& rect, qreal inset) const {
    QPainterPath path;
    const QRectF inner = rect.adjusted(inset, inset, -inset, -inset);
    // An inset that uses up the rectangle gives an empty path: a 10 × 10 rectangle inset by 5 has
    // no width left.
    if (inner.width() <= 0 || inner.height() <= 0)
        return path;
    switch (m_kind) {
        case Kind::rectangle:
            path.addRect(inner);
            break;
        case Kind::rounded: {
            // The inner corner radius shrinks by the inset so the two curves stay parallel, and is
            // clamped to half the shorter side: radius 8 with inset 1 gives 7, and in a 10 × 6
            // rectangle it becomes 3.
            const qreal radius = std::clamp(m_radius - inset, 0.0, std::min(inner.width(), inner.height()) / 2);
            path.addRoundedRect(inner, radius, radius);
            break;
        }
        case Kind::capsule: {
            const qreal radius = std::min(inner.width(), inner.height()) / 2;
            path.addRoundedRect(inner, radius, radius);
            break;
        }
        case Kind::circle: {
            // The circle is measured from the whole rectangle, less the inset on both sides, and
            // centred on the rectangle's centre.
            const qreal diameter = std::min(rect.width(), rect.height()) - 2 * inset;
            if (diameter > 0)
                path.addEllipse(QRectF(QPointF(0, 0), QSizeF(diameter, diameter)).translated(
                    rect.center() - QPointF(diameter / 2, diameter / 2)));
            break;
        }
    }
    return path;
}

void Shape::fill(QPainter& painter, const QRectF& rect, const QColor& color) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(path(rect));
    painter.restore();
}

void Shape::strokeBorder(QPainter& painter, const QRectF& rect, const QColor& color, qreal lineWidth) const {
    // A border of no width or of a fully transparent colour draws nothing.
    if (lineWidth <= 0 || color.alpha() == 0)
        return;
    fillBorderRing(painter, borderRing(rect, lineWidth), color);
}

QPainterPath Shape::borderRing(const QRectF& rect, qreal lineWidth) const {
    // The region between the outline and the outline inset by the width, filled:
    // unlike a pen centred on the edge, it never reaches outside.
    QPainterPath ring = path(rect);
    ring.addPath(insetPath(rect, lineWidth));
    ring.setFillRule(Qt::OddEvenFill);
    return ring;
}

void Shape::fillBorderRing(QPainter& painter, const QPainterPath& ring, const QColor& color) {
    if (color.alpha() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(ring);
    painter.restore();
}

QRectF odSquare(const QRectF& area, qreal side) {
    // A side larger than the area gives a square that reaches past it, still centred.
    return QRectF(area.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
}

void odSquare(QWidget* widget, int side) {
    widget->setFixedSize(side, side);
}

namespace {

// The pixels of `area` that `shape` covers wholly, found by drawing it there.
// Rows alike are joined, so that an outline of straight sides stays a few rectangles.
QRegion coveredWholly(const QPainterPath& shape, const QRect& area) {
    // Antialiasing leaves every pixel the shape covers only in part with an alpha below 255, so
    // full alpha marks whole coverage.
    QImage drawn(area.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-area.topLeft());
    painter.fillPath(shape, Qt::black);
    painter.end();
    QRegion region;
    std::vector<std::pair<int, int>> runs;
    std::vector<std::pair<int, int>> previous;
    // The first row of the band of equal rows now being gathered.
    int since = 0;
    const auto flush = [&](int until) {
        for (const auto& [start, end] : previous)
            region += QRect(area.left() + start, area.top() + since, end - start, until - since);
    };
    // The loop runs one row past the image with no runs, so the last band is always flushed.
    for (int y = 0; y <= drawn.height(); ++y) {
        runs.clear();
        if (y < drawn.height()) {
            const auto* line = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
            for (int x = 0; x < drawn.width();) {
                if (qAlpha(line[x]) < 255) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < drawn.width() && qAlpha(line[x]) == 255)
                    ++x;
                runs.emplace_back(start, x);
            }
        }
        // A row with the same runs as the one above extends the band instead of starting a
        // rectangle.
        if (y > 0 && runs == previous)
            continue;
        // Emits the band from `since` up to this row; on the first row `previous` is empty and
        // nothing is added.
        flush(y);
        previous.swap(runs);
        since = y;
    }
    return region;
}

}  // namespace

QRegion wholePixels(const QSize& size, qreal radius) {
    QRegion region(QRect(QPoint(0, 0), size));
    // The corner square is the radius rounded up, but at most half of each side: 100 × 40 with
    // radius 12.5 gives 13, with radius 30 gives 20.
    const int side = std::min({static_cast<int>(std::ceil(radius)), size.width() / 2, size.height() / 2});
    // With no radius the whole rectangle is covered.
    if (side <= 0)
        return region;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    // Only the corners are drawn: the sides between them are whole.
    const int right = size.width() - side;
    const int bottom = size.height() - side;
    for (const QPoint origin : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
        const QRect corner(origin, QSize(side, side));
        // Each corner square is swapped for just its wholly covered pixels; the rest stays whole.
        region -= corner;
        region += coveredWholly(shape, corner);
    }
    return region;
}

QRegion wholePixels(const QPainterPath& outline, const QSize& size) {
    // Draws the whole area, as an outline of any shape can cut in anywhere.
    return coveredWholly(outline, QRect(QPoint(0, 0), size));
}

}  // namespace design
