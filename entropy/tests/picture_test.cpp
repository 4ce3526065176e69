#include "entropy/picture.h"

#include "testsupport/byte_builders.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/recording_notifier.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kestrova {
namespace {

using test::Bytes;
using test::repeat;
using test::operator+;
using test::Message;
using test::RecordingNotifier;
using test::TempDir;

// One row of pixels holding the colour values in order, three to a pixel, each pixel's fourth
// byte 0 as in a loaded picture.
std::unique_ptr<Bitmap> rowOf(const Bytes& colours) {
    Bytes bits;
    for (size_t i = 0; i < colours.size(); ++i) {
        bits.push_back(colours[i]);
        if (i % 3 == 2)
            bits.push_back(0);
    }
    while (bits.size() % 4 != 0)
        bits.push_back(0);
    const int width = static_cast<int>(bits.size() / 4);
    return std::make_unique<MemoryBitmap>(width, 1, std::move(bits));
}

Bytes drain(Picture& picture) {
    Bytes out;
    for (int b = picture.nextByte(); b >= 0; b = picture.nextByte())
        out.push_back(static_cast<uint8_t>(b));
    return out;
}

struct ExtractCase {
    const char* name;
    Bytes colours;
    Bytes expected;
};

// 128 + 129 = 257 gives the bit 1, 128 + 128 = 256 the bit 0.
const Bytes kOne = {128, 129};
const Bytes kZero = {128, 128};

const ExtractCase kExtractCases[] = {
    {"odd sums give ones", repeat(kOne, 8), {0xFF}},
    {"first bit is the most significant", kOne + repeat(kZero, 7), {0x80}},
    {"a zero byte is a byte", repeat({254, 254, 17, 18}, 8), {0x00}},
    {"16 and 255 are never used, first or second", repeat({16, 128, 255, 16, 129}, 8), {0xFF}},
    {"17 and 254 open a pair but never close one", repeat({17, 17, 254, 240}, 8), {0xFF}},
    // 200 is carried; 200 + 61 = 261 emits 1 and the sum starts again, so 128 + 128 gives 0.
    {"a sum below 256 is carried to the next pair",
     Bytes{100, 100, 20, 41} + repeat(kZero, 7),
     {0x80}},
    {"a pair of 256 or more emits at once", Bytes{128, 130} + repeat(kOne, 7), {0x7F}},
    {"a low bit anywhere lets the picture yield", repeat(kZero, 8) + Bytes{129}, {0x00}},
    {"no low bit anywhere: no entropy", repeat(kZero, 16), {}},
    {"black yields nothing", Bytes(48, 0), {}},
    {"saturated yields nothing", Bytes(48, 255), {}},
    {"a byte cut short by the end is lost", repeat(kOne, 8) + repeat(kOne, 7), {0xFF}},
    {"two bytes in order", repeat(kOne, 8) + kOne + repeat(kZero, 6) + kOne, {0xFF, 0x81}},
};

class PictureExtract : public testing::TestWithParam<ExtractCase> {};

TEST_P(PictureExtract, YieldsTheBytesOfItsPairs) {
    RecordingNotifier notifier;
    Picture picture(notifier, rowOf(GetParam().colours));
    EXPECT_EQ(drain(picture), GetParam().expected);
    // Used up: it stays so.
    EXPECT_EQ(picture.nextByte(), -1);
    EXPECT_TRUE(notifier.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureExtract, testing::ValuesIn(kExtractCases),
                         [](const auto& tested) {
                             std::string name = tested.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(Picture, PositionCountsEveryExaminedByteUpToTheTotal) {
    RecordingNotifier notifier;
    Picture picture(notifier, rowOf(repeat(kOne, 8) + repeat(kOne, 2)));
    ASSERT_EQ(picture.nextByte(), 0xFF);
    // 16 colour values and the fourth bytes of the five pixels they fill.
    EXPECT_EQ(picture.position(), 16 + 5);
    EXPECT_EQ(picture.total(), 28);
    EXPECT_EQ(picture.nextByte(), -1);
    EXPECT_EQ(picture.position(), picture.total());
}

TEST(Picture, FillsThePoolUntilItHasEnough) {
    RecordingNotifier notifier;
    Picture picture(notifier, rowOf(repeat(kOne, 8 * 20)));
    EntropyPool pool;
    pool.setWanted(1);
    picture.getEntropyStep(pool);
    EXPECT_EQ(pool.count(), 12);
    EXPECT_EQ(pool.boxText(), "FFFFFFFFFFFFFFFFFFFFFFFF ");
    // The rest of the picture is kept for the next filling.
    EXPECT_EQ(drain(picture).size(), 8u);
}

TEST(Picture, NotLoadedYieldsNothingAndSaysNothing) {
    RecordingNotifier notifier;
    Picture picture(notifier);
    EXPECT_FALSE(picture.loaded());
    EXPECT_EQ(picture.nextByte(), -1);
    EXPECT_FALSE(picture.saveSnapshot("/nonexistent/x.bmp", true));
    EXPECT_TRUE(notifier.messages.empty());
}

// A bitmap whose pixels cannot be read, or whose size is beyond what can be held.
class BrokenBitmap : public Bitmap {
  public:
    BrokenBitmap(int w, int h) : w_(w), h_(h) {}
    int width() const override { return w_; }
    int height() const override { return h_; }
    int copyBits(uint8_t*) const override { return 0; }

  private:
    int w_, h_;
};

TEST(Picture, PixelsThatCannotBeHeldOrReadAreReportedAtEachUse) {
    struct Case {
        int width, height;
        Message message;
    };
    const Case cases[] = {
        {40000, 40000, {"Failed to allocate memory for bitmap", "Memory error"}},
        {0, 10, {"Failed to get bitmap bits", "Bitmap error"}},
        {4, 4, {"Failed to get bitmap bits", "Bitmap error"}},
    };
    for (const Case& c : cases) {
        RecordingNotifier notifier;
        Picture picture(notifier, std::make_unique<BrokenBitmap>(c.width, c.height));
        EXPECT_EQ(picture.nextByte(), -1);
        EXPECT_EQ(picture.nextByte(), -1);
        EXPECT_FALSE(picture.saveSnapshot("/nonexistent/x.bmp", false));
        EXPECT_EQ(notifier.messages, (std::vector<Message>(3, c.message))) << c.width;
        EXPECT_FALSE(picture.hasBits());
    }
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string le(uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

TEST(EncodeBmp, WritesHeadersAndBottomUpRowsPaddedToFourBytes) {
    // 2 x 2: rows of 6 colour bytes padded to 8.
    const Bytes bits = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
    std::string expected = "BM" + le(70, 4) + le(0, 4) + le(54, 4);
    expected += le(40, 4) + le(2, 4) + le(2, 4) + le(1, 2) + le(24, 2) + le(0, 4) + le(16, 4) +
                std::string(16, '\0');
    const std::string exact = expected + std::string("\1\2\3\4\5\6\0\0\7\10\11\12\13\14\0\0", 16);
    const std::string safe = expected + std::string("\0\2\2\4\4\6\0\0\6\10\10\12\12\14\0\0", 16);
    EXPECT_EQ(encodeBmp(2, 2, bits.data(), false), exact);
    EXPECT_EQ(encodeBmp(2, 2, bits.data(), true), safe);
}

TEST(SaveSnapshot, WritesTheBmpOrSaysItCannot) {
    TempDir dir;
    RecordingNotifier notifier;
    const Bytes colours = repeat({129, 77, 200}, 5);
    Picture picture(notifier, rowOf(colours));
    const std::string path = dir.file("snap.bmp");
    ASSERT_TRUE(picture.saveSnapshot(path, true));
    ASSERT_TRUE(picture.hasBits());
    EXPECT_EQ(readFile(path), encodeBmp(5, 1, picture.bits().data(), true));
    // Saving does not use the picture up.
    EXPECT_EQ(picture.position(), 0);

    EXPECT_FALSE(picture.saveSnapshot(dir.file("missing/snap.bmp"), true));
    EXPECT_EQ(notifier.messages, (std::vector<Message>{{"Failed to create Bitmap file\n" +
                                                            dir.file("missing/snap.bmp") +
                                                            ": No such file or directory",
                                                        "File error"}}));
}

// Save snap against a file-size limit: an earlier file of the name stays whole, or the whole new
// snapshot replaces it; a failure names the file and the reason.
TEST(SaveSnapshot, UnderASizeLimitTheFileIsTheEarlierOneOrTheWholeSnapshot) {
    const Bytes colours = repeat({129, 77, 200}, 40);
    for (const size_t extra : {size_t{0}, size_t{1}, size_t{54}}) {
        TempDir dir;
        RecordingNotifier notifier;
        Picture picture(notifier, rowOf(colours));
        ASSERT_TRUE(picture.saveSnapshot(dir.file("first.bmp"), true));
        const std::string whole = readFile(dir.file("first.bmp"));
        // Rows: nothing fits, one byte short, exactly fits (extra counts down from the size).
        const size_t limit = extra == 0 ? 0 : whole.size() + 1 - extra;
        SCOPED_TRACE(limit);
        const std::string path = dir.file("snap.bmp");
        std::ofstream(path, std::ios::binary) << "earlier snapshot";
        bool saved = false;
        {
            test::FileSizeLimit sizeLimit(limit);
            saved = picture.saveSnapshot(path, true);
        }
        const bool fits = whole.size() <= limit;
        EXPECT_EQ(saved, fits);
        EXPECT_EQ(readFile(path), fits ? whole : std::string("earlier snapshot"));
        EXPECT_EQ(notifier.messages,
                  (fits ? std::vector<Message>{}
                        : std::vector<Message>{
                              {"Failed to create Bitmap file\n" + path + ": File too large",
                               "File error"}}));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  2);
    }
}

} // namespace
} // namespace kestrova
