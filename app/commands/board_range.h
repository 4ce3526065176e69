#pragma once

namespace kestrova {

// The boards the writers take: the first board number, the number of boards, and the range
// From..To chosen inside first .. first + count - 1. The range selector shows and edits one.
class BoardRange {
  public:
    // First board 1, the range from 1 to boardCount; nothing changes for a count below 1.
    void initialise(int boardCount);
    // The number of boards became n: a To at the end of the track stays at the end, a range
    // inside the track stays where it is.
    void boardCountChanged(int n);
    // The first board number became f: a range starting at the first board moves along with it.
    void firstBoardChanged(int f);
    // Moves one end, kept on the track and from passing the other end.
    void moveFrom(int position);
    void moveTo(int position);

    int firstBoard() const { return first_; }
    int boardCount() const { return count_; }
    int fromBoard() const { return from_; }
    int toBoard() const { return to_; }
    // The ends of the track.
    int minimum() const { return first_; }
    int maximum() const { return first_ + count_ - 1; }

    bool operator==(const BoardRange&) const = default;

  private:
    int first_ = 1;
    int count_ = 32;
    int from_ = 1;
    int to_ = 32;
};

} // namespace kestrova
