#include "script/script_commands.h"

#include "engine/control_ids.h"
#include "recording_console.h"
#include "script/script_host.h"
#include "testsupport/recording_notifier.h"
#include "testsupport/recording_script_window.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>

namespace kestrova {
namespace {

using Events = std::vector<std::string>;
using Setup = std::function<void(test::RecordingScriptWindow&)>;

class CommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host = std::make_unique<ScriptHost>(KESTROVA_LUA_LIBRARY_PATH, notifier);
        ASSERT_TRUE(host->usable());
        host->attachWindow(console, window);
        std::ofstream(dir.file("club.KSVE")) << "00";
        std::filesystem::create_directory(dir.path() / "folder.ksve");
        // A pipe with no writer: opening it would wait for ever.
        ASSERT_EQ(::mkfifo(dir.file("pipe.ksve").c_str(), 0600), 0);
    }
    // Runs a chunk with the verbose flag given; "$DIR" in it stands for the test's folder.
    std::string run(std::string chunk, bool verbose) {
        for (auto at = chunk.find("$DIR"); at != std::string::npos; at = chunk.find("$DIR"))
            chunk.replace(at, 4, dir.path().string());
        host->verbose = verbose;
        console.text.clear();
        EXPECT_TRUE(host->runChunk(chunk)) << console.text;
        return console.text;
    }
    std::string expand(std::string text) const {
        for (auto at = text.find("$DIR"); at != std::string::npos; at = text.find("$DIR"))
            text.replace(at, 4, dir.path().string());
        return text;
    }

    test::TempDir dir;
    test::RecordingNotifier notifier;
    test::RecordingScriptWindow window;
    test::RecordingConsole console;
    std::unique_ptr<ScriptHost> host;
};

struct Case {
    const char* chunk;
    bool verbose;
    const char* console;
    Events events;
    Setup setup = nullptr;
    bool failed = false; // whether the command counts as not having done its work
};

// The window events of the table, as the recording window writes them, named by control.
std::string command(int id, const std::string& argument = {}) {
    return "command " + std::to_string(id) + (argument.empty() ? "" : " " + argument);
}
std::string check(int id, bool on) {
    return "check " + std::to_string(id) + (on ? " 1" : " 0");
}
std::string text(int id, const std::string& value) {
    return "text " + std::to_string(id) + " " + value;
}
struct Formats {
    bool pbn = false, dlm = false, dup = false, html = false, pdf = false, csv = false, lin = false;
};
// SetWriteFiles sets each of the format boxes, in the window's order, and clicks it.
Events formatBoxes(const Formats& f) {
    const std::pair<int, bool> boxes[] = {{ids::kPbnFormat, f.pbn}, {ids::kDlmFormat, f.dlm},
                                          {ids::kDupFormat, f.dup}, {ids::kHtmlFormat, f.html},
                                          {ids::kPdfFormat, f.pdf}, {ids::kCsvFormat, f.csv},
                                          {ids::kLinFormat, f.lin}};
    Events events;
    for (const auto& [id, on] : boxes) {
        events.push_back(check(id, on));
        events.push_back(command(id));
    }
    return events;
}

const Setup enableAll = [](test::RecordingScriptWindow& w) {
    w.enabled = {ids::kGetEntropy, ids::kClearEntropy, ids::kMakeDeals,
                 ids::kClearDeals, ids::kSaveDeals,    ids::kWriteFiles};
};
const Setup noEntropyFiles = [](test::RecordingScriptWindow& w) { w.allowEntropyFiles = false; };

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        // Site and event
        {"SetSite('Club')", true, "Site set to: Club\n", {text(ids::kSite, "Club")}},
        {"SetSite('Club')", false, "", {text(ids::kSite, "Club")}},
        {"SetSite()", false, "Error: SetSite must have one argument\n", {}, nullptr, true},
        {"SetSite('a', 'b')", true, "Error: SetSite must have one argument\n", {}, nullptr, true},
        {"SetEvent(12)", true, "Event set to: 12\n", {text(ids::kEvent, "12")}},
        {"SetEvent()", false, "Error: SetEvent must have one argument\n", {}, nullptr, true},
        // Date; the picker shows 30 June 2020
        {"SetDate(20210315)",
         true,
         "Year set to: 2021, month set to: 3, day set to: 15\n",
         {"date 2021-3-15"}},
        {"SetDate(2021, 13, 5)",
         true,
         "Year set to: 2021, month set to: 6, day set to: 5\n",
         {"date 2021-6-5"}},
        {"SetDate(0, 0, 0)",
         true,
         "Year set to: 2020, month set to: 6, day set to: 30\n",
         {"date 2020-6-30"}},
        {"SetDate(2021.9, 2.5, 3.99)",
         true,
         "Year set to: 2021, month set to: 2, day set to: 3\n",
         {"date 2021-2-3"}},
        {"SetDate(-20210315)",
         true,
         "Year set to: 2020, month set to: 6, day set to: 30\n",
         {"date 2020-6-30"}},
        {"SetDate(2021, 4, 31)",
         true,
         "Year set to: 2021, month set to: 4, day set to: 31\n",
         {"date 2021-4-31"}},
        {"SetDate(20210315)", false, "", {"date 2021-3-15"}},
        {"SetDate(2021, 3)",
         false,
         "Error: SetDate must have one or three arguments\n",
         {},
         nullptr,
         true},
        // Number of boards
        {"SetNumberOfBoards(99)",
         true,
         "Number of boards set to: 99\n",
         {text(ids::kNumberOfBoards, "99")}},
        {"SetNumberOfBoards(12.9)",
         true,
         "Number of boards set to: 12\n",
         {text(ids::kNumberOfBoards, "12")}},
        {"SetNumberOfBoards(100)",
         false,
         "Error: Number of boards must be in the range 1 to 99\n",
         {},
         nullptr,
         true},
        {"SetNumberOfBoards(0)",
         true,
         "Error: Number of boards must be in the range 1 to 99\n",
         {},
         nullptr,
         true},
        {"SetNumberOfBoards('x')",
         true,
         "Error: Number of boards must be in the range 1 to 99\n",
         {},
         nullptr,
         true},
        {"SetNumberOfBoards()",
         false,
         "Error: SetNumberOfBoards must have one argument\n",
         {},
         nullptr,
         true},
        // Entropy source
        {"SetEntropySource('R')",
         true,
         "Entropy source set to RANDOM.ORG\n",
         {check(ids::kRadioNoiseSource, true), command(ids::kRadioNoiseSource)}},
        {"SetEntropySource('random.org')",
         true,
         "Entropy source set to RANDOM.ORG\n",
         {check(ids::kRadioNoiseSource, true), command(ids::kRadioNoiseSource)}},
        {"SetEntropySource('A')",
         true,
         "Entropy source set to ANU\n",
         {check(ids::kAnuSource, true), command(ids::kAnuSource)}},
        {"SetEntropySource('ANU')",
         false,
         "",
         {check(ids::kAnuSource, true), command(ids::kAnuSource)}},
        {"SetEntropySource('r')",
         false,
         "Error: entropy source not recognised\n",
         {},
         nullptr,
         true},
        {"SetEntropySource('Anu')",
         true,
         "Error: entropy source not recognised\n",
         {},
         nullptr,
         true},
        {"SetEntropySource('RANDOM.ORG')",
         true,
         "Error: entropy source not recognised\n",
         {},
         nullptr,
         true},
        {"SetEntropySource('$DIR/club.KSVE')",
         true,
         "Entropy source set to file $DIR/club.KSVE\n",
         {command(ids::kScriptLoadEntropyFile, "$DIR/club.KSVE")}},
        {"SetEntropySource('$DIR/club.KSVE')",
         false,
         "",
         {command(ids::kScriptLoadEntropyFile, "$DIR/club.KSVE")}},
        {"SetEntropySource('$DIR/missing.ksve')",
         false,
         "Error: file $DIR/missing.ksve not found\n",
         {},
         nullptr,
         true},
        {"SetEntropySource('$DIR/folder.ksve')",
         false,
         "Error: file $DIR/folder.ksve not found\n",
         {},
         nullptr,
         true},
        {"SetEntropySource('$DIR/pipe.ksve')",
         false,
         "Error: file $DIR/pipe.ksve is not a regular file\n",
         {},
         nullptr,
         true},
        {"SetEntropySource('ksve')",
         false,
         "Error: entropy source not recognised\n",
         {},
         nullptr,
         true},
        {"SetEntropySource('$DIR/club.KSVE')",
         true,
         "Error: entropy source not recognised\n",
         {},
         noEntropyFiles,
         true},
        {"SetEntropySource()",
         false,
         "Error: SetEntropySource must have one argument\n",
         {},
         nullptr,
         true},
        // Entropy
        {"GetEntropy()", true, "Error: entropy not available\n", {}, nullptr, true},
        {"GetEntropy(false)", true, "Entropy got\n", {command(ids::kGetEntropy)}, enableAll},
        {"GetEntropy(0)", false, "", {command(ids::kGetEntropy)}, enableAll},
        {"GetEntropy(1, 2)",
         false,
         "Error: GetEntropy must have no arguments or one\n",
         {},
         enableAll,
         true},
        {"GetEntropy('5')",
         false,
         "Error: GetEntropy argument must be boolean or integer\n",
         {},
         enableAll,
         true},
        {"GetEntropy({})",
         false,
         "Error: GetEntropy argument must be boolean or integer\n",
         {},
         enableAll,
         true},
        {"ClearEntropy()", true, "Entropy cleared\n", {command(ids::kClearEntropy)}, enableAll},
        {"ClearEntropy()", true, "No entropy to clear\n", {}},
        {"ClearEntropy()", false, "", {}},
        {"ClearEntropy(1)",
         false,
         "Error: ClearEntropy must have no arguments\n",
         {},
         enableAll,
         true},
        // Deals
        {"MakeDeals()", true, "Deals made\n", {command(ids::kMakeDeals)}, enableAll},
        {"MakeDeals()", true, "Not ready to make deals\n", {}, nullptr, true},
        {"MakeDeals()", false, "", {}, nullptr, true},
        {"MakeDeals(true)",
         false,
         "Error: MakeDeals must have no arguments\n",
         {},
         enableAll,
         true},
        {"ClearDeals()", true, "Deals cleared\n", {command(ids::kClearDeals)}, enableAll},
        {"ClearDeals()", true, "No deals to clear\n", {}},
        {"ClearDeals(1)", false, "Error: ClearDeals must have no arguments\n", {}, enableAll, true},
        {"SaveDeals('$DIR/week 12.ksv')",
         true,
         "Deals saved\n",
         {"save $DIR/week 12.ksv", command(ids::kSaveDeals)},
         enableAll},
        {"SaveDeals()",
         true,
         "Deals saved\n",
         {"save <default>", command(ids::kSaveDeals)},
         enableAll},
        {"SaveDeals()", true, "No deals to save\n", {}, nullptr, true},
        {"SaveDeals('a', 'b')",
         false,
         "Error: SaveDeals take one argument or none\n",
         {},
         enableAll,
         true},
        // Verbose
        {"SetVerbose(0) SetSite('x')", true, "Setting Verbose Off\n", {text(ids::kSite, "x")}},
        {"SetVerbose() SetSite('x')",
         false,
         "Setting Verbose On\nSite set to: x\n",
         {text(ids::kSite, "x")}},
        {"SetVerbose(false)", false, "", {}},
        {"SetVerbose(true)", true, "Setting Verbose On\n", {}},
        {"SetVerbose(0.5) SetSite('x')", true, "Setting Verbose Off\n", {text(ids::kSite, "x")}},
        {"SetVerbose('1')",
         true,
         "Error: SetVerbose argument must be boolean or integer\n",
         {},
         nullptr,
         true},
        {"SetVerbose(1, 2)",
         false,
         "Error: SetVerbose must have no arguments or one\n",
         {},
         nullptr,
         true},
        // Output formats
        {"SetWriteFiles('pdf', 'PBN', 'docx')", true,
         "SetWriteFiles: argument docx not recognized\n"
         "SetWriteFiles: PBN, PDF files will be written\n",
         formatBoxes({.pbn = true, .pdf = true}), nullptr, true},
        {"SetWriteFiles('pdf', 'PBN', 'docx')", false,
         "SetWriteFiles: argument docx not recognized\n", formatBoxes({.pbn = true, .pdf = true}),
         nullptr, true},
        {"SetWriteFiles('Pdf')", true,
         "SetWriteFiles: argument Pdf not recognized\nSetWriteFiles: no files will be written\n",
         formatBoxes({}), nullptr, true},
        {"SetWriteFiles('csv', 'dup', 'html', 'DLM')", true,
         "SetWriteFiles: DLM, DUP, HTML, CSV files will be written\n",
         formatBoxes({.dlm = true, .dup = true, .html = true, .csv = true})},
        {"SetWriteFiles()", true, "SetWriteFiles: no files will be written\n", formatBoxes({})},
        // LIN, the newest format, by either spelling and listed after CSV.
        {"SetWriteFiles('lin')", true, "SetWriteFiles: LIN files will be written\n",
         formatBoxes({.lin = true})},
        {"SetWriteFiles('LIN', 'pbn', 'csv')", true,
         "SetWriteFiles: PBN, CSV, LIN files will be written\n",
         formatBoxes({.pbn = true, .csv = true, .lin = true})},
        {"SetWriteFiles('Lin')", true,
         "SetWriteFiles: argument Lin not recognized\nSetWriteFiles: no files will be written\n",
         formatBoxes({}), nullptr, true},
        // Writing
        {"WriteFiles()", true, "Files written\n", {command(ids::kWriteFiles)}, enableAll},
        {"WriteFiles()", false, "Not ready to write files\n", {}, nullptr, true},
        {"WriteFiles(1)", false, "Error: WriteFiles must have no arguments\n", {}, enableAll, true},
    };
    return all;
}

TEST_F(CommandsTest, EachCommandWritesItsLinesAndDrivesTheWindow) {
    for (const Case& c : cases()) {
        window = test::RecordingScriptWindow();
        if (c.setup)
            c.setup(window);
        const int failuresBefore = host->commandFailures();
        const std::string out = run(c.chunk, c.verbose);
        const std::string label = std::string(c.chunk) + (c.verbose ? " (verbose)" : "");
        EXPECT_EQ(out, expand(c.console)) << label;
        Events expected;
        for (const std::string& e : c.events)
            expected.push_back(expand(e));
        EXPECT_EQ(window.events, expected) << label;
        EXPECT_EQ(host->commandFailures() > failuresBefore, c.failed) << label;
    }
}

TEST_F(CommandsTest, ARefusedDateLeavesThePickerAsItWas) {
    run("SetDate(2021, 4, 31)", false);
    EXPECT_EQ(window.shownDate, (ScriptDate{2020, 6, 30}));
    run("SetDate(2021, 13, 5)", false);
    EXPECT_EQ(window.shownDate, (ScriptDate{2021, 6, 5}));
}

TEST_F(CommandsTest, SetVerboseTicksTheWindowsBoxAndLastsForTheRestOfTheRun) {
    run("SetVerbose(1)", false);
    EXPECT_EQ(console.verboseBox, true);
    EXPECT_TRUE(host->verbose);
    run("SetVerbose(false)", true);
    EXPECT_EQ(console.verboseBox, false);
    EXPECT_FALSE(host->verbose);
}

TEST_F(CommandsTest, GetEntropyWaitIsBoundedAndSleepsBetweenLooks) {
    // Nothing fills the pool while a script waits (the window runs no command meanwhile), so a
    // source that is not ready fails after the limit; the wait must pass asleep, not spinning,
    // and never last beyond ten minutes.
    std::uint64_t now = 0;
    int sleeps = 0;
    host->tickMilliseconds = [&] { return ++now; }; // each look costs a millisecond
    host->sleepMilliseconds = [&](unsigned ms) {
        now += ms;
        ++sleeps;
    };
    const std::string cut = "GetEntropy waits at most 600000 ms (ten minutes)\n";
    struct Wait {
        const char* chunk;
        long long limit;
        bool cut;
    } waits[] = {
        {"GetEntropy()", 10000, false},       {"GetEntropy(true)", 10000, false},
        {"GetEntropy(1000)", 1000, false},    {"GetEntropy(600000)", 600000, false},
        {"GetEntropy(600001)", 600000, true}, {"GetEntropy(2^40)", 600000, true},
    };
    for (const Wait& w : waits) {
        SCOPED_TRACE(w.chunk);
        window.enabled = {ids::kGetEntropy};
        now = 0;
        sleeps = 0;
        EXPECT_EQ(run(w.chunk, false), (w.cut ? cut : "") + "Error: failed to get Entropy\n");
        const auto limit = static_cast<std::uint64_t>(w.limit);
        EXPECT_GT(now, limit);
        EXPECT_LE(now, limit + 2 * (kEntropyPollMilliseconds + 1));
        // Every look is followed by a poll's length asleep, until the limit has passed.
        EXPECT_GE(static_cast<std::uint64_t>(sleeps) * (kEntropyPollMilliseconds + 1), limit);
    }
}

TEST_F(CommandsTest, GetEntropyWaitsStayBounded) {
    std::uint64_t now = 0;
    int reads = 0;
    host->tickMilliseconds = [&] {
        ++reads;
        return now += 1000000000; // a million seconds a look
    };
    const std::string failed = "Error: failed to get Entropy\n";
    struct Limit {
        const char* chunk;
        int maxReads;
        std::string console;
    } limits[] = {
        {"GetEntropy(-5)", 2, failed}, // no wait
        // Cut to ten minutes (this row gained the console's line when the bound became ten
        // minutes instead of 32 bits of milliseconds).
        {"GetEntropy(2^40)", 7, "GetEntropy waits at most 600000 ms (ten minutes)\n" + failed},
        {"GetEntropy(math.mininteger)", 2, failed},
    };
    for (const Limit& l : limits) {
        window.enabled = {ids::kGetEntropy};
        reads = 0;
        EXPECT_EQ(run(l.chunk, false), l.console) << l.chunk;
        EXPECT_LE(reads, l.maxReads) << l.chunk;
    }
}

TEST_F(CommandsTest, GetEntropyWithNoWaitStillLooksOnce) {
    // The clock moves between the start and the first look; Make Deals is ready all along.
    std::uint64_t now = 0;
    host->tickMilliseconds = [&] { return now += 5; };
    window.enabled = {ids::kGetEntropy, ids::kMakeDeals};
    EXPECT_EQ(run("GetEntropy(0)", true), "Entropy got\n");
}

TEST_F(CommandsTest, AWindowThatThrowsFailsTheCommandAndTheScriptGoesOn) {
    window.onCommand = [](int, const std::string&) { throw std::runtime_error("disk gone"); };
    EXPECT_EQ(run("SetEntropySource('A') print('next')", false),
              "Error: script command failed: disk gone\nnext");
    EXPECT_EQ(host->commandFailures(), 1);
}

TEST_F(CommandsTest, CheckCReturnsTheKeysStateAsANumber) {
    EXPECT_EQ(run("print(CheckC())", false), "0.0");
    host->cKeyDown = [] { return true; };
    EXPECT_EQ(run("print(CheckC(), CheckC() == 1)", false), "1.0true");
    host->cKeyDown = [] { return false; };
    EXPECT_EQ(run("if CheckC() then print('always true') end", false), "always true");
    EXPECT_TRUE(window.events.empty());
}

TEST_F(CommandsTest, CommandsAreGlobalsInTheirOrder) {
    std::string names;
    for (const ScriptCommand& c : scriptCommands())
        names += std::string(c.name) + " ";
    EXPECT_EQ(names, "SetSite SetEvent SetDate SetNumberOfBoards SetEntropySource GetEntropy "
                     "ClearEntropy MakeDeals ClearDeals SaveDeals SetVerbose CheckC "
                     "SetWriteFiles WriteFiles SetFirstBoard SetBoardRange ");
    EXPECT_EQ(run("for _, n in ipairs({'SetSite', 'CheckC', 'WriteFiles'}) do "
                  "print(type(_G[n])) end",
                  false),
              "functionfunctionfunction");
}

} // namespace
} // namespace kestrova
