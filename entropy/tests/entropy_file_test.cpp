#include "entropy/entropy_file.h"

#include "testsupport/file_size_limit.h"
#include "testsupport/file_text.h"
#include "testsupport/recording_notifier.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace kestrova {
namespace {

using Bytes = std::vector<uint8_t>;
using test::Message;
using test::readFile;
using test::RecordingNotifier;
using test::TempDir;
using test::writeFile;

// n bytes that differ from their neighbours and from other runs with another start.
Bytes run(int n, int start) {
    Bytes b;
    for (int i = 0; i < n; ++i)
        b.push_back(static_cast<uint8_t>(start + 37 * i));
    return b;
}

Bytes slice(const Bytes& b, size_t from, size_t n) {
    return Bytes(b.begin() + from, b.begin() + from + n);
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void fill(EntropyPool& pool, int wantedBoards, const Bytes& bytes) {
    pool.setWanted(wantedBoards);
    for (uint8_t b : bytes)
        pool.addByte(b);
}

Bytes poolBytes(const EntropyPool& pool) {
    return Bytes(pool.bytes(), pool.bytes() + pool.count());
}

Bytes drain(EntropyFile& file) {
    Bytes out;
    for (int b = file.nextByte(); b >= 0; b = file.nextByte())
        out.push_back(static_cast<uint8_t>(b));
    return out;
}

// The bytes of little-endian words, as an entropy file stores them.
Bytes wordBytes(const std::vector<uint32_t>& words) {
    Bytes out;
    for (uint32_t w : words)
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<uint8_t>(w >> shift));
    return out;
}

TEST(SaveEntropyFile, WritesEachGroupAsThreeLittleEndianWordsInFixedFields) {
    TempDir dir;
    EntropyPool pool;
    fill(pool, 2, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, //
                   0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x80});
    RecordingNotifier notifier;
    ASSERT_TRUE(test::told(saveEntropyFile(dir.file("e.ksve"), pool), notifier));
    EXPECT_EQ(readFile(dir.file("e.ksve")), "2\n"
                                            "  50462976  117835012  185207048\n"
                                            "4294967295          0 2147483649\n");
    EXPECT_TRUE(notifier.messages.empty());
}

TEST(SaveEntropyFile, SavingTwiceAppendsASecondBlockAndBothLoadInOrder) {
    TempDir dir;
    const std::string path = dir.file("twice.ksve");
    RecordingNotifier notifier;
    EntropyPool first;
    fill(first, 2, run(24, 1));
    EntropyPool second;
    fill(second, 1, run(12, 200));
    ASSERT_TRUE(test::told(saveEntropyFile(path, first), notifier));
    ASSERT_TRUE(test::told(saveEntropyFile(path, second), notifier));

    std::istringstream lines(readFile(path));
    std::vector<std::string> headers;
    for (std::string line; std::getline(lines, line);)
        if (line.size() < 10)
            headers.push_back(line);
    EXPECT_EQ(headers, (std::vector<std::string>{"2", "1"}));

    EntropyFile file;
    EXPECT_EQ(file.loadEntropyFile(path, notifier), 36);
    EXPECT_EQ(file.statusText(), "twice\r\n3");
    EXPECT_EQ(drain(file), concat(run(24, 1), run(12, 200)));
    EXPECT_TRUE(notifier.messages.empty());
}

TEST(SaveEntropyFile, PoolOfTwoGroupsReloadsAsTheSameBytes) {
    TempDir dir;
    const std::string path = dir.file("pool.ksve");
    RecordingNotifier notifier;
    EntropyPool pool;
    fill(pool, 2, run(24, 9));
    ASSERT_TRUE(test::told(saveEntropyFile(path, pool), notifier));
    EXPECT_EQ(readFile(path).substr(0, 2), "2\n");

    EntropyFile file;
    EXPECT_EQ(file.loadEntropyFile(path, notifier), 24);
    EXPECT_TRUE(file.loaded());
    EXPECT_EQ(file.statusText(), "pool\r\n2");
    EXPECT_EQ(drain(file), run(24, 9));
}

// The pool's storage past its count holds bytes already dealt from or never gathered; only the
// whole groups the pool holds may go into the file.
struct WholeGroupCase {
    const char* name;
    std::function<void(EntropyPool&)> setUp;
    const char* header; // nullptr: no block at all
    Bytes saved;
};

void PrintTo(const WholeGroupCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveWholeGroups : public testing::TestWithParam<WholeGroupCase> {};

TEST_P(SaveWholeGroups, WritesOnlyTheGroupsThePoolHolds) {
    const auto& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("groups.ksve");
    RecordingNotifier notifier;
    EntropyPool pool;
    c.setUp(pool);
    ASSERT_TRUE(test::told(saveEntropyFile(path, pool), notifier));
    ASSERT_TRUE(std::filesystem::exists(path));

    const std::string text = readFile(path);
    if (c.header)
        EXPECT_EQ(text.substr(0, text.find('\n')), c.header);
    else
        EXPECT_EQ(text, "");
    EntropyFile file;
    file.loadEntropyFile(path, notifier);
    EXPECT_EQ(drain(file), c.saved);
    EXPECT_TRUE(notifier.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Pools, SaveWholeGroups,
    testing::Values(
        WholeGroupCase{"SourceRanDryAt30Of48", [](EntropyPool& p) { fill(p, 4, run(30, 3)); }, "2",
                       run(24, 3)},
        WholeGroupCase{"ThirtyLeftAfterDealingOneBoard",
                       [](EntropyPool& p) {
                           fill(p, 4, run(42, 5));
                           p.consume(1);
                       },
                       "2", slice(run(42, 5), 12, 24)},
        WholeGroupCase{"FullPool", [](EntropyPool& p) { fill(p, 4, run(48, 7)); }, "4", run(48, 7)},
        WholeGroupCase{
            "LessThanOneGroup", [](EntropyPool& p) { fill(p, 1, run(5, 1)); }, nullptr, {}}),
    [](const testing::TestParamInfo<WholeGroupCase>& c) { return c.param.name; });

TEST(SaveEntropyFile, UncreatableFileIsReportedAndNothingIsWritten) {
    TempDir dir;
    const std::string path = dir.file("missing-folder/e.ksve");
    EntropyPool pool;
    fill(pool, 1, run(12, 1));
    RecordingNotifier notifier;
    EXPECT_FALSE(test::told(saveEntropyFile(path, pool), notifier));
    EXPECT_EQ(notifier.messages, (std::vector<Message>{{"Failed to create Kestrova file\n" + path +
                                                            ": No such file or directory",
                                                        "File error"}}));
    EXPECT_FALSE(std::filesystem::exists(path));
}

struct ReadCase {
    const char* name;
    std::string content;
    std::vector<uint32_t> words;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadEntropyFileContent : public testing::TestWithParam<ReadCase> {};

TEST_P(LoadEntropyFileContent, LoadsTheWordsBeforeTheFirstNonNumber) {
    const auto& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("case.ksve");
    writeFile(path, c.content);
    RecordingNotifier notifier;
    EntropyFile file;
    const Bytes expected = wordBytes(c.words);
    EXPECT_EQ(file.loadEntropyFile(path, notifier), static_cast<int>(expected.size()));
    EXPECT_EQ(file.remaining(), static_cast<int>(expected.size()));
    EXPECT_EQ(file.loaded(), !expected.empty());
    EXPECT_EQ(file.statusText(), "case\r\n" + std::to_string(expected.size() / 12));
    EXPECT_EQ(drain(file), expected);
    EXPECT_TRUE(notifier.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadEntropyFileContent,
    testing::Values(
        ReadCase{"Lf",
                 "2\n         1          2          3\n         4          5          6\n",
                 {1, 2, 3, 4, 5, 6}},
        ReadCase{"CrLf",
                 "2\r\n         1          2          3\r\n         4          5          6\r\n",
                 {1, 2, 3, 4, 5, 6}},
        ReadCase{"CrCrLf",
                 "2\r\r\n         1          2          3\r\r\n         4          5          "
                 "6\r\r\n1\r\r\n4294967295          0          7\r\r\n",
                 {1, 2, 3, 4, 5, 6, 4294967295u, 0, 7}},
        ReadCase{"TabsAndNoFinalLineEnd", "1\t8\t9 \t 10", {8, 9, 10}}, ReadCase{"Empty", "", {}},
        ReadCase{"WhiteSpaceOnly", " \r\n\r\n", {}},
        // The missing words of a cut-short block are not counted.
        ReadCase{"LastBlockCutShort", "1\n1 2 3\n3\n4 5 6\n7 8", {1, 2, 3, 4, 5, 6, 7, 8}},
        ReadCase{"HeaderWithoutWords", "1\n1 2 3\n5\n", {1, 2, 3}},
        ReadCase{"TextAfterNumbers", "2\n1 2 3\n4 GIF89a 6\n", {1, 2, 3, 4}},
        ReadCase{"TextGluedToANumber", "1\n1 2 3x\n1\n4 5 6\n", {1, 2, 3}},
        ReadCase{"TextFirst", "Kestrova\n1\n1 2 3\n", {}},
        ReadCase{"ZeroAndNegativeHeadersHaveNoWords", "0\n-2\n1\n7 8 9\n", {7, 8, 9}},
        ReadCase{"HeaderBeyond32Bits", "4294967297\n1 2 3\n", {}},
        ReadCase{"NegativeWord", "1\n1 -2 3\n", {1}},
        ReadCase{"WordBeyond32Bits", "1\n1 4294967296 3\n", {1}},
        ReadCase{"SignedPlusWord", "1\n+1 2 3\n", {1, 2, 3}}),
    [](const testing::TestParamInfo<ReadCase>& c) { return c.param.name; });

TEST(LoadEntropyFile, WordsBecomeTheirBytesLowByteFirst) {
    TempDir dir;
    const std::string path = dir.file("order.ksve");
    writeFile(path, "1\n1 256 4278190080\n");
    RecordingNotifier notifier;
    EntropyFile file;
    ASSERT_EQ(file.loadEntropyFile(path, notifier), 12);
    EXPECT_EQ(drain(file), (Bytes{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0xFF}));
}

struct NameCase {
    std::string path;
    std::string status;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.path;
}

class LoadEntropyFileMissing : public testing::TestWithParam<NameCase> {};

TEST_P(LoadEntropyFileMissing, ReportsAndShowsTheNameWithNoBoards) {
    const auto& c = GetParam();
    TempDir dir;
    const std::string loaded = dir.file("loaded.ksve");
    writeFile(loaded, "1\n1 2 3\n");
    RecordingNotifier notifier;
    EntropyFile file;
    ASSERT_EQ(file.loadEntropyFile(loaded, notifier), 12);

    EXPECT_EQ(file.loadEntropyFile(dir.path().string() + c.path, notifier), 0);
    EXPECT_EQ(notifier.messages,
              (std::vector<Message>{{"Failed to open entropy file", "File error"}}));
    EXPECT_EQ(file.statusText(), c.status);
    // The file loaded before is gone.
    EXPECT_FALSE(file.loaded());
    EXPECT_EQ(file.remaining(), 0);
    EXPECT_EQ(file.nextByte(), -1);
}

INSTANTIATE_TEST_SUITE_P(Names, LoadEntropyFileMissing,
                         testing::Values(NameCase{"/saved.ksve", "saved\r\n0"},
                                         NameCase{"/club.night.ksve", "club.night\r\n0"},
                                         NameCase{"/no-extension", "no-extension\r\n0"},
                                         NameCase{"/folder.d/plain", "plain\r\n0"},
                                         NameCase{"/.ksve", "\r\n0"}));

// A pipe would hold the open until a writer came (for ever, from a script); a device could give
// bytes without end. Both are refused as a file that cannot be opened.
TEST(LoadEntropyFile, OnlyARegularFileIsRead) {
    TempDir dir;
    const std::string pipe = dir.file("pipe.ksve");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {pipe, std::string("/dev/zero")}) {
        RecordingNotifier notifier;
        EntropyFile file;
        EXPECT_EQ(file.loadEntropyFile(path, notifier), 0) << path;
        EXPECT_EQ(notifier.messages,
                  (std::vector<Message>{{"Failed to open entropy file", "File error"}}))
            << path;
    }
}

TEST(LoadEntropyFile, NewFileReplacesTheOldOneFromItsStart) {
    TempDir dir;
    writeFile(dir.file("a.ksve"), "2\n1 2 3\n4 5 6\n");
    writeFile(dir.file("b.ksve"), "1\n7 8 9\n");
    RecordingNotifier notifier;
    EntropyFile file;
    file.loadEntropyFile(dir.file("a.ksve"), notifier);
    for (int i = 0; i < 5; ++i)
        file.nextByte();
    EXPECT_EQ(file.loadEntropyFile(dir.file("b.ksve"), notifier), 12);
    EXPECT_EQ(file.statusText(), "b\r\n1");
    EXPECT_EQ(drain(file), wordBytes({7, 8, 9}));
}

class EntropyFileStep : public testing::Test {
  protected:
    void load(const Bytes& bytes) {
        EntropyPool source;
        fill(source, static_cast<int>(bytes.size() / 12), bytes);
        ASSERT_TRUE(test::told(saveEntropyFile(dir.file("step.ksve"), source), notifier));
        file.setStatusObserver([this](const std::string& text) { statuses.push_back(text); });
        ASSERT_EQ(file.loadEntropyFile(dir.file("step.ksve"), notifier),
                  static_cast<int>(bytes.size()));
    }

    TempDir dir;
    RecordingNotifier notifier;
    EntropyFile file;
    EntropyPool pool;
    std::vector<std::string> statuses;
};

TEST_F(EntropyFileStep, StopsWhenThePoolIsFullAndGoesOnFromThereNextTime) {
    load(run(36, 11));
    pool.setWanted(1);
    file.getEntropyStep(pool);
    EXPECT_EQ(poolBytes(pool), run(12, 11));
    EXPECT_EQ(file.remaining(), 24);
    EXPECT_TRUE(file.loaded());
    EXPECT_EQ(file.statusText(), "step\r\n2");

    pool.setWanted(2);
    file.getEntropyStep(pool);
    EXPECT_EQ(poolBytes(pool), run(24, 11));
    EXPECT_EQ(file.statusText(), "step\r\n1");
    EXPECT_EQ(statuses, (std::vector<std::string>{"step\r\n3", "step\r\n2", "step\r\n1"}));
}

TEST_F(EntropyFileStep, RunningDryLeavesThePoolShortAndTheSourceUnloaded) {
    load(run(24, 4));
    pool.setWanted(3);
    file.getEntropyStep(pool);
    EXPECT_EQ(poolBytes(pool), run(24, 4));
    EXPECT_FALSE(pool.full());
    EXPECT_FALSE(file.loaded());
    EXPECT_EQ(file.statusText(), "step\r\n0");
    EXPECT_EQ(file.nextByte(), -1);
}

TEST_F(EntropyFileStep, FullPoolTakesNothing) {
    load(run(24, 4));
    fill(pool, 1, run(12, 99));
    file.getEntropyStep(pool);
    EXPECT_EQ(poolBytes(pool), run(12, 99));
    EXPECT_EQ(file.remaining(), 24);
    EXPECT_EQ(file.statusText(), "step\r\n2");
}

TEST_F(EntropyFileStep, BytesShortOfABoardKeepTheSourceLoaded) {
    writeFile(dir.file("step.ksve"), "2\n1 2 3\n4 5\n"); // 20 bytes
    file.setStatusObserver([this](const std::string& text) { statuses.push_back(text); });
    ASSERT_EQ(file.loadEntropyFile(dir.file("step.ksve"), notifier), 20);
    EXPECT_EQ(file.statusText(), "step\r\n1");
    pool.setWanted(1);
    file.getEntropyStep(pool);
    EXPECT_EQ(poolBytes(pool), wordBytes({1, 2, 3}));
    EXPECT_EQ(file.remaining(), 8);
    EXPECT_TRUE(file.loaded());
    EXPECT_EQ(file.statusText(), "step\r\n0");
}

TEST_F(EntropyFileStep, UnloadEmptiesTheStatusAndDropsTheBytes) {
    load(run(24, 4));
    file.unload();
    EXPECT_FALSE(file.loaded());
    EXPECT_EQ(file.remaining(), 0);
    EXPECT_EQ(file.nextByte(), -1);
    EXPECT_EQ(file.statusText(), "");
    EXPECT_EQ(statuses.back(), "");
}

// Save entropy against a file-size limit, the small form of a full disk: the file holds its
// earlier blocks and the new one, or stays exactly as it was; never a block cut short.
TEST(SaveEntropyFile, UnderASizeLimitTheFileIsTheEarlierOneOrTheWholeNewOne) {
    EntropyPool first;
    fill(first, 2, run(24, 1));
    EntropyPool second;
    fill(second, 3, run(36, 50));
    std::string before, after;
    {
        TempDir dir;
        RecordingNotifier notifier;
        ASSERT_TRUE(test::told(saveEntropyFile(dir.file("e.ksve"), first), notifier));
        before = readFile(dir.file("e.ksve"));
        ASSERT_TRUE(test::told(saveEntropyFile(dir.file("e.ksve"), second), notifier));
        after = readFile(dir.file("e.ksve"));
    }
    for (const size_t limit : {size_t{0}, before.size(), after.size() - 1, after.size()}) {
        SCOPED_TRACE(limit);
        TempDir dir;
        const std::string path = dir.file("e.ksve");
        writeFile(path, before);
        RecordingNotifier notifier;
        Outcome outcome;
        {
            test::FileSizeLimit sizeLimit(limit);
            outcome = test::told(saveEntropyFile(path, second), notifier);
        }
        const bool fits = after.size() <= limit;
        EXPECT_EQ(outcome.ok(), fits);
        EXPECT_EQ(readFile(path), fits ? after : before);
        EXPECT_EQ(notifier.messages,
                  (fits ? std::vector<Message>{}
                        : std::vector<Message>{
                              {"Failed to create Kestrova file\n" + path + ": File too large",
                               "File error"}}));
        // No temporary file is left beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

// A file whose last block an older program cut inside a number: the next block starts on a line
// of its own instead of gluing its header onto that number.
TEST(SaveEntropyFile, NextBlockStartsOnItsOwnLineAfterACutFile) {
    TempDir dir;
    const std::string path = dir.file("cut.ksve");
    writeFile(path, "1\n  50462976  1178");
    EntropyPool pool;
    fill(pool, 1, run(12, 9));
    RecordingNotifier notifier;
    ASSERT_TRUE(test::told(saveEntropyFile(path, pool), notifier));
    const std::string text = readFile(path);
    EXPECT_EQ(text.substr(0, 21), "1\n  50462976  1178\n1\n");
}

} // namespace
} // namespace kestrova
