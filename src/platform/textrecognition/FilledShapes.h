#pragma once

#include <QImage>

namespace platform::recognition {

// Text on a filled shape (a chat's message bubble, a coloured button) is lost to the
// layout: binarised for the whole page, the shape's fill turns to ink, and the layout
// takes the shape for a picture, with the text on it and the text beside it. The
// shape's fill is told from text by its size: a fill is what stays when every stroke
// thinner than `window` is closed over.
class FilledShapes {
public:
    struct Flattened {
        // Rows of `gray`, whole, from `at` down: those of the ink on and beside the filled
        // shapes, with each shape made paper and the dark ink on it kept against its fill,
        // the ground and its ink as they were, and what is barely darker than its
        // surroundings (an anti-aliased rim, a shadow) paper. Null when the page has no
        // filled shape larger than a few strokes, or no ink on or beside one.
        QImage gray;
        QPoint at;
        // Where the ink on and beside the shapes lies, in pixels of `gray` given.
        QRect ink;
    };
    // `gray` is dark text on a light ground of the grey `ground`; a fill is what stays
    // when every stroke thinner than `window` is closed over.
    static Flattened flattened(const QImage& gray, int ground, int window);
    // Whether `box` on `gray` is a filled shape itself rather than a line: filled inside
    // its top and bottom edges, on the ground just outside them. A line written on a
    // shape has the shape's fill outside its box too.
    static bool isShape(const QImage& gray, int ground, const QRect& box);
};

}  // namespace platform::recognition
