#pragma once

#include <QRectF>

#include <vector>

namespace imageimport {

// Where the pieces of a page's text stand in its columns, found from the pieces'
// boxes alone. The page is cut, again and again, at a blank gutter between two stacks
// of rows, else at its widest blank band across: an event's page and the sidebar of
// other events beside it are two columns, and the site's bar above both is a third.
// Cells whose rows line up (a ticket's labels and values, a card's label and value
// far apart, a toolbar's buttons) are rows of one column, as is a piece alone beside
// a heading. A masthead over one column only heads the page, not that column.
class TextColumns {
public:
    struct Place {
        // 0 for the page's whole width; each column cut out of it has a number of its own.
        int column = 0;
        // The rank of the piece's part of the page in reading order: bands top to
        // bottom, and of columns side by side the one holding the tallest text first,
        // as the heading's column is read before its sidebar.
        int order = 0;

        bool operator==(const Place&) const = default;
    };

    // `boxes` are image-relative with the origin at the lower-left corner, as text
    // pieces have them; `aspect` is the image's width over its height. `prose`, one
    // per box or none, marks the pieces that read as parts of sentences (going on
    // with a small letter, or ending with a full stop or a comma): wrapped prose has
    // them, a table's cells do not, so two columns of prose whose rows happen to line
    // up are still told from a table.
    static std::vector<Place> of(const std::vector<QRectF>& boxes, double aspect,
                                 const std::vector<bool>& prose = {});
};

}  // namespace imageimport
