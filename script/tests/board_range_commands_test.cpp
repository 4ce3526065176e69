// SetFirstBoard and SetBoardRange against a window that records what is done to it.
#include "engine/control_ids.h"
#include "recording_console.h"
#include "script/script_host.h"
#include "testsupport/recording_notifier.h"
#include "testsupport/recording_script_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kestrova {
namespace {

std::string typed(const std::string& value) {
    return "text " + std::to_string(ids::kFirstBoard) + " " + value;
}
std::string thumb(int id, int board) {
    return "command " + std::to_string(id) + " " + std::to_string(board);
}

struct Case {
    const char* chunk;
    bool verbose;
    ScriptBoardRange range; // what the window shows: first, last, from, to
    std::string console;
    std::vector<std::string> events;
    bool failed = false; // the command did not do its work
};

const Case kCases[] = {
    // The First board number box: 1 to 1001, as the window's box takes.
    {"SetFirstBoard(17)", true, {1, 32, 1, 32}, "First board set to: 17\n", {typed("17")}},
    {"SetFirstBoard(17)", false, {1, 32, 1, 32}, "", {typed("17")}},
    {"SetFirstBoard(1)", true, {17, 48, 17, 48}, "First board set to: 1\n", {typed("1")}},
    {"SetFirstBoard(1001)", true, {1, 32, 1, 32}, "First board set to: 1001\n", {typed("1001")}},
    {"SetFirstBoard(16.9)", true, {1, 32, 1, 32}, "First board set to: 16\n", {typed("16")}},
    {"SetFirstBoard(1002)",
     false,
     {1, 32, 1, 32},
     "Error: First board number must be in the range 1 to 1001\n",
     {},
     true},
    {"SetFirstBoard(0)",
     true,
     {1, 32, 1, 32},
     "Error: First board number must be in the range 1 to 1001\n",
     {},
     true},
    {"SetFirstBoard('x')",
     true,
     {1, 32, 1, 32},
     "Error: First board number must be in the range 1 to 1001\n",
     {},
     true},
    {"SetFirstBoard()",
     true,
     {1, 32, 1, 32},
     "Error: SetFirstBoard must have one argument\n",
     {},
     true},
    {"SetFirstBoard(1, 2)",
     false,
     {1, 32, 1, 32},
     "Error: SetFirstBoard must have one argument\n",
     {},
     true},

    // The range selector: both ends on the track, From not above To. The thumb toward which
    // the range moves goes first, so neither is stopped by the other on the way.
    {"SetBoardRange(5, 20)",
     true,
     {1, 32, 1, 32},
     "Boards 5 to 20 will be written\n",
     {thumb(ids::kRangeFrom, 5), thumb(ids::kRangeTo, 20)}},
    {"SetBoardRange(5, 20)",
     false,
     {1, 32, 1, 32},
     "",
     {thumb(ids::kRangeFrom, 5), thumb(ids::kRangeTo, 20)}},
    {"SetBoardRange(25, 30)",
     true,
     {1, 32, 1, 10},
     "Boards 25 to 30 will be written\n",
     {thumb(ids::kRangeTo, 30), thumb(ids::kRangeFrom, 25)}},
    {"SetBoardRange(10, 10)",
     true,
     {1, 32, 1, 10},
     "Boards 10 to 10 will be written\n",
     {thumb(ids::kRangeFrom, 10), thumb(ids::kRangeTo, 10)}},
    {"SetBoardRange(17, 48)",
     true,
     {17, 48, 20, 30},
     "Boards 17 to 48 will be written\n",
     {thumb(ids::kRangeFrom, 17), thumb(ids::kRangeTo, 48)}},
    {"SetBoardRange(5.7, 20.2)",
     true,
     {1, 32, 1, 32},
     "Boards 5 to 20 will be written\n",
     {thumb(ids::kRangeFrom, 5), thumb(ids::kRangeTo, 20)}},
    {"SetBoardRange(16, 48)",
     true,
     {17, 48, 17, 48},
     "Error: Boards must be in the range 17 to 48, from not above to\n",
     {},
     true},
    {"SetBoardRange(17, 49)",
     false,
     {17, 48, 17, 48},
     "Error: Boards must be in the range 17 to 48, from not above to\n",
     {},
     true},
    {"SetBoardRange(20, 5)",
     true,
     {1, 32, 1, 32},
     "Error: Boards must be in the range 1 to 32, from not above to\n",
     {},
     true},
    {"SetBoardRange(0, 5)",
     true,
     {1, 32, 1, 32},
     "Error: Boards must be in the range 1 to 32, from not above to\n",
     {},
     true},
    {"SetBoardRange(5)",
     true,
     {1, 32, 1, 32},
     "Error: SetBoardRange must have two arguments\n",
     {},
     true},
    {"SetBoardRange(5, 20, 30)",
     false,
     {1, 32, 1, 32},
     "Error: SetBoardRange must have two arguments\n",
     {},
     true},
};

TEST(BoardRangeCommands, EachCaseWritesItsLinesAndMovesTheWindowsControls) {
    test::RecordingNotifier notifier;
    test::RecordingConsole console;
    test::RecordingScriptWindow window;
    ScriptHost host(KESTROVA_LUA_LIBRARY_PATH, notifier);
    ASSERT_TRUE(host.usable());
    host.attachWindow(console, window);
    for (const Case& c : kCases) {
        const std::string label = std::string(c.chunk) + (c.verbose ? " (verbose)" : "");
        window = test::RecordingScriptWindow();
        window.range = c.range;
        host.verbose = c.verbose;
        console.text.clear();
        const int failuresBefore = host.commandFailures();
        EXPECT_TRUE(host.runChunk(c.chunk)) << label << console.text;
        EXPECT_EQ(console.text, c.console) << label;
        EXPECT_EQ(window.events, c.events) << label;
        EXPECT_EQ(host.commandFailures() > failuresBefore, c.failed) << label;
    }
}

} // namespace
} // namespace kestrova
