#pragma once

#include "entropy/picture.h"

#include <QImage>

#include <memory>
#include <string>

namespace kestrova {

class Notifier;

// An image decoded by Qt. Qt's 32-bit images run top-down and hold 255 in the fourth byte of an
// opaque pixel; the copy turns them into the picture layout (bottom row first, fourth byte 0) so
// that the fourth byte never passes for entropy.
class ImageBitmap : public Bitmap {
  public:
    explicit ImageBitmap(QImage image);
    int width() const override { return image_.width(); }
    int height() const override { return image_.height(); }
    int copyBits(uint8_t* out) const override;
    const QImage& image() const { return image_; }

  private:
    QImage image_;
};

// Reads the BMP file at path (UTF-8) into a new picture. When it cannot be read, the path itself
// is shown with "Bitmap file load failure" and nothing is returned, so the current picture stays.
std::unique_ptr<Picture> loadPicture(const std::string& path, Notifier& notifier);

} // namespace kestrova
