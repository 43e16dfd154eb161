/*
 * Decides from a URL's file type whether an import accepts it, and gives each import failure kind
 * the text the failure screen shows.
 */
#include "imageimport/flow/ImageImportInput.h"

#include "imageimport/flow/FileType.h"

using namespace Qt::Literals::StringLiterals;

namespace imageimport {

bool ImageImportInput::isAccepted(const QUrl& url) { return fileType(url) != FileType::other; }

QString ImageImportError::description() const {
    switch (m_kind) {
    case Kind::notAnImage:
        return u"Only images can be dropped here"_s;
    case Kind::readingFailed:
        return u"Reading the image failed"_s;
    case Kind::unreadable:
        break;
    }
    // Reached by unreadable, which breaks out of the switch, and by any value outside the named
    // kinds.
    return u"Orbitday couldn't open that image"_s;
}

}  // namespace imageimport
