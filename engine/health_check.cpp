#include "engine/health_check.h"

#include <cstdio>

namespace kestrova {
namespace {

std::string hexByte(int value) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

} // namespace

void HealthMonitor::beginCheck() {
    result_ = HealthResult{};
    result_.checked = true;
    result_.enabled = enabled_;
    result_.source = sourceName_;
    last_ = -1;
    run_ = 0;
    windowFirst_ = -1;
    windowTaken_ = 0;
    windowCount_ = 0;
}

void HealthMonitor::add(uint8_t byte) {
    if (!result_.checked)
        beginCheck();
    if (!enabled_ || !result_.passed())
        return;
    ++result_.bytes;

    run_ = byte == last_ ? run_ + 1 : 1;
    last_ = byte;
    if (run_ >= kRepetitionCutoff) {
        result_.failed = HealthTest::RepetitionCount;
        result_.value = byte;
        result_.seen = run_;
        result_.atByte = result_.bytes;
        return;
    }

    // A window counts how often its first byte recurs; a short last window can still fail,
    // only less readily than a whole one.
    if (windowTaken_ == 0) {
        windowFirst_ = byte;
        windowCount_ = 1;
    } else if (byte == windowFirst_) {
        ++windowCount_;
    }
    if (++windowTaken_ == kProportionWindow)
        windowTaken_ = 0;
    if (windowCount_ >= kProportionCutoff) {
        result_.failed = HealthTest::AdaptiveProportion;
        result_.value = windowFirst_;
        result_.seen = windowCount_;
        result_.atByte = result_.bytes;
    }
}

std::string HealthMonitor::failureText() const {
    const auto& r = result_;
    switch (r.failed) {
    case HealthTest::None:
        return {};
    case HealthTest::RepetitionCount:
        return "repetition count test: the byte " + hexByte(r.value) + " came " +
               std::to_string(r.seen) + " times in a row (cut-off " +
               std::to_string(kRepetitionCutoff) + ")";
    case HealthTest::AdaptiveProportion:
        return "adaptive proportion test: the byte " + hexByte(r.value) + " came " +
               std::to_string(r.seen) + " times in a window of " +
               std::to_string(kProportionWindow) + " (cut-off " +
               std::to_string(kProportionCutoff) + ")";
    }
    return {};
}

std::string HealthMonitor::promptText() const {
    if (result_.passed())
        return {};
    const std::string source = result_.source.empty() ? "the source" : result_.source;
    return "The entropy from " + source + " failed a health test (" + failureText() +
           "). Deal anyway?";
}

std::string HealthMonitor::summaryText() const {
    const auto& r = result_;
    const std::string from = r.source.empty() ? "" : " from " + r.source;
    if (!r.checked)
        return enabled_ ? "Health tests: no entropy checked yet" : "Health tests are off";
    if (!r.enabled)
        return "Health tests are off: the last entropy" + from + " was not checked";
    if (!r.passed())
        return "Health test failed on the entropy" + from + " at byte " + std::to_string(r.atByte) +
               ": " + failureText();
    return "Health tests passed on " + std::to_string(r.bytes) + " bytes" + from +
           " (repetition count cut-off " + std::to_string(kRepetitionCutoff) +
           ", adaptive proportion cut-off " + std::to_string(kProportionCutoff) + " in " +
           std::to_string(kProportionWindow) + ", at " + std::to_string(kClaimedBitsPerByte) +
           " bits per byte)";
}

std::string entropySourceName(EntropySourceKind kind, const std::string& radioNoiseName) {
    switch (kind) {
    case EntropySourceKind::Camera:
        return "Camera";
    case EntropySourceKind::Microphone:
        return "Microphone";
    case EntropySourceKind::RadioNoise:
        return radioNoiseName;
    case EntropySourceKind::Anu:
        return "ANU";
    case EntropySourceKind::EntropyFile:
        return ".ksve file";
    case EntropySourceKind::ImageFile:
        return "Image file";
    case EntropySourceKind::SoundFile:
        return "Sound file";
    }
    return {}; // a number that is no source
}

} // namespace kestrova
