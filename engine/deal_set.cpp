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
    ddValid = false;
    if (count_ >= target_)
        return;
    if (count_ >= capacity_) {
        deals_.resize(target_);
        capacity_ = target_;
    }
    east_[count_] = index.east;
    south_[count_] = index.south;
    west_[count_] = index.west;
    ++count_;
    deals_[count_ - 1] = decodeDeal(index);
    ddSolved.resize(static_cast<std::size_t>(count_));
    ddSolved[static_cast<std::size_t>(count_ - 1)] = false;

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
    ddValid = false;
    ddSolved.clear();
    savedCount = 0;
    log_.clear();
    setLabel("None dealt");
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
