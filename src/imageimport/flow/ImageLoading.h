#pragma once

#include "imageimport/flow/ImageImportInput.h"
#include "platform/images/ImageLoader.h"
#include "platform/workspace/ClipboardReader.h"

#include <variant>

namespace imageimport {

using ImageLoadResult = std::variant<platform::LoadedImage, ImageImportError>;

// The upright bitmap of what the user offered, at most 4096 pixels on its longer side:
// an image file or image bytes decoded, or page 1 of a PDF (a file of that type, or
// bytes that begin with "%PDF") rendered on white. Not an image: notAnImage with its
// name. An accepted file that cannot be read, a file or bytes over 64 MiB, or bytes
// that do not decode: unreadable; so are clipboard bytes that cannot be read through
// `clipboard`. A decoder that gave no answer: readingFailed. Blocks on reading and
// decoding: call it off the main thread. A stop requested through `stop` may end the
// decoding early, as unreadable.
ImageLoadResult loadImage(const ImageImportInput& input, const platform::ImageLoader& loader,
                          const platform::ClipboardReader* clipboard = nullptr, std::stop_token stop = {});

}  // namespace imageimport
