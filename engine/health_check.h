// The continuous health tests on the bytes the sources add to the pool: the repetition count
// test and the adaptive proportion test, with cut-offs for a false alarm once in 2^20 samples at
// the entropy we claim for a pool byte. Their state runs on from one Get Entropy to the next, so
// a source read one board at a time is tested as a whole; a new source or a cleared pool starts
// them afresh. Beside them, no board's 12 bytes may repeat another board's.
#pragma once

#include "engine/entropy_pool.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrova {

// A pool byte is taken as full entropy: 12 bytes deal one board of 96 bits.
constexpr int kClaimedBitsPerByte = 8;
// Repetition count: 1 + ceil(20 / H) = 1 + ceil(20 / 8) = 4 identical bytes in a row fail.
constexpr int kRepetitionCutoff = 4;
// Adaptive proportion, window W = 512 (non-binary samples): C = 1 + CRITBINOM(W, 2^-H, 1 - 2^-20),
// CRITBINOM(n, p, q) being the least k with P(Binomial(n, p) <= k) >= q. With p = 1/256:
// P(X <= 11) = 1 - 1.25e-6 < 1 - 2^-20 (= 1 - 9.54e-7), P(X <= 12) = 1 - 1.86e-7 >= it,
// so k = 12 and C = 13: the window's first byte seen 13 times among its 512 fails.
constexpr int kProportionWindow = 512;
constexpr int kProportionCutoff = 13;

enum class HealthTest { None, RepetitionCount, AdaptiveProportion, RepeatedGroup };

// The outcome of the last check: what failed and what was seen, or a pass.
struct HealthResult {
    bool checked = false; // a check has run since the monitor was made
    bool enabled = true;  // the setting HealthChecks was on for it
    HealthTest failed = HealthTest::None;
    int value = 0;     // the byte that repeated or recurred; the later board of a repeated group
    int seen = 0;      // times in a row (repetition) or in the window (proportion); the earlier
                       // board of a repeated group, 0 when it is a board already dealt
    size_t atByte = 0; // bytes of the check taken when it failed (1-based)
    size_t bytes = 0;  // bytes checked
    std::string source;
    bool passed() const { return failed == HealthTest::None; }
};

class HealthMonitor {
  public:
    // The setting HealthChecks: off, every byte passes and nothing is counted against it.
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    // The name the texts give the source; the main window sets it with the selected source.
    // Another source starts the tests afresh.
    void setSourceName(std::string name);

    // Starts the check of one Get Entropy: a new result, the tests' state running on.
    void beginCheck();
    // Both tests start afresh: the pool was cleared or the source changed.
    void restart();
    // One byte a source added to the pool.
    void add(uint8_t byte);
    // After a Get Entropy: each board's 12 bytes that the pool completed since it held
    // `countBefore` bytes must differ from every earlier board in the pool and from every board
    // in the dealing records of `dealLog`.
    void checkGroups(const uint8_t* pool, int count, int countBefore, const std::string& dealLog);

    const HealthResult& lastResult() const { return result_; }
    // "The entropy from Camera failed a health test (...). Deal anyway?", or empty after a pass.
    std::string promptText() const;
    // What the entropy box's tooltip says about the last check.
    std::string summaryText() const;
    // "repetition count test: the byte 41 came 4 times in a row (cut-off 4)"
    std::string failureText() const;

  private:
    void fail(HealthTest test, int value, int seen);

    bool enabled_ = true;
    std::string sourceName_;
    HealthResult result_;
    // Repetition count test.
    int last_ = -1;
    int run_ = 0;
    // Adaptive proportion test.
    int windowFirst_ = -1;
    int windowTaken_ = 0;
    int windowCount_ = 0;
};

// The radio text of a source, as the main window shows it; the radio-noise service goes by its
// display name.
std::string entropySourceName(EntropySourceKind kind, const std::string& radioNoiseName);

} // namespace kestrova
