#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace kestrova {

// A camera frame in the picture layout: 32 bits per pixel, the bottom row first, each pixel as
// blue, green, red, 0. Qt's 32-bit images run top-down with 255 in the fourth byte, which would
// pass the extractor's "any low bit" test even for a safe snapshot.
std::vector<uint8_t> framePixels(const QImage& frame);

} // namespace kestrova
