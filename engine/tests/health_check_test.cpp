#include "engine/deal_maker.h"
#include "engine/deal_set.h"
#include "engine/entropy_pool.h"
#include "engine/health_check.h"
#include "testsupport/recording_notifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace kestrova {
namespace {

// Bytes that look random and pass every test: the Mersenne Twister's output is fixed by the
// standard for a given seed, so these are the same bytes on every machine and every run.
std::vector<uint8_t> fixedBytes(size_t n, uint32_t seed = 2026) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(rng() >> 24);
    return bytes;
}

// The least k with P(Binomial(n, p) <= k) >= q, summed term by term.
int critBinom(int n, long double p, long double q) {
    long double term = std::pow(1.0L - p, n); // P(X = 0)
    long double sum = term;
    int k = 0;
    while (sum < q && k < n) {
        term *= (n - k) / static_cast<long double>(k + 1) * p / (1.0L - p);
        sum += term;
        ++k;
    }
    return k;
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
    // A false alarm once in 2^20 samples at H bits a byte: repetition 1 + ceil(20 / H),
    // proportion 1 + CRITBINOM(W, 2^-H, 1 - 2^-20) for the window of 512 non-binary samples.
    const long double alpha = std::ldexp(1.0L, -20);
    const long double p = std::ldexp(1.0L, -kClaimedBitsPerByte);
    EXPECT_EQ(kRepetitionCutoff,
              1 + static_cast<int>(std::ceil(20.0 / static_cast<double>(kClaimedBitsPerByte))));
    EXPECT_EQ(kProportionWindow, 512);
    EXPECT_EQ(kProportionCutoff, 1 + critBinom(kProportionWindow, p, 1.0L - alpha));
    // The binomial sum itself, against a case worked by hand: Binomial(4, 1/2) reaches 15/16 at 3.
    EXPECT_EQ(critBinom(4, 0.5L, 15.0L / 16), 3);
    EXPECT_EQ(critBinom(4, 0.5L, 11.0L / 16), 2);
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
        {"random-looking fixed bytes", fixedBytes(1188 * 8), true, HealthTest::None, 0, 0, 0},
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

    ListSource source(fixedBytes(40));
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

namespace kestrova {
namespace {

struct FixedReadings : SeedReadings {
    std::optional<uint64_t> counter() override { return 1000; }
    std::optional<uint64_t> freeMemory() override { return 1 << 30; }
};

// One run of the program: Get Entropy for `boards` boards from `source`, then Make Deals, until
// the set holds `total` boards or a check fails; returns the result that failed, if any.
struct PoolRun {
    test::RecordingNotifier notifier;
    DealSet deals{notifier};
    EntropyPool pool;
    HealthMonitor monitor;
    PoolRun() {
        pool.setHealthMonitor(&monitor);
        monitor.setSourceName(".ksve file");
    }
    HealthResult dealInSteps(ListSource& source, int perStep, int total) {
        for (int dealt = 0; dealt < total; dealt += perStep) {
            getEntropy(
                deals, pool, dealt + perStep, [&](EntropyPool& p) { fillFromStream(p, source); },
                notifier);
            if (!monitor.lastResult().passed())
                return monitor.lastResult();
            FixedReadings readings;
            makeDeals(deals, pool, 1, readings, notifier);
        }
        return monitor.lastResult();
    }
};

std::vector<uint8_t> repeated(const std::vector<uint8_t>& unit, size_t times) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < times; ++i)
        bytes.insert(bytes.end(), unit.begin(), unit.end());
    return bytes;
}

// The tests run over the source's bytes as one stream, however many boards each Get Entropy
// asks for; a repeated board is caught in the pool and against the boards already dealt.
TEST(HealthCheck, ContinuousOverGetEntropyCalls) {
    const std::vector<uint8_t> biasedUnit = {0, 0, 0, 1};
    const auto group = fixedBytes(12, 7);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int perStep;
        HealthTest failed;
        int value, seen;
    };
    const Case cases[] = {
        {"biased, 8 boards at once", repeated(biasedUnit, 24), 8, HealthTest::AdaptiveProportion, 0,
         13},
        {"biased, one board at a time", repeated(biasedUnit, 24), 1, HealthTest::AdaptiveProportion,
         0, 13},
        {"one group repeated, 8 boards at once", repeated(group, 8), 8, HealthTest::RepeatedGroup,
         2, 1},
        {"one group repeated, one board at a time", repeated(group, 8), 1,
         HealthTest::RepeatedGroup, 1, 0},
        {"fixed bytes, 8 boards at once", fixedBytes(96), 8, HealthTest::None, 0, 0},
        {"fixed bytes, one board at a time", fixedBytes(96), 1, HealthTest::None, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PoolRun run;
        ListSource source(c.bytes);
        const auto r = run.dealInSteps(source, c.perStep, 8);
        EXPECT_EQ(r.failed, c.failed);
        if (!r.passed()) {
            EXPECT_EQ(r.value, c.value);
            EXPECT_EQ(r.seen, c.seen);
        } else {
            EXPECT_EQ(run.deals.count(), 8);
        }
    }
}

// A repetition begun at the end of one Get Entropy is finished in the next; clearing the pool
// or changing the source starts the stream afresh.
TEST(HealthCheck, StateLivesUntilPoolClearedOrSourceChanged) {
    const auto head = fixedBytes(10, 11);
    ASSERT_NE(head.back(), 0x55);
    std::vector<uint8_t> firstCall = head;
    firstCall.insert(firstCall.end(), {0x55, 0x55}); // board 1 ends with two of a kind
    std::vector<uint8_t> secondCall = {0x55, 0x55};  // two more start board 2
    const auto tail = fixedBytes(10, 12);
    secondCall.insert(secondCall.end(), tail.begin(), tail.end());

    struct Case {
        const char* name;
        std::function<void(PoolRun&)> between;
        HealthTest failed;
    };
    const Case cases[] = {
        {"nothing between", [](PoolRun&) {}, HealthTest::RepetitionCount},
        {"pool cleared", [](PoolRun& run) { run.pool.clear(); }, HealthTest::None},
        {"same source named again", [](PoolRun& run) { run.monitor.setSourceName(".ksve file"); },
         HealthTest::RepetitionCount},
        {"other source", [](PoolRun& run) { run.monitor.setSourceName("Sound file"); },
         HealthTest::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PoolRun run;
        ListSource one(firstCall), two(secondCall);
        getEntropy(
            run.deals, run.pool, 1, [&](EntropyPool& p) { fillFromStream(p, one); }, run.notifier);
        ASSERT_TRUE(run.monitor.lastResult().passed());
        c.between(run);
        getEntropy(
            run.deals, run.pool, 2, [&](EntropyPool& p) { fillFromStream(p, two); }, run.notifier);
        EXPECT_EQ(run.monitor.lastResult().failed, c.failed);
        if (c.failed == HealthTest::RepetitionCount) {
            EXPECT_EQ(run.monitor.lastResult().atByte, 2u); // the fourth 55 is the call's second
        }
    }
}

TEST(HealthCheck, RepeatedBoardTexts) {
    PoolRun run;
    ListSource source(repeated(fixedBytes(12, 3), 3));
    getEntropy(
        run.deals, run.pool, 3, [&](EntropyPool& p) { fillFromStream(p, source); }, run.notifier);
    EXPECT_EQ(run.monitor.failureText(),
              "repeated board test: the 12 bytes of board 2 in the pool are those of board 1 in "
              "the pool");
    EXPECT_EQ(run.monitor.promptText(),
              "The entropy from .ksve file failed a health test (repeated board test: the 12 "
              "bytes of board 2 in the pool are those of board 1 in the pool). Deal anyway?");
}

} // namespace
} // namespace kestrova
