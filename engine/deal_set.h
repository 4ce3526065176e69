#pragma once

#include "board_par.h"
#include "deal.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrova {

class Notifier;
class TextObserver;

constexpr int kMaxBoards = 99;

// The boards of the running program, their trick tables and how they came to be.
class DealSet {
  public:
    explicit DealSet(Notifier& notifier);

    int target() const { return target_; }
    int count() const { return count_; }
    int capacity() const { return capacity_; }

    // Slot k, 0 <= k < count.
    const Deal& deal(int k) const { return deals_[k]; }
    DealIndex index(int k) const { return {east_[k], south_[k], west_[k]}; }

    // Appends one board if there is room; always clears ddValid.
    void addDeal(const DealIndex& index);

    // The one entry point for both: n >= 1 sets the target, n == 0 clears the set.
    void setTarget(int n);
    void clear() { setTarget(0); }

    bool ddValid = false;
    std::vector<DdTable> ddTables; // one per board slot once analysed
    // Per slot, beside ddTables: whether the slot's board is solved, and its par. A board keeps
    // its table once solved, so an analysis solves only the boards without one. Storing a board
    // into a slot, and clearing, mark it unsolved.
    std::vector<bool> ddSolved;
    std::vector<BoardPar> ddPars;
    int savedCount = 0;
    uint64_t generatorState = 0;

    // Dealing and import records, each line ended by "\n".
    const std::string& log() const { return log_; }
    void appendLog(const std::string& text) { log_ += text; }
    void appendImportRecord(int boards, const std::string& pathUtf8);

    // Deal-number box and deals label texts.
    const std::string& boxText() const { return boxText_; }
    const std::string& labelText() const { return labelText_; }
    void setObserver(TextObserver* observer) { observer_ = observer; }

    // Box line of one board: East in 12, South in 11, West in 9 characters.
    static std::string numberText(const DealIndex& index);

  private:
    void setLabel(std::string text);

    Notifier& notifier_;
    TextObserver* observer_ = nullptr;
    int target_ = 1;
    int count_ = 0;
    int capacity_ = 0;
    std::array<uint64_t, kMaxBoards> east_{};
    std::array<uint64_t, kMaxBoards> south_{};
    std::array<uint64_t, kMaxBoards> west_{};
    std::vector<Deal> deals_;
    std::string log_;
    std::string boxText_;
    std::string labelText_ = "None dealt";
};

} // namespace kestrova
