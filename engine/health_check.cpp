#include "engine/health_check.h"

#include <algorithm>
#include <cstdio>

namespace kestrova {
namespace {

std::string hexByte(int value) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

} // namespace

void HealthMonitor::setSourceName(std::string name) {
    if (name != sourceName_)
        restart();
    sourceName_ = std::move(name);
}

void HealthMonitor::beginCheck() {
    result_ = HealthResult{};
    result_.checked = true;
    result_.enabled = enabled_;
    result_.source = sourceName_;
}

void HealthMonitor::restart() {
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
        fail(HealthTest::RepetitionCount, byte, run_);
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
    if (windowCount_ >= kProportionCutoff)
        fail(HealthTest::AdaptiveProportion, windowFirst_, windowCount_);
}

void HealthMonitor::fail(HealthTest test, int value, int seen) {
    result_.failed = test;
    result_.value = value;
    result_.seen = seen;
    result_.atByte = result_.bytes;
    // The failure is told; what follows is tested as a new stream, not against these bytes.
    restart();
}

void HealthMonitor::checkGroups(const uint8_t* pool, int count, int countBefore,
                                const std::string& dealLog) {
    if (!result_.checked)
        beginCheck();
    if (!enabled_ || !result_.passed())
        return;
    const int groups = count / kBytesPerBoard;
    // Each dealing record holds one line of words per board, so a board's line found whole in
    // the records is a board already dealt from the same bytes.
    std::string records(1, '\n');
    records += dealLog;
    for (int g = countBefore / kBytesPerBoard; g < groups; ++g) {
        const uint8_t* group = pool + g * kBytesPerBoard;
        for (int h = 0; h < g; ++h) {
            if (std::equal(group, group + kBytesPerBoard, pool + h * kBytesPerBoard)) {
                fail(HealthTest::RepeatedGroup, g + 1, h + 1);
                return;
            }
        }
        std::string line(1, '\n');
        line += poolWordsLine(group);
        if (records.find(line) != std::string::npos) {
            fail(HealthTest::RepeatedGroup, g + 1, 0);
            return;
        }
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
    case HealthTest::RepeatedGroup:
        return "repeated board test: the 12 bytes of board " + std::to_string(r.value) +
               " in the pool are those of " +
               (r.seen > 0 ? "board " + std::to_string(r.seen) + " in the pool"
                           : "a board already dealt");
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
