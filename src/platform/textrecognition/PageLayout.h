#pragma once

#include <QImage>

#include <utility>
#include <vector>

namespace platform::recognition {

// Where the ink lies on a page, row by row, measured before recognition: whether
// there is any, whether the ground is dark, and how tall its text is (small text is
// enlarged first).
class PageLayout {
public:
    // `gray` is an 8-bit grey image. The background is its most common grey; ink is
    // what differs from it clearly.
    static PageLayout of(const QImage& gray);
    // Whether the ink of an 8-bit grey image is mostly lighter than its ground of the
    // grey `ground`: white text on a mid-grey (the lightness of a deep pink) is light
    // text, though the ground is no darker than half.
    static bool hasLightInk(const QImage& gray, int ground);
    // How far from the background a grey must be to count as ink: anti-aliased edges
    // of text do not, its strokes do.
    static constexpr int kInkContrast = 64;
    // The most common grey of an 8-bit grey image.
    static int backgroundOf(const QImage& gray);
    // Whether of(gray) finds any ink, told at its first row of ink without measuring
    // the rest of the page.
    static bool showsInk(const QImage& gray);
    // The smallest rectangle that holds the ink of an 8-bit grey image on the ground of
    // the grey `ground`, by rows and columns with ink as of() counts them, a grey more
    // than `contrast` from the ground counting as ink; empty without any.
    static QRect inkBounds(const QImage& gray, int ground, int contrast = kInkContrast);
    // The share of the pixels of `area` of an 8-bit grey image that are ink on the ground
    // of the grey `ground`, as inkBounds() counts it: nearly all where the area is a mass
    // of ink (a light sheet on a dark table, turned dark on light), a tenth or so where it
    // holds lines of text.
    static double inkShare(const QImage& gray, int ground, const QRect& area, int contrast = kInkContrast);
    // Whether `area` of an 8-bit grey image holds ink on its own ground away from its
    // sides, in rows enough for a line of text: a grey other than the ground that, along
    // a row, reaches neither side. A photographed sheet blank but for its edges, with the
    // wall round it reaching the sides in every row, holds none.
    static bool showsInkInside(const QImage& gray, const QRect& area);

    struct Run {
        int top = 0;
        int bottom = 0;  // exclusive
        int height() const { return bottom - top; }
        bool operator==(const Run&) const = default;
    };

    // Runs of rows with ink, top to bottom.
    const std::vector<Run>& inkRuns() const { return m_runs; }
    bool hasInk() const { return !m_runs.empty(); }
    // Light text on a darker ground.
    bool isDark() const { return m_dark; }
    // Whether the page also holds ink on the other side of its ground, much of it: white
    // lines and dark confetti on the lightness of a pink card.
    bool hasInkOnBothSides() const { return m_inkOnBothSides; }
    // The height of the smaller lines of text: the lower quartile of the runs at least
    // four rows tall (thinner runs are rules and dots); 0 without such runs.
    int smallLineHeight() const;

private:
    bool m_dark = false;
    bool m_inkOnBothSides = false;
    std::vector<Run> m_runs;
};

}  // namespace platform::recognition
