#pragma once

#include "board_par.h"
#include "deal.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrova {

class Notifier;
class TextObserver;

constexpr int kMaxBoards = 99;
// The highest number the first board of a set may carry (the First board number box's limit).
constexpr int kMaxFirstBoard = 1001;

// The boards of the running program, their trick tables and how they came to be.
class DealSet {
  public:
    explicit DealSet(Notifier& notifier);

    int target() const { return target_; }
    int count() const { return count_; }
    int capacity() const { return capacity_; }

    // Slot k, 0 <= k < count.
    const Deal& deal(int k) const {
        assert(k >= 0 && k < count_);
        return deals_[static_cast<size_t>(k)];
    }
    DealIndex index(int k) const {
        assert(k >= 0 && k < count_);
        const auto i = static_cast<size_t>(k);
        return {east_[i], south_[i], west_[i]};
    }

    // Appends one board if there is room; always clears ddValid.
    void addDeal(const DealIndex& index);

    // The one entry point for both: n >= 1 sets the target, n == 0 clears the set.
    void setTarget(int n);
    void clear() { setTarget(0); }

    // Trick tables by slot. A board keeps its table once analysed; ddValid says that every board
    // of the set has one and nothing was added since the last analysis.
    bool ddValid() const { return ddValid_; }
    bool hasTrickTable(int k) const {
        return k >= 0 && k < count_ && solved_[static_cast<size_t>(k)];
    }
    const DdTable& trickTable(int k) const {
        assert(hasTrickTable(k));
        return tables_[static_cast<size_t>(k)];
    }
    void setTrickTable(int k, const DdTable& table);
    // The par of a board for each vulnerability, kept beside its table.
    const BoardPar& boardPar(int k) const {
        assert(hasTrickTable(k));
        return pars_[static_cast<size_t>(k)];
    }
    void setBoardPar(int k, const BoardPar& par) {
        assert(k >= 0 && k < count_);
        pars_[static_cast<size_t>(k)] = par;
    }
    // After an analysis: ddValid holds when every board has its table.
    void markAnalysed();

    // How many boards the deal store file holds; 0 until the set is saved.
    int savedCount() const { return savedCount_; }
    void markSaved() { savedCount_ = target_; }

    // The deal maker's generator after the last dealing.
    uint64_t generatorState() const { return generatorState_; }
    void setGeneratorState(uint64_t state) { generatorState_ = state; }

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
    std::array<DdTable, kMaxBoards> tables_{};
    std::array<BoardPar, kMaxBoards> pars_{};
    std::array<bool, kMaxBoards> solved_{};
    bool ddValid_ = false;
    int savedCount_ = 0;
    uint64_t generatorState_ = 0;
    std::string log_;
    std::string boxText_;
    std::string labelText_ = "None dealt";
};

} // namespace kestrova
