#pragma once

#include "engine/entropy_pool.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrova {

class Notifier;

constexpr int kPixelBytes = 4;

// A loaded image as the picture sources see it: its size, and its pixels copied on request in the
// one layout the extractor reads.
class Bitmap {
  public:
    virtual ~Bitmap() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Writes height rows of width pixels, the bottom row first, each pixel as the bytes blue,
    // green, red, 0. Returns the rows written (0 when the pixels cannot be read).
    virtual int copyBits(uint8_t* out) const = 0;
};

// Pixels already in that layout, such as a camera frame.
class MemoryBitmap : public Bitmap {
  public:
    // bits: width * height * 4 bytes, bottom row first, blue, green, red, 0.
    MemoryBitmap(int width, int height, std::vector<uint8_t> bits);
    int width() const override { return width_; }
    int height() const override { return height_; }
    int copyBits(uint8_t* out) const override;

  private:
    int width_;
    int height_;
    std::vector<uint8_t> bits_;
};

// The camera's or the image file's picture. Get Entropy draws bytes from the colour values of its
// pixels; position tells how much of the picture is used, which its rendering shows in red.
class Picture : public ByteSource {
  public:
    // An empty picture: not loaded, yields nothing.
    explicit Picture(Notifier& notifier);
    Picture(Notifier& notifier, std::unique_ptr<Bitmap> bitmap);

    bool loaded() const { return bitmap_ != nullptr; }
    const Bitmap* bitmap() const { return bitmap_.get(); }

    // The pixels as 32 bits per pixel, made from the bitmap on first use. False, after
    // "Failed to allocate memory for bitmap" or "Failed to get bitmap bits", when they cannot be.
    bool prepareBits();
    bool hasBits() const { return !bits_.empty(); }
    const std::vector<uint8_t>& bits() const { return bits_; }

    // Next byte from pairs of colour values, or -1 once the picture is used up or carries no
    // entropy. A byte that the end of the picture cuts short is lost.
    int nextByte() override;

    // The Get Entropy step of the camera and image-file sources.
    void getEntropyStep(EntropyPool& pool) { fillFromStream(pool, *this); }

    int position() const { return position_; }
    int total() const { return total_; }

    // Writes the picture as a 24-bit BMP over path without ever leaving half a file (see
    // encodeBmp); "Failed to create Bitmap file" when that fails.
    bool saveSnapshot(const std::string& path, bool safe);

  private:
    Notifier& notifier_;
    std::unique_ptr<Bitmap> bitmap_;
    std::vector<uint8_t> bits_;
    int position_ = 0;
    int total_ = 0;
};

// A 24-bit BMP file of pixels in the picture layout (rows bottom-up, blue, green, red, 0): the
// 54 bytes of headers, then each row's colour bytes padded with zeros to a multiple of 4. Safe
// clears the lowest bit of every colour value, so the file can never give the same entropy again.
std::string encodeBmp(int width, int rows, const uint8_t* bits, bool safe);

} // namespace kestrova
