/*
 * Drives a BoardRange through sequences of edits and compares its first board, board count and two
 * range ends with expected values. Each table row is a list of closures applied in order to a
 * fresh range of 32 boards, after which the four values are read back into an Ends and checked
 * under the row's name. A second test covers initialise itself, on a range that was edited
 * beforehand.
 */
#include "app/commands/board_range.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kestrova {
namespace {

// The table fills this by position, so the field order matters. The ends are board numbers, not
// offsets: {101, 32, 101, 108} is a track of boards 101 to 132 with the range on its first eight.
struct Ends {
    int first, count, from, to;
};

Ends endsOf(const BoardRange& r) {
    return {r.firstBoard(), r.boardCount(), r.fromBoard(), r.toBoard()};
}

struct Case {
    const char* name;
    std::vector<std::function<void(BoardRange&)>> steps; // after initialise(32)
    Ends want;
};

auto count(int n) {
    return [n](BoardRange& r) { r.boardCountChanged(n); };
}
auto first(int f) {
    return [f](BoardRange& r) { r.firstBoardChanged(f); };
}
auto from(int p) {
    return [p](BoardRange& r) { r.moveFrom(p); };
}
auto to(int p) {
    return [p](BoardRange& r) { r.moveTo(p); };
}

TEST(BoardRange, FollowsTheBoxesAndKeepsItsEndsInOrder) {
    // The last board is first + count - 1. With 32 boards from 20 the track ends at 51; lowering
    // the first board to 10 ends it at 41, so a range of 40 to 51 keeps its From and has its To
    // cut to 41.
    const std::vector<Case> cases = {
        {"the whole set at the start", {}, {1, 32, 1, 32}},
        {"a To at the end follows a larger count", {count(40)}, {1, 40, 1, 40}},
        {"a To inside the track stays put", {to(20), count(40)}, {1, 40, 1, 20}},
        {"a smaller count pulls both ends in", {from(30), to(31), count(10)}, {1, 10, 10, 10}},
        {"a count below 1 changes nothing", {to(20), count(0)}, {1, 32, 1, 20}},
        {"a range from the first board moves along with it",
         {to(8), first(101)},
         {101, 32, 101, 108}},
        {"a range inside stays when the first board rises below it",
         {from(10), to(20), first(5)},
         {5, 32, 10, 20}},
        {"a range below a risen first board moves up with it",
         {from(10), to(32), first(20)},
         {20, 32, 20, 42}},
        {"a lowered first board cuts a range past the new end",
         {first(20), from(40), to(51), first(10)},
         {10, 32, 40, 41}},
        {"a lowered first board brings a range wholly past the end to the last board",
         {first(20), from(50), to(51), first(10)},
         {10, 32, 41, 41}},
        {"a first board lowered under the range leaves it",
         {from(10), to(20), first(1)},
         {1, 32, 10, 20}},
        {"From cannot pass To, nor leave the track", {to(12), from(50)}, {1, 32, 12, 12}},
        {"To cannot pass From, nor leave the track", {from(12), to(0)}, {1, 32, 12, 12}},
        {"the ends clamp to the track", {from(-5), to(99)}, {1, 32, 1, 32}},
        {"a first board below 1 changes nothing", {first(0)}, {1, 32, 1, 32}},
    };
    for (const Case& c : cases) {
        BoardRange r;
        r.initialise(32);
        for (const auto& step : c.steps)
            step(r);
        const Ends got = endsOf(r);
        EXPECT_EQ(got.first, c.want.first) << c.name;
        EXPECT_EQ(got.count, c.want.count) << c.name;
        EXPECT_EQ(got.from, c.want.from) << c.name;
        EXPECT_EQ(got.to, c.want.to) << c.name;
        // The track's limits must agree with the first board and count after any edit, not only
        // after initialise.
        EXPECT_EQ(r.minimum(), got.first) << c.name;
        EXPECT_EQ(r.maximum(), got.first + got.count - 1) << c.name;
    }
}

TEST(BoardRange, InitialiseStartsOverAndIgnoresAnEmptyCount) {
    BoardRange r;
    r.firstBoardChanged(50);
    r.moveTo(60);
    r.initialise(0);
    EXPECT_EQ(r.firstBoard(), 50);
    r.initialise(12);
    // Comparing with a range that was never edited shows that nothing of the earlier 50 and 60
    // survives a valid initialise.
    EXPECT_EQ(r, [] {
        BoardRange fresh;
        fresh.initialise(12);
        return fresh;
    }());
    EXPECT_EQ(r.fromBoard(), 1);
    EXPECT_EQ(r.toBoard(), 12);
}

} // namespace
} // namespace kestrova
