#include "deal_set.h"

#include "notifier.h"
#include "text_observer.h"

#include <cstdio>

namespace kestrova {

DealSet::DealSet(Notifier& notifier) : notifier_(notifier) {}

std::string DealSet::numberText(const DealIndex& index) {
    char text[48];
    std::snprintf(
        text, sizeof text, "%12llu%11llu%9llu", static_cast<unsigned long long>(index.east),
        static_cast<unsigned long long>(index.south), static_cast<unsigned long long>(index.west));
    return text;
}

void DealSet::addDeal(const DealIndex& index) {
    ddValid_ = false;
    if (count_ >= target_)
        return;
    if (count_ >= capacity_) {
        deals_.resize(static_cast<size_t>(target_));
        capacity_ = target_;
    }
    const auto slot = static_cast<size_t>(count_);
    east_[slot] = index.east;
    south_[slot] = index.south;
    west_[slot] = index.west;
    solved_[slot] = false;
    ++count_;
    deals_[slot] = decodeDeal(index);

    std::string text = numberText(index) + (count_ % 4 == 0 ? "\r\n" : "  ");
    boxText_ += text;
    if (observer_)
        observer_->boxAppended(text);
    setLabel(std::to_string(count_) + " deals");
}

void DealSet::setTarget(int n) {
    if (n >= 1) {
        if (n < count_) {
            notifier_.message("Attempt to delete deals", "Impossible error");
            return;
        }
        if (n < 100)
            target_ = n;
        return;
    }
    count_ = 0;
    boxText_.clear();
    if (observer_)
        observer_->boxCleared();
    ddValid_ = false;
    solved_.fill(false);
    savedCount_ = 0;
    log_.clear();
    setLabel("None dealt");
}

void DealSet::setTrickTable(int k, const DdTable& table) {
    assert(k >= 0 && k < count_);
    tables_[static_cast<size_t>(k)] = table;
    solved_[static_cast<size_t>(k)] = true;
}

void DealSet::markAnalysed() {
    ddValid_ = true;
    for (int k = 0; k < count_; ++k)
        ddValid_ = ddValid_ && solved_[static_cast<size_t>(k)];
}

void DealSet::appendImportRecord(int boards, const std::string& pathUtf8) {
    log_ += std::to_string(boards) + "\n" + pathUtf8 + "\n";
}

void DealSet::setLabel(std::string text) {
    labelText_ = std::move(text);
    if (observer_)
        observer_->labelChanged(labelText_);
}

} // namespace kestrova
