#include "picture_image.h"

#include "engine/notifier.h"
#include "engine/regular_file.h"

#include <QImageReader>

namespace kestrova {

ImageBitmap::ImageBitmap(QImage image) : image_(std::move(image)) {
    // Colour values are taken as stored, whatever the alpha, so premultiplied and indexed forms
    // become plain 32-bit pixels once, here.
    if (image_.format() != QImage::Format_RGB32 && image_.format() != QImage::Format_ARGB32)
        image_.convertTo(QImage::Format_ARGB32);
}

int ImageBitmap::copyBits(uint8_t* out) const {
    const int w = image_.width();
    const int h = image_.height();
    if (image_.isNull() || w <= 0 || h <= 0)
        return 0;
    for (int row = 0; row < h; ++row) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image_.constScanLine(h - 1 - row));
        uint8_t* dst = out + size_t(row) * size_t(w) * kPixelBytes;
        for (int x = 0; x < w; ++x) {
            dst[0] = static_cast<uint8_t>(qBlue(pixels[x]));
            dst[1] = static_cast<uint8_t>(qGreen(pixels[x]));
            dst[2] = static_cast<uint8_t>(qRed(pixels[x]));
            dst[3] = 0;
            dst += kPixelBytes;
        }
    }
    return h;
}

std::unique_ptr<Picture> loadPicture(const std::string& path, Notifier& notifier) {
    // Only BMP, whatever the name or content suggests: the sources take bitmaps, and no other
    // decoder is exposed to the files a user opens.
    // A pipe would hold the open until a writer came; a device could give bytes without end.
    if (!isRegularFile(path)) {
        notifier.message(path, "Bitmap file load failure");
        return nullptr;
    }
    QImageReader reader(QString::fromStdString(path), "bmp");
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull()) {
        notifier.message(path, "Bitmap file load failure");
        return nullptr;
    }
    return std::make_unique<Picture>(notifier, std::make_unique<ImageBitmap>(std::move(image)));
}

} // namespace kestrova
