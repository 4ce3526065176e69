#include "script/headless_run.h"

#include "engine/control_ids.h"
#include "script/script_host.h"
#include "testsupport/recording_script_window.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>

namespace kestrova {
namespace {

class HeadlessTest : public ::testing::Test {
  protected:
    int run(const std::string& script, bool verbose = false,
            std::string library = KESTROVA_LUA_LIBRARY_PATH) {
        const std::string path = dir.file("run.kss");
        std::ofstream(path, std::ios::binary) << script;
        return runScriptHeadless({path, library, verbose}, window, notifier, out);
    }

    test::TempDir dir;
    test::RecordingScriptWindow window;
    std::ostringstream out;
    std::ostringstream err;
    StreamNotifier notifier{err};
};

TEST_F(HeadlessTest, AScriptThatRunsToItsEndExitsZero) {
    EXPECT_EQ(run("print('one\\n')\r\nSetSite('Club')\r\r\nprint('two\\n')"), kExitScriptRan);
    EXPECT_EQ(out.str(), "one\ntwo\n");
    EXPECT_EQ(window.events, (std::vector<std::string>{"text 1037 Club"}));
    EXPECT_EQ(err.str(), "");
}

// A script that never ends is ended by SIGINT, SIGTERM or its time limit: a Lua error saying so,
// exit status 1, and the program still running. The signal comes from a command the script
// calls, so it always arrives while the script runs.
TEST_F(HeadlessTest, SignalsAndTheTimeLimitEndAScript) {
    const std::string script = "print('begun\\n') SetEntropySource('R') while true do end";
    struct Case {
        int signal; // 0: the time limit
        const char* why;
    } cases[] = {{SIGINT, "the script was stopped by a signal"},
                 {SIGTERM, "the script was stopped by a signal"},
                 {0, "the script ran out of time"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        out.str("");
        window.onCommand = [&c](int, const std::string&) {
            if (c.signal != 0)
                std::raise(c.signal);
        };
        const std::string path = dir.file("forever.kss");
        std::ofstream(path, std::ios::binary) << script;
        HeadlessRun r{path, KESTROVA_LUA_LIBRARY_PATH, false};
        r.timeoutSeconds = c.signal == 0 ? 1 : 0;
        EXPECT_EQ(runScriptHeadless(r, window, notifier, out), kExitScriptFailed);
        const std::string shown = out.str();
        EXPECT_EQ(shown.rfind("begun\nLua error: ", 0), 0u) << shown;
        EXPECT_NE(shown.find(c.why), std::string::npos) << shown;
    }
    window.onCommand = nullptr;
    // The handlers are the program's own again.
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// The script's own protected calls catch the stop's error, but cannot hold the stop: it comes
// back at once after each, whether the stop is a signal or the time limit, and however the
// catching is nested (xpcall with a handler, a coroutine, a pcall inside a pcall).
TEST_F(HeadlessTest, ProtectedCallsInTheScriptCannotHoldTheStop) {
    const char* loops[] = {
        "while true do pcall(function() while true do end end) end",
        "while true do xpcall(function() while true do end end, function(m) return m end) end",
        "while true do pcall(pcall, function() while true do end end) end",
        "local co = coroutine.wrap(function() while true do pcall(function() while true do end "
        "end) end end) while true do pcall(co) end",
        "pcall(function() while true do pcall(function() while true do end end) end end) "
        "while true do pcall(function() while true do end end) end",
    };
    struct Stop {
        int signal; // 0: the time limit
        const char* why;
    } stops[] = {{SIGINT, "the script was stopped by a signal"}, {0, "the script ran out of time"}};
    for (const char* loop : loops) {
        for (const Stop& stop : stops) {
            SCOPED_TRACE(std::string(loop) + " / " + stop.why);
            out.str("");
            window.onCommand = [&stop](int, const std::string&) {
                if (stop.signal != 0)
                    std::raise(stop.signal);
            };
            const std::string path = dir.file("caught.kss");
            std::ofstream(path, std::ios::binary)
                << "print('begun\\n') SetEntropySource('R') " << loop << " print('after')";
            HeadlessRun r{path, KESTROVA_LUA_LIBRARY_PATH, false};
            r.timeoutSeconds = stop.signal == 0 ? 1 : 0;
            EXPECT_EQ(runScriptHeadless(r, window, notifier, out), kExitScriptFailed);
            const std::string shown = out.str();
            EXPECT_EQ(shown.rfind("begun\nLua error: ", 0), 0u) << shown;
            EXPECT_NE(shown.find(stop.why), std::string::npos) << shown;
            EXPECT_EQ(shown.find("after"), std::string::npos) << shown;
        }
    }
    window.onCommand = nullptr;
    // The next script runs as usual: its protected calls catch its errors again.
    out.str("");
    EXPECT_EQ(run("local n = 0 for i = 1, 100000 do n = n + (pcall(error) and 0 or 1) end "
                  "print(n)"),
              kExitScriptRan);
    EXPECT_EQ(out.str(), "100000");
}

TEST_F(HeadlessTest, VerboseRunsReportSuccessToo) {
    EXPECT_EQ(run("SetSite('Club')", true), kExitScriptRan);
    EXPECT_EQ(out.str(), "Site set to: Club\n");
}

TEST_F(HeadlessTest, FailuresExitOne) {
    struct Case {
        const char* script;
        const char* shown;
    } cases[] = {
        {"print('before\\n') error('stop') print('after')", "before\nLua error: "},
        {"x = = 1", "Lua error: "},
        {"MakeDeals() print('on')", "on"},
        {"SetNumberOfBoards(0)", "Error: Number of boards must be in the range 1 to 99\n"},
        {"WriteFiles()", "Not ready to write files\n"},
    };
    for (const Case& c : cases) {
        out.str("");
        EXPECT_EQ(run(c.script), kExitScriptFailed) << c.script;
        EXPECT_EQ(out.str().rfind(c.shown, 0), 0u) << c.script << ": " << out.str();
    }
}

TEST_F(HeadlessTest, AMessageFromTheWindowGoesToStandardErrorAndFailsTheRun) {
    window.enabled = {ids::kWriteFiles};
    window.onCommand = [this](int id, const std::string&) {
        if (id == ids::kWriteFiles)
            notifier.message("Failed to create PBN file", "File Error");
    };
    EXPECT_EQ(run("WriteFiles() print('done')"), kExitScriptFailed);
    EXPECT_EQ(out.str(), "done");
    EXPECT_EQ(err.str(), "File Error: Failed to create PBN file\n");
}

TEST_F(HeadlessTest, AFileDialogTheWindowWouldShowIsCancelledAndFailsTheRun) {
    HeadlessFileDialogs dialogs(notifier);
    window.enabled = {ids::kWriteFiles};
    window.onCommand = [&](int, const std::string&) { dialogs.saveFile({}); };
    EXPECT_EQ(run("WriteFiles()"), kExitScriptFailed);
    EXPECT_EQ(err.str(), "No file chosen: A file dialog cannot be answered in a script run\n");
    EXPECT_EQ(dialogs.openFile({}), std::nullopt);
}

TEST_F(HeadlessTest, CheckCAsksTheProbeGiven) {
    const std::string path = dir.file("c.kss");
    std::ofstream(path) << "print(CheckC())";
    runScriptHeadless({path, KESTROVA_LUA_LIBRARY_PATH, false, [] { return true; }}, window,
                      notifier, out);
    EXPECT_EQ(out.str(), "1.0");
}

TEST_F(HeadlessTest, NothingToRunExitsTwo) {
    EXPECT_EQ(runScriptHeadless({dir.file("missing.kss"), KESTROVA_LUA_LIBRARY_PATH, false}, window,
                                notifier, out),
              kExitCannotRun);
    // The message names the file and why it could not be read.
    EXPECT_EQ(err.str(), "File error: Failed to open Kestrova script file '" +
                             dir.file("missing.kss") + "': No such file or directory\n");
    err.str("");
    EXPECT_EQ(runScriptHeadless({dir.path().string(), KESTROVA_LUA_LIBRARY_PATH, false}, window,
                                notifier, out),
              kExitCannotRun);
    EXPECT_EQ(err.str(), "File error: Failed to open Kestrova script file '" + dir.path().string() +
                             "': Is a directory\n");
    err.str("");
    EXPECT_EQ(run("print('x')", false, dir.file("liblua53.so")), kExitCannotRun);
    EXPECT_EQ(err.str(), "DLL Error: Failed to load Lua DLL\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(ScriptHost::instance(), nullptr);
}

TEST_F(HeadlessTest, TheExampleScriptsRunThroughToWritingFiles) {
    for (const char* name :
         {"weekly_club_night.kss", "congress_99_boards.kss", "three_sessions.kss"}) {
        window = test::RecordingScriptWindow();
        window.enabled = {ids::kGetEntropy, ids::kClearEntropy, ids::kMakeDeals,
                          ids::kClearDeals, ids::kSaveDeals,    ids::kWriteFiles};
        out.str("");
        const std::string path = std::string(KESTROVA_EXAMPLES_DIR) + "/" + name;
        runScriptHeadless({path, KESTROVA_LUA_LIBRARY_PATH, false}, window, notifier, out);
        EXPECT_EQ(out.str().find("Lua error"), std::string::npos) << name << ": " << out.str();
        EXPECT_EQ(window.events.back(), "command 1032") << name;
        EXPECT_NE(std::find(window.events.begin(), window.events.end(), "command 1034"),
                  window.events.end())
            << name;
    }
}

TEST(CommandLineTest, OptionsChooseWhatTheProgramDoes) {
    using A = CommandLineAction;
    struct Case {
        std::vector<std::string> args;
        A action;
        std::string script;
        bool verbose;
    } cases[] = {
        {{}, A::OpenWindow, "", false},
        {{"-platform", "offscreen"}, A::OpenWindow, "", false},
        {{"--help"}, A::ShowHelp, "", false},
        {{"-h"}, A::ShowHelp, "", false},
        {{"--version"}, A::ShowVersion, "", false},
        {{"--run-script", "club.kss"}, A::RunScript, "club.kss", false},
        {{"--run-script=club.kss", "--verbose"}, A::RunScript, "club.kss", true},
        {{"--verbose", "--run-script", "a b.kss"}, A::RunScript, "a b.kss", true},
        {{"--run-script"}, A::Invalid, "", false},
        {{"--run-script="}, A::Invalid, "", false},
        {{"--verbose"}, A::Invalid, "", true},
        {{"--bogus"}, A::Invalid, "", false},
        {{"--run-scrpt", "club.kss"}, A::Invalid, "", false},
        {{"--run-script", "club.kss", "more.kss"}, A::Invalid, "", false},
        {{"-style", "fusion", "--run-script", "club.kss"}, A::RunScript, "club.kss", false},
        {{"--reverse"}, A::OpenWindow, "", false},
        {{"-style"}, A::Invalid, "", false},
        {{"--run-script", "a.kss", "--timeout", "30"}, A::RunScript, "a.kss", false},
        {{"--timeout=5", "--run-script=a.kss"}, A::RunScript, "a.kss", false},
        {{"--run-script", "a.kss", "--timeout", "0"}, A::Invalid, "a.kss", false},
        {{"--run-script", "a.kss", "--timeout", "5s"}, A::Invalid, "a.kss", false},
        {{"--run-script", "a.kss", "--timeout"}, A::Invalid, "a.kss", false},
        {{"--timeout", "5"}, A::Invalid, "", false},
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(c.args);
        const std::string label = testing::PrintToString(c.args);
        EXPECT_EQ(line.action, c.action) << label;
        EXPECT_EQ(line.scriptPath, c.script) << label;
        EXPECT_EQ(line.verbose, c.verbose) << label;
        EXPECT_EQ(line.error.empty(), c.action != A::Invalid) << label;
    }
}

TEST(CommandLineTest, FilesTheWindowOpensAndNoOther) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> files; // empty with error: the line is Invalid
        std::string error;
        bool platformGiven = false;
    } cases[] = {
        {{"club.ksv", "deals.PBN", "night.ksve", "a.kss"},
         {"club.ksv", "deals.PBN", "night.ksve", "a.kss"},
         ""},
        {{"-platform", "offscreen", "night.ksve"}, {"night.ksve"}, "", true},
        {{"-platform=offscreen"}, {}, "unrecognized option '-platform=offscreen'"},
        {{"--", "-odd.ksv"}, {"-odd.ksv"}, ""},
        {{"notes.txt"}, {}, "unexpected argument 'notes.txt'"},
        {{"folder.ksv/notes"}, {}, "unexpected argument 'folder.ksv/notes'"},
        {{"ksv"}, {}, "unexpected argument 'ksv'"},
        {{"--bogus", "club.ksv"}, {}, "unrecognized option '--bogus'"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(c.args);
        const std::string label = testing::PrintToString(c.args);
        EXPECT_EQ(line.error, c.error) << label;
        EXPECT_EQ(line.action,
                  c.error.empty() ? CommandLineAction::OpenWindow : CommandLineAction::Invalid)
            << label;
        EXPECT_EQ(line.files, c.files) << label;
        EXPECT_EQ(line.platformGiven, c.platformGiven) << label;
    }
}

TEST(CommandLineTest, HelpNamesEveryOptionAndVersionNamesTheProgram) {
    const std::string help = helpText();
    for (const char* option :
         {"--run-script FILE", "--verbose", "--timeout SECONDS", "--help", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_EQ(versionText().rfind("Kestrova ", 0), 0u);
    EXPECT_EQ(versionText().back(), '\n');
}

} // namespace
} // namespace kestrova
