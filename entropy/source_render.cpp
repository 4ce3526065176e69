#include "source_render.h"

#include "entropy/picture.h"
#include "entropy/sound.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <vector>

namespace kestrova {
namespace {

// The picture's pixels top-down as Qt draws them: the bits the extractor reads when they exist,
// else a fresh copy from the bitmap (the bits are made by the first use only).
QImage sourceImage(const Picture& picture) {
    const Bitmap* bitmap = picture.bitmap();
    if (!bitmap || bitmap->width() <= 0 || bitmap->height() <= 0)
        return {};
    const int w = bitmap->width();
    const size_t rowSize = size_t(w) * kPixelBytes;
    std::vector<uint8_t> copy;
    const uint8_t* bits = nullptr;
    int rows = 0;
    if (picture.hasBits()) {
        bits = picture.bits().data();
        rows = static_cast<int>(picture.bits().size() / rowSize);
    } else {
        copy.resize(rowSize * size_t(bitmap->height()));
        rows = bitmap->copyBits(copy.data());
        bits = copy.data();
    }
    if (rows <= 0)
        return {};
    QImage image(w, rows, QImage::Format_RGB32);
    for (int y = 0; y < rows; ++y) {
        const uint8_t* src = bits + size_t(rows - 1 - y) * rowSize;
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x, src += kPixelBytes)
            dst[x] = qRgb(src[2], src[1], src[0]);
    }
    return image;
}

// The sample at byte x: bytes little-endian, as many as a sample has and the data holds.
uint32_t sampleAt(const std::vector<uint8_t>& samples, int64_t x, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        if (size_t(x + i) < samples.size())
            value = (value << 8) | samples[size_t(x + i)];
        else
            value <<= 8;
    return value;
}

} // namespace

QImage renderPicture(const Picture& picture, QSize size) {
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::black);
    if (out.isNull())
        return out;
    QPainter painter(&out);
    const int64_t total = picture.total();
    const int64_t position = picture.position();
    if (position > 0 && total > 0) {
        const auto line = static_cast<int>((total - position) * size.height() / total);
        painter.fillRect(0, line, size.width(), size.height() - line, QColor(128, 0, 0));
    }
    const QImage source = sourceImage(picture);
    if (!source.isNull()) {
        painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        painter.drawImage(0, 0,
                          source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return out;
}

QImage renderWaveform(const Sound& sound, QSize size) {
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::black);
    const int64_t w = size.width();
    const int64_t h = size.height();
    const int64_t total = sound.total();
    const int bytes = std::min<int>(4, static_cast<int>(sound.format().bitsPerSample / 8));
    if (out.isNull() || total <= 0 || bytes <= 0)
        return out;
    const int bits = 8 * bytes;
    // x runs over the bytes across the width, y over every sample value down the height.
    const auto point = [&](int64_t x, uint32_t value) {
        return QPoint(static_cast<int>(x * w / total),
                      static_cast<int>((int64_t(value) * h) >> bits));
    };
    // About two points a pixel column at most; never a step that stands still.
    int64_t step = sound.format().blockAlign;
    if (step * w * 2 < total)
        step = total / w / 2;
    step = std::max<int64_t>(step, 1);

    QPainter painter(&out);
    QPoint last = point(0, uint32_t(int64_t(1) << (bits - 1)));
    int64_t x = 0;
    for (const auto& [end, colour] : {std::pair{int64_t(sound.position()), QColor(200, 0, 0)},
                                      std::pair{total, QColor(0, 200, 0)}}) {
        painter.setPen(QPen(colour, 0));
        for (; x < end; x += step) {
            const QPoint next = point(x, sampleAt(sound.samples(), x, bytes));
            painter.drawLine(last, next);
            last = next;
        }
    }
    return out;
}

} // namespace kestrova
