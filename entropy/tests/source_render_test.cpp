#include "entropy/source_render.h"

#include "entropy/picture.h"
#include "entropy/sound.h"
#include "testsupport/recording_notifier.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kestrova {
namespace {

using Bytes = std::vector<uint8_t>;
using test::RecordingNotifier;

// A picture of width x 2 whose bottom row gives one byte from its blue and green values (128 +
// 129 per pixel); every red value is 0, so red in a rendering is the tint alone.
std::unique_ptr<Bitmap> oneBytePicture(int width) {
    Bytes bits;
    for (int i = 0; i < 2 * width; ++i)
        bits.insert(bits.end(), {128, 129, 0, 0});
    return std::make_unique<MemoryBitmap>(width, 2, std::move(bits));
}

TEST(RenderPicture, TintsTheUsedShareRedFromTheBottom) {
    RecordingNotifier notifier;
    Picture picture(notifier, oneBytePicture(8));
    const QSize size(40, 64);

    const QImage fresh = renderPicture(picture, size);
    ASSERT_EQ(fresh.size(), size);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            ASSERT_EQ(fresh.pixel(x, y), qRgb(0, 129, 128)) << x << "," << y;

    ASSERT_EQ(picture.nextByte(), 0xFF);
    ASSERT_EQ(picture.position(), 30); // the eighth pixel's green value
    ASSERT_EQ(picture.total(), 64);
    // (64 - 30) * 64 / 64: rows from 34 down are used.
    const QImage used = renderPicture(picture, size);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb p = used.pixel(x, y);
            ASSERT_EQ(p, y >= 34 ? qRgb(128, 129, 128) : qRgb(0, 129, 128)) << x << "," << y;
        }
}

TEST(RenderPicture, ShowsTheWholePictureScaled) {
    // Left half white, right half blue, drawn twice as large.
    const Bytes row = {255, 255, 255, 0, 255, 255, 255, 0, 200, 0, 0, 0, 200, 0, 0, 0};
    Bytes bits;
    for (int i = 0; i < 4; ++i)
        std::copy(row.begin(), row.end(), std::back_inserter(bits));
    RecordingNotifier notifier;
    Picture picture(notifier, std::make_unique<MemoryBitmap>(4, 4, std::move(bits)));
    const QImage image = renderPicture(picture, QSize(8, 8));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(7, 7), qRgb(0, 0, 200));
}

TEST(RenderPicture, NothingLoadedIsBlack) {
    RecordingNotifier notifier;
    Picture picture(notifier);
    const QImage image = renderPicture(picture, QSize(10, 10));
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0));
}

// The colours in a rendering, with the columns where each appears.
std::map<QRgb, std::set<int>> columnsByColour(const QImage& image, std::set<int>* rows = nullptr) {
    std::map<QRgb, std::set<int>> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(0, 0, 0)) {
                out[image.pixel(x, y)].insert(x);
                if (rows)
                    rows->insert(y);
            }
    return out;
}

Sound recording(const Bytes& samples) {
    Sound sound;
    sound.beginRecording();
    sound.appendRecorded(samples.data(), static_cast<int>(samples.size()));
    return sound;
}

TEST(RenderWaveform, SilenceIsALineAcrossTheMiddle) {
    const Sound silence = recording(Bytes(1000, 128));
    std::set<int> rows;
    const auto colours = columnsByColour(renderWaveform(silence, QSize(50, 40)), &rows);
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours.begin()->first, qRgb(0, 200, 0));
    EXPECT_EQ(colours.begin()->second.size(), 50u);
    EXPECT_EQ(rows, std::set<int>{20});
}

TEST(RenderWaveform, TheUsedPartIsRedAndTheRestGreen) {
    Bytes samples;
    for (int i = 0; i < 500; ++i)
        samples.insert(samples.end(), {101, 100, 30, 220});
    Sound sound = recording(samples);
    // Four samples give one bit: the first byte uses 30 samples.
    ASSERT_EQ(sound.nextByte(), 0xFF);
    ASSERT_EQ(sound.position(), 30);
    // 2000 bytes over 100 columns, a point every 10 bytes: the points at 0, 10 and 20 are red
    // and fall on columns 0 and 1; the rest is green.
    const auto colours = columnsByColour(renderWaveform(sound, QSize(100, 64)));
    ASSERT_EQ(colours.size(), 2u);
    const std::set<int>& red = colours.at(qRgb(200, 0, 0));
    const std::set<int>& green = colours.at(qRgb(0, 200, 0));
    // The green line starts where the red one ends, so it may cover red's last pixel.
    EXPECT_LE(*red.rbegin(), 1);
    EXPECT_GE(*green.begin(), 1);
    EXPECT_EQ(*green.rbegin(), 99);
}

std::string le(uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

// A WAV file of the given format fields whose every data byte is fill.
Sound loaded(const test::TempDir& dir, uint32_t channels, uint32_t bits, uint32_t align,
             uint32_t dataSize, char fill) {
    const std::string fmt =
        le(1, 2) + le(channels, 2) + le(8000, 4) + le(8000, 4) + le(align, 2) + le(bits, 2);
    const std::string body =
        "WAVEfmt " + le(16, 4) + fmt + "data" + le(dataSize, 4) + std::string(dataSize, fill);
    const std::string path = dir.file("in.wav");
    std::ofstream(path, std::ios::binary) << "RIFF" + le(uint32_t(body.size()), 4) + body;
    RecordingNotifier notifier;
    Sound sound;
    EXPECT_TRUE(sound.loadWav(path, notifier));
    return sound;
}

TEST(RenderWaveform, EverySampleSizeMapsItsValuesOverTheHeight) {
    test::TempDir dir;
    const struct {
        uint32_t channels, bits, align;
        std::set<int> rows;
    } cases[] = {
        // 0x7F... of 2^bits over 20 rows lies on row 9, after the start on row 10.
        {1, 8, 1, {9, 10}},
        {2, 16, 4, {9, 10}},
        {1, 24, 3, {9, 10}},
        {2, 32, 8, {9, 10}},
        // A block align of 0 must not stall the drawing.
        {1, 8, 0, {9, 10}},
    };
    for (const auto& c : cases) {
        const Sound sound = loaded(dir, c.channels, c.bits, c.align, 4000, 0x7F);
        std::set<int> rows;
        const auto colours = columnsByColour(renderWaveform(sound, QSize(30, 20)), &rows);
        EXPECT_EQ(rows, c.rows) << c.bits << " bits, align " << c.align;
        ASSERT_EQ(colours.size(), 1u);
        EXPECT_EQ(colours.begin()->second.size(), 30u);
    }
    EXPECT_TRUE(columnsByColour(renderWaveform(Sound(), QSize(30, 20))).empty());
}

} // namespace
} // namespace kestrova
