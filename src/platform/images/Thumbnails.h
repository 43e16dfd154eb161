#pragma once

#include "platform/images/ImageLoader.h"

namespace platform {

// The bitmap made smaller by the least whole factor that brings its longer side
// within `longest`, each pixel the mean of the square of pixels it stands for; the
// bitmap itself (shared, not copied) when it fits already.
LoadedImage shrunkWithin(const LoadedImage& image, int longest);

}  // namespace platform
