#include "engine/deal_set.h"
#include "engine/entropy_pool.h"
#include "engine/health_check.h"
#include "testsupport/recording_notifier.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <vector>

namespace kestrova {
namespace {

std::vector<uint8_t> urandom(size_t n) {
    std::vector<uint8_t> bytes(n);
    std::ifstream in("/dev/urandom", std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(n));
    EXPECT_EQ(static_cast<size_t>(in.gcount()), n);
    return bytes;
}

// One byte value at 40 %, placed so that it never repeats: only the proportion can catch it.
std::vector<uint8_t> fortyPercentWithoutRuns(size_t n, uint8_t value) {
    std::mt19937 rng(5);
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < n; ++i) {
        if (i % 5 == 0 || i % 5 == 2) {
            bytes.push_back(value);
            continue;
        }
        uint8_t other;
        do
            other = static_cast<uint8_t>(rng());
        while (other == value || (!bytes.empty() && other == bytes.back()));
        bytes.push_back(other);
    }
    return bytes;
}

HealthResult check(const std::vector<uint8_t>& bytes, bool enabled = true) {
    HealthMonitor monitor;
    monitor.setEnabled(enabled);
    monitor.setSourceName("Camera");
    monitor.beginCheck();
    for (uint8_t b : bytes)
        monitor.add(b);
    return monitor.lastResult();
}

TEST(HealthCheck, CutoffsForTheClaimedEntropy) {
    // 1 + ceil(20 / H) with H = 8; the binomial value is worked in the header.
    EXPECT_EQ(kRepetitionCutoff, 1 + (20 + kClaimedBitsPerByte - 1) / kClaimedBitsPerByte);
    EXPECT_EQ(kProportionWindow, 512);
    EXPECT_EQ(kProportionCutoff, 13);
}

TEST(HealthCheck, StreamsAgainstBothTests) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool enabled;
        HealthTest failed;
        int value, seen;
        size_t atByte;
    };
    std::vector<uint8_t> threeRuns;
    for (int i = 0; i < 1188; ++i)
        threeRuns.push_back(static_cast<uint8_t>((i / 3) * 7)); // runs of 3 pass, 4 would not
    const auto forty = fortyPercentWithoutRuns(4096, 0xA5);
    // The 13th 0xA5 of the first window: the value sits at positions 0, 2, 5, 7, ... .
    const Case cases[] = {
        {"identical bytes", std::vector<uint8_t>(1188, 0x41), true, HealthTest::RepetitionCount,
         0x41, 4, 4},
        {"runs of three", threeRuns, true, HealthTest::None, 0, 0, 0},
        {"one value at 40 %", forty, true, HealthTest::AdaptiveProportion, 0xA5, 13, 31},
        {"random bytes", urandom(1188 * 8), true, HealthTest::None, 0, 0, 0},
        {"identical bytes, checks off", std::vector<uint8_t>(1188, 0x41), false, HealthTest::None,
         0, 0, 0},
        {"one value at 40 %, checks off", forty, false, HealthTest::None, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = check(c.bytes, c.enabled);
        EXPECT_EQ(r.failed, c.failed);
        EXPECT_EQ(r.passed(), c.failed == HealthTest::None);
        if (!r.passed()) {
            EXPECT_EQ(r.value, c.value);
            EXPECT_EQ(r.seen, c.seen);
            EXPECT_EQ(r.atByte, c.atByte);
        } else if (c.enabled) {
            EXPECT_EQ(r.bytes, c.bytes.size());
        }
    }
}

TEST(HealthCheck, ProportionCountsEachWindowAfresh) {
    // Twelve of one value per window passes; the count must not run on into the next window.
    std::vector<uint8_t> bytes;
    for (int window = 0; window < 4; ++window) {
        for (int i = 0; i < kProportionWindow; ++i)
            bytes.push_back(static_cast<uint8_t>(i % 43 == 0 && i < 12 * 43 ? 0 : 1 + i % 200));
    }
    EXPECT_TRUE(check(bytes).passed());
}

TEST(HealthCheck, Texts) {
    HealthMonitor monitor;
    EXPECT_EQ(monitor.summaryText(), "Health tests: no entropy checked yet");
    EXPECT_EQ(monitor.promptText(), "");

    monitor.setSourceName("Microphone");
    monitor.beginCheck();
    for (int i = 0; i < 24; ++i)
        monitor.add(static_cast<uint8_t>(i));
    EXPECT_EQ(monitor.promptText(), "");
    EXPECT_EQ(monitor.summaryText(),
              "Health tests passed on 24 bytes from Microphone (repetition count cut-off 4, "
              "adaptive proportion cut-off 13 in 512, at 8 bits per byte)");

    monitor.beginCheck();
    for (int i = 0; i < 5; ++i)
        monitor.add(0);
    EXPECT_EQ(monitor.promptText(),
              "The entropy from Microphone failed a health test (repetition count test: the byte "
              "00 came 4 times in a row (cut-off 4)). Deal anyway?");
    EXPECT_EQ(monitor.summaryText(),
              "Health test failed on the entropy from Microphone at byte 4: repetition count "
              "test: the byte 00 came 4 times in a row (cut-off 4)");

    monitor.setEnabled(false);
    monitor.beginCheck();
    monitor.add(0);
    EXPECT_EQ(monitor.summaryText(),
              "Health tests are off: the last entropy from Microphone was not checked");
    EXPECT_EQ(entropySourceName(EntropySourceKind::RadioNoise, "RANDOM.ORG"), "RANDOM.ORG");
    EXPECT_EQ(entropySourceName(EntropySourceKind::EntropyFile, "x"), ".ksve file");
}

class ListSource : public ByteSource {
  public:
    explicit ListSource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    int nextByte() override { return at_ < bytes_.size() ? bytes_[at_++] : -1; }

  private:
    std::vector<uint8_t> bytes_;
    size_t at_ = 0;
};

// The pool hands the monitor each byte a Get Entropy adds, and only those.
TEST(HealthCheck, PoolPassesEachAddedByteOnce) {
    test::RecordingNotifier notifier;
    DealSet deals(notifier);
    EntropyPool pool;
    HealthMonitor monitor;
    pool.setHealthMonitor(&monitor);
    monitor.setSourceName(".ksve file");

    ListSource source(urandom(40));
    EXPECT_TRUE(getEntropy(
        deals, pool, 3, [&](EntropyPool& p) { fillFromStream(p, source); }, notifier));
    EXPECT_EQ(monitor.lastResult().bytes, 36u);

    // The leftover moved to the front by a dealing is not checked again; the next Get Entropy
    // checks only what it adds.
    pool.consume(2);
    EXPECT_EQ(pool.count(), 12);
    ListSource zeros(std::vector<uint8_t>(30, 0));
    getEntropy(
        deals, pool, 3, [&](EntropyPool& p) { fillFromStream(p, zeros); }, notifier);
    EXPECT_EQ(pool.count(), 36);
    EXPECT_EQ(monitor.lastResult().failed, HealthTest::RepetitionCount);
    EXPECT_EQ(monitor.lastResult().atByte, 4u);
    EXPECT_EQ(monitor.lastResult().source, ".ksve file");

    // Bytes a full pool drops are not the pool's and are not checked.
    getEntropy(
        deals, pool, 3, [&](EntropyPool& p) { p.addByte(7); }, notifier);
    EXPECT_EQ(monitor.lastResult().bytes, 0u);
    EXPECT_TRUE(monitor.lastResult().passed());

    // The pool's texts are the same with or without a monitor.
    EntropyPool plain;
    plain.setWanted(3);
    EntropyPool watched;
    HealthMonitor other;
    watched.setHealthMonitor(&other);
    watched.setWanted(3);
    for (int b : {0, 0, 0, 0, 0, 1, 2}) {
        plain.addByte(b);
        watched.addByte(b);
    }
    EXPECT_EQ(watched.boxText(), plain.boxText());
    EXPECT_EQ(watched.labelText(), plain.labelText());
}

} // namespace
} // namespace kestrova
