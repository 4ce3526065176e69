#include "picture.h"

#include "engine/notifier.h"
#include "engine/outcome.h"
#include "engine/safe_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

namespace kestrova {
namespace {

void putLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

MemoryBitmap::MemoryBitmap(int width, int height, std::vector<uint8_t> bits)
    : width_(width), height_(height), bits_(std::move(bits)) {}

int MemoryBitmap::copyBits(uint8_t* out) const {
    const size_t size = size_t(width_) * size_t(height_) * kPixelBytes;
    if (width_ <= 0 || height_ <= 0 || bits_.size() < size)
        return 0;
    std::memcpy(out, bits_.data(), size);
    return height_;
}

Picture::Picture(Notifier& notifier) : notifier_(notifier) {}

Picture::Picture(Notifier& notifier, std::unique_ptr<Bitmap> bitmap)
    : notifier_(notifier), bitmap_(std::move(bitmap)) {}

bool Picture::prepareBits() {
    if (!bitmap_)
        return false;
    if (!bits_.empty())
        return true;
    const int64_t width = bitmap_->width();
    const int64_t height = bitmap_->height();
    const int64_t rowSize = width * kPixelBytes;
    if (width <= 0 || height <= 0) {
        notifier_.message("Failed to get bitmap bits", "Bitmap error");
        return false;
    }
    // The counts are 32-bit: a picture larger than that cannot be held, like one the memory
    // cannot hold.
    if (rowSize * height > std::numeric_limits<int32_t>::max()) {
        notifier_.message("Failed to allocate memory for bitmap", "Memory error");
        return false;
    }
    try {
        bits_.assign(size_t(rowSize * height), 0);
    } catch (const std::bad_alloc&) {
        notifier_.message("Failed to allocate memory for bitmap", "Memory error");
        return false;
    }
    const int lines = bitmap_->copyBits(bits_.data());
    if (lines <= 0) {
        bits_.clear();
        notifier_.message("Failed to get bitmap bits", "Bitmap error");
        return false;
    }
    total_ = static_cast<int>(std::min<int64_t>(lines, height) * rowSize);
    bits_.resize(size_t(total_));
    position_ = 0;
    return true;
}

int Picture::nextByte() {
    if (!prepareBits())
        return -1;
    if (position_ == 0) {
        // A picture in which no colour value has its lowest bit set (all black, or saved in the
        // safe form) carries no entropy.
        bool anyLowBit = false;
        for (int i = 0; i + kPixelBytes <= total_ && !anyLowBit; i += kPixelBytes)
            anyLowBit = ((bits_[size_t(i)] | bits_[size_t(i) + 1] | bits_[size_t(i) + 2] |
                          bits_[size_t(i) + 3]) &
                         1) != 0;
        if (!anyLowBit)
            return -1;
    }
    // The first value of a pair lies in 17..254, the second in 18..253: near-black and
    // saturated values carry no noise.
    int lo = 16;
    int hi = 255;
    int sum = 0;
    int value = 0;
    int bits = 0;
    while (position_ < total_ && bits < 8) {
        const int v = bits_[size_t(position_++)];
        if (v <= lo || v >= hi)
            continue;
        sum += v;
        if (lo == 16) {
            lo = 17;
            hi = 254;
            continue;
        }
        lo = 16;
        hi = 255;
        if (sum >= 256) {
            value = 2 * value + (sum & 1);
            ++bits;
            sum = 0;
        }
    }
    return bits == 8 ? value : -1;
}

bool Picture::saveSnapshot(const std::string& path, bool safe) {
    if (!prepareBits())
        return false;
    const int width = bitmap_->width();
    const int rows = total_ / (width * kPixelBytes);
    if (!replaceFile(path, encodeBmp(width, rows, bits_.data(), safe), FileAccess::Private)) {
        notifier_.message("Failed to create Bitmap file\n" + path + ": " + reasonText(errno),
                          "File error");
        return false;
    }
    return true;
}

std::string encodeBmp(int width, int rows, const uint8_t* bits, bool safe) {
    const uint32_t rowSize = (3 * uint32_t(width) + 3) / 4 * 4;
    const uint32_t imageSize = rowSize * uint32_t(rows);
    std::string out;
    out.reserve(54 + imageSize);
    out += "BM";
    putLe(out, 54 + imageSize, 4);
    putLe(out, 0, 4);
    putLe(out, 54, 4);
    putLe(out, 40, 4); // information header size
    putLe(out, uint32_t(width), 4);
    putLe(out, uint32_t(rows), 4);
    putLe(out, 1, 2);  // planes
    putLe(out, 24, 2); // bits per pixel
    putLe(out, 0, 4);  // no compression
    putLe(out, imageSize, 4);
    out.append(16, '\0'); // resolution and colour counts
    const uint8_t mask = safe ? 0xFE : 0xFF;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = bits + size_t(y) * size_t(width) * kPixelBytes;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                out.push_back(static_cast<char>(row[x * kPixelBytes + c] & mask));
        out.append(rowSize - 3 * uint32_t(width), '\0');
    }
    return out;
}

} // namespace kestrova
