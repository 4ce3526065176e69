#include "entropy_pool.h"

#include "deal_set.h"
#include "health_check.h"
#include "notifier.h"
#include "text_observer.h"

#include <algorithm>
#include <cstdio>

namespace kestrova {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 16;
}

} // namespace

void EntropyPool::setWanted(int boards) {
    wantedBoards_ = boards;
    wantedBytes_ = boards * kBytesPerBoard;
}

void EntropyPool::addByte(int value) {
    // The storage holds 99 boards; a wanted size beyond it is never set, but the bound stays here.
    if (count_ >= wantedBytes_ || count_ >= kPoolBytes)
        return;
    bytes_[static_cast<size_t>(count_++)] = static_cast<uint8_t>(value);
    if (healthMonitor_ && !movingLeftover_)
        healthMonitor_->add(static_cast<uint8_t>(value));
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char text[4] = {kDigits[(value >> 4) & 0xF], kDigits[value & 0xF], 0, 0};
    if (count_ % 60 == 0) {
        text[2] = '\r';
        text[3] = '\n';
    } else if (count_ % 12 == 0) {
        text[2] = ' ';
    }
    const std::string_view appended(text, text[3] ? 4 : text[2] ? 3 : 2);
    boxText_ += appended;
    if (observer_)
        observer_->boxAppended(appended);
    setLabel(std::to_string(count_ / kBytesPerBoard) + " deals");
}

void EntropyPool::addHexPair(char high, char low) {
    addByte((16 * hexValue(high) + hexValue(low)) % 256);
}

void EntropyPool::clear() {
    count_ = 0;
    if (healthMonitor_)
        healthMonitor_->restart();
    boxText_.clear();
    if (observer_)
        observer_->boxCleared();
    setLabel("None generated");
}

void EntropyPool::consume(int boards) {
    const int used = boards * kBytesPerBoard;
    const int left = std::max(0, count_ - used);
    if (left == 0)
        setLabel("None generated");
    boxText_.clear();
    if (observer_)
        observer_->boxCleared();
    const int oldCount = count_;
    count_ = 0;
    movingLeftover_ = true;
    for (int i = used; i < oldCount; ++i)
        addByte(bytes_[static_cast<size_t>(i)]);
    movingLeftover_ = false;
}

void EntropyPool::setLabel(std::string text) {
    labelText_ = std::move(text);
    if (observer_)
        observer_->labelChanged(labelText_);
}

uint32_t poolWord(const uint8_t* b) {
    return b[0] | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

std::string poolWordsLine(const uint8_t* group) {
    char line[40];
    std::snprintf(line, sizeof line, "%10u%11u%11u\n", poolWord(group), poolWord(group + 4),
                  poolWord(group + 8));
    return line;
}

bool getEntropy(DealSet& deals, EntropyPool& pool, int boardsSetting,
                const std::function<void(EntropyPool&)>& sourceStep, Notifier& notifier) {
    deals.setTarget(boardsSetting);
    int wanted = deals.target() - deals.count();
    if (wanted > kMaxBoards) {
        notifier.message("Too many deals", "");
        wanted = kMaxBoards;
    }
    pool.setWanted(wanted);
    HealthMonitor* monitor = pool.healthMonitor();
    if (monitor)
        monitor->beginCheck();
    const int countBefore = pool.count();
    sourceStep(pool);
    if (monitor)
        monitor->checkGroups(pool.bytes(), pool.count(), countBefore, deals.log());
    return pool.count() >= pool.wantedBytes();
}

void fillFromStream(EntropyPool& pool, ByteSource& source) {
    while (pool.count() < pool.wantedBytes()) {
        const int b = source.nextByte();
        if (b < 0)
            break;
        pool.addByte(b);
    }
}

} // namespace kestrova
