// The continuous health tests on the bytes each Get Entropy adds to the pool: the repetition
// count test and the adaptive proportion test, with cut-offs for a false alarm once in 2^20
// samples at the entropy we claim for a pool byte.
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

enum class HealthTest { None, RepetitionCount, AdaptiveProportion };

// The outcome of the last check: what failed and what was seen, or a pass.
struct HealthResult {
    bool checked = false; // a check has run since the monitor was made
    bool enabled = true;  // the setting HealthChecks was on for it
    HealthTest failed = HealthTest::None;
    int value = 0;     // the byte that repeated or recurred
    int seen = 0;      // how many times in a row (repetition) or in the window (proportion)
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
    void setSourceName(std::string name) { sourceName_ = std::move(name); }

    // Starts the check of one Get Entropy: both tests begin afresh.
    void beginCheck();
    // One byte a source added to the pool.
    void add(uint8_t byte);

    const HealthResult& lastResult() const { return result_; }
    // "The entropy from Camera failed a health test (...). Deal anyway?", or empty after a pass.
    std::string promptText() const;
    // What the entropy box's tooltip says about the last check.
    std::string summaryText() const;
    // "repetition count test: the byte 41 came 4 times in a row (cut-off 4)"
    std::string failureText() const;

  private:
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
