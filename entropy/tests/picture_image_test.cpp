#include "entropy/picture_image.h"

#include "testsupport/recording_notifier.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QImage>

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace kestrova {
namespace {

using Bytes = std::vector<uint8_t>;
using test::Message;
using test::RecordingNotifier;
using test::TempDir;

Bytes drain(Picture& picture) {
    Bytes out;
    for (int b = picture.nextByte(); b >= 0; b = picture.nextByte())
        out.push_back(static_cast<uint8_t>(b));
    return out;
}

QImage noise(int w, int h, unsigned seed) {
    std::mt19937 gen(seed);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(int(gen() % 256), int(gen() % 256), int(gen() % 256)));
    return image;
}

// The picture layout of an image: bottom row first, blue, green, red, 0.
Bytes layoutOf(const QImage& image, uint8_t mask = 0xFF) {
    Bytes out;
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            out.insert(out.end(), {uint8_t(qBlue(p) & mask), uint8_t(qGreen(p) & mask),
                                   uint8_t(qRed(p) & mask), 0});
        }
    return out;
}

std::unique_ptr<Picture> loadPrepared(const std::string& path, RecordingNotifier& notifier) {
    auto picture = loadPicture(path, notifier);
    if (picture) {
        EXPECT_TRUE(picture->prepareBits());
    }
    return picture;
}

TEST(LoadPicture, GivesTheBitsBottomRowFirstWithAZeroFourthByte) {
    // Both fixtures hold the same 3 x 2 picture, one stored bottom-up, one top-down.
    const Bytes expected = {1,  2,   3,   0, 131, 140, 150, 0, 0,   0,  0,   0,
                            10, 129, 200, 0, 33,  66,  99,  0, 255, 17, 128, 0};
    for (const char* name : {"/rgb24_3x2.bmp", "/rgb24_3x2_topdown.bmp"}) {
        RecordingNotifier notifier;
        auto picture = loadPrepared(std::string(KESTROVA_TEST_DATA) + name, notifier);
        ASSERT_TRUE(picture) << name;
        EXPECT_TRUE(picture->loaded());
        EXPECT_EQ(picture->bits(), expected) << name;
        EXPECT_EQ(picture->total(), 24);
        EXPECT_TRUE(notifier.messages.empty());
    }
}

TEST(LoadPicture, ReadsTheBmpFormsQtWrites) {
    TempDir dir;
    const QImage rgb = noise(7, 5, 1);
    const struct {
        const char* name;
        QImage image;
    } cases[] = {
        {"rgb", rgb},
        {"indexed", rgb.convertToFormat(QImage::Format_Indexed8)},
        {"argb", rgb.convertToFormat(QImage::Format_ARGB32)},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(std::string(c.name) + ".bmp");
        ASSERT_TRUE(c.image.save(QString::fromStdString(path), "BMP"));
        RecordingNotifier notifier;
        auto picture = loadPrepared(path, notifier);
        ASSERT_TRUE(picture) << c.name;
        EXPECT_EQ(picture->bits(), layoutOf(c.image.convertToFormat(QImage::Format_RGB32)))
            << c.name;
    }
}

TEST(LoadPicture, EvenColourValuesCarryNoEntropy) {
    // With 255 in the fourth byte every picture would pass the test for a low bit.
    TempDir dir;
    for (const QRgb colour : {qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(200, 100, 50)}) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(colour);
        const std::string path = dir.file("even.bmp");
        ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        RecordingNotifier notifier;
        auto picture = loadPicture(path, notifier);
        ASSERT_TRUE(picture);
        EXPECT_EQ(drain(*picture), Bytes{}) << colour;
        EXPECT_TRUE(notifier.messages.empty());
    }
}

TEST(LoadPicture, TheSameFileTwiceGivesTheSameBytes) {
    TempDir dir;
    const std::string path = dir.file("noise.bmp");
    ASSERT_TRUE(noise(40, 30, 2).save(QString::fromStdString(path), "BMP"));
    RecordingNotifier notifier;
    auto first = loadPicture(path, notifier);
    ASSERT_TRUE(first);
    const Bytes bytes = drain(*first);
    EXPECT_GT(bytes.size(), 100u);
    auto second = loadPicture(path, notifier);
    ASSERT_TRUE(second);
    EXPECT_EQ(drain(*second), bytes);
}

TEST(SaveSnapshot, RoundTripsThroughTheReaderExactOrWithLowBitsCleared) {
    TempDir dir;
    // An odd width, so every row is padded.
    const QImage image = noise(13, 9, 3);
    const std::string source = dir.file("source.bmp");
    ASSERT_TRUE(image.save(QString::fromStdString(source), "BMP"));
    RecordingNotifier notifier;
    auto picture = loadPicture(source, notifier);
    ASSERT_TRUE(picture);
    const Bytes bytes = drain(*picture);
    ASSERT_FALSE(bytes.empty());

    for (const bool safe : {true, false}) {
        const std::string path = dir.file(safe ? "safe.bmp" : "exact.bmp");
        ASSERT_TRUE(picture->saveSnapshot(path, safe));
        auto back = loadPrepared(path, notifier);
        ASSERT_TRUE(back) << safe;
        EXPECT_EQ(back->bits(), layoutOf(image, safe ? 0xFE : 0xFF)) << safe;
        EXPECT_EQ(drain(*back), safe ? Bytes{} : bytes) << safe;
    }
    EXPECT_TRUE(notifier.messages.empty());
}

TEST(LoadPicture, AFileThatIsNoBmpShowsItsPath) {
    TempDir dir;
    const std::string png = dir.file("picture.bmp");
    ASSERT_TRUE(noise(4, 4, 4).save(QString::fromStdString(png), "PNG"));
    const std::string garbage = dir.file("garbage.bmp");
    std::ofstream(garbage, std::ios::binary) << "BM this is not a bitmap";
    const std::string cut = dir.file("cut.bmp");
    {
        std::ifstream in(KESTROVA_TEST_DATA "/rgb24_3x2.bmp", std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(cut, std::ios::binary) << content.substr(0, 40);
    }
    const std::string pipe = dir.file("pipe.bmp"); // its open would wait for a writer
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path :
         {dir.file("missing.bmp"), png, garbage, cut, dir.path().string(), pipe}) {
        RecordingNotifier notifier;
        EXPECT_EQ(loadPicture(path, notifier), nullptr) << path;
        EXPECT_EQ(notifier.messages, (std::vector<Message>{{path, "Bitmap file load failure"}}));
    }
}

} // namespace
} // namespace kestrova
