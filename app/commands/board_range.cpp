#include "app/commands/board_range.h"

#include <algorithm>

namespace kestrova {

void BoardRange::initialise(int boardCount) {
    if (boardCount < 1)
        return;
    first_ = 1;
    count_ = boardCount;
    from_ = 1;
    to_ = boardCount;
}

void BoardRange::boardCountChanged(int n) {
    if (n < 1)
        return;
    const int newEnd = first_ + n - 1;
    if (from_ > newEnd)
        from_ = newEnd;
    if (to_ == maximum() || to_ > newEnd)
        to_ = newEnd;
    count_ = n;
}

void BoardRange::firstBoardChanged(int f) {
    if (f < 1)
        return;
    if (from_ == first_ || from_ < f) {
        to_ += f - from_;
        from_ = f;
    }
    const int newEnd = f + count_ - 1;
    if (to_ > newEnd)
        to_ = newEnd;
    if (from_ > to_)
        from_ = to_;
    first_ = f;
}

void BoardRange::moveFrom(int position) {
    from_ = std::min(std::clamp(position, minimum(), maximum()), to_);
}

void BoardRange::moveTo(int position) {
    to_ = std::max(std::clamp(position, minimum(), maximum()), from_);
}

} // namespace kestrova
