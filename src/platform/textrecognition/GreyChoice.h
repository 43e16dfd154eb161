#pragma once

#include <QImage>

namespace platform::recognition {

// The grey image a page is read from. Usually its lightness; but light coloured text
// on a saturated ground (pale yellow on pink, white on orange) is nearly as light as
// its ground, and one of the colour channels tells them apart far better: the page is
// then read from that channel too. Text of another colour may vanish in it (white on
// pink has no contrast in the red channel), so the channel never replaces the
// lightness, it stands beside it.
class GreyChoice {
public:
    enum class Source { Lightness, Red, Green, Blue };

    // `image` is opaque, in Format_RGB32.
    static Source bestSource(const QImage& image);
    static QImage grey(const QImage& image, Source source);
    static QImage bestGrey(const QImage& image) { return grey(image, bestSource(image)); }

    // Whether the ground of an 8-bit grey page of the grey `ground` is grainy, as a
    // photographed screen's or sheet's is: a screenshot's ground is one grey.
    static bool hasGrainyGround(const QImage& gray, int ground);
    // The page with the greys between its ink and its ground `ground` spread apart near
    // the ground, for finding where its lines stand. The layout parts ink from ground at
    // one grey for the whole page, set mostly by its strong ink (a title, a filled
    // button); faint ink (grey text, its strokes thinned by a photo's blur and by being
    // turned straight) lies about that grey and comes apart into specks. The darker half
    // is left as it is, so a button's label keeps its contrast to the fill.
    static QImage withFaintInkDeepened(const QImage& gray, int ground);
    // `gray` with every grey within half the ink contrast of its ground `ground` made the
    // ground. The layout parts ink from ground at one grey for the whole page: a panel a
    // shade off the page's ground (a sidebar's, a card's) and the page's ground are then
    // what it tells apart, and the mid-grey print on the panel falls on the ground's side.
    static void evenShadesOfGround(QImage& gray, int ground);
    // Whether ink on `rowGround` (a row's own ground) is changed by that deepening of a
    // page whose ground is `ground`: on a ground in the darker half, as a sheet's lying
    // on a dark table once turned, neither the ground nor its ink is.
    static bool deepeningReaches(int rowGround, int ground);
};

}  // namespace platform::recognition
