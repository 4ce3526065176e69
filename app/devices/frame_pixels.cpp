/*
 * Turns a camera frame into a flat byte vector for code that expects bottom-up pixels; an empty
 * image gives an empty vector.
 */
#include "app/devices/frame_pixels.h"

namespace kestrova {

std::vector<uint8_t> framePixels(const QImage& frame) {
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width();
    const int height = rgb.height();
    std::vector<uint8_t> bits(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    size_t at = 0;
    // For a 2 by 2 frame, row 1 fills bytes 0 to 7 and row 0 bytes 8 to 15.
    for (int y = height - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            bits[at++] = static_cast<uint8_t>(qBlue(row[x]));
            bits[at++] = static_cast<uint8_t>(qGreen(row[x]));
            bits[at++] = static_cast<uint8_t>(qRed(row[x]));
            bits[at++] = 0;
        }
    }
    return bits;
}

} // namespace kestrova
