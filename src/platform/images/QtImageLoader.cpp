/*
 * Sends PDF bytes to the first-page renderer and other bytes to Qt's readers, then to libheif when
 * Qt gives nothing. Empty or oversized input is refused first, and the result passes through
 * boundedTo and fromQImage.
 */
#include "platform/images/QtImageLoader.h"

#include "platform/images/ImageDecoders.h"
#include "platform/images/QtImages.h"

namespace platform {

std::optional<LoadedImage> QtImageLoader::decode(const QByteArray& bytes, Format format, std::stop_token) const {
    if (bytes.isEmpty() || bytes.size() > kMaxInputBytes)
        return std::nullopt;
    QImage image;
    if (format == Format::pdf) {
        image = images::renderFirstPdfPage(bytes, kMaxPixelSize);
    } else {
        image = images::decodeWithQt(bytes, kMaxPixelSize);
        if (image.isNull())
            image = images::decodeHeif(bytes, kMaxPixelSize);
    }
    if (image.isNull())
        return std::nullopt;
    return images::fromQImage(images::boundedTo(image, kMaxPixelSize));
}

}  // namespace platform
