#pragma once

#include <QByteArray>
#include <QFont>

namespace bench {

// The face the benchmarks' pictures are painted in, at `pixels`.
QFont font(int pixels, bool bold = false);

// A 1280 × 800 screenshot of a meeting invitation in a mail client, as PNG: a toolbar
// and the open message, text at 13 px, the subject at 20 px. Painted with the
// system's fonts: needs a QGuiApplication.
QByteArray mailScreenshotPng();

}  // namespace bench
