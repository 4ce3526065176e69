#include "script/script_host.h"

#include "recording_console.h"
#include "testsupport/recording_notifier.h"
#include "testsupport/recording_script_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace kestrova {
namespace {

using test::RecordingConsole;

// A host on the real library, attached to a recording console.
class HostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host = std::make_unique<ScriptHost>(KESTROVA_LUA_LIBRARY_PATH, notifier);
        ASSERT_TRUE(host->usable()) << "Lua library: " << KESTROVA_LUA_LIBRARY_PATH;
        host->attachWindow(console, window);
    }
    std::string run(const std::string& chunk) {
        console.text.clear();
        host->runChunk(chunk);
        return console.text;
    }

    test::RecordingNotifier notifier;
    test::RecordingScriptWindow window;
    RecordingConsole console;
    std::unique_ptr<ScriptHost> host;
};

TEST_F(HostTest, RealLibraryReportsItsVersion) {
    EXPECT_EQ(host->versionNumber(), 503);
    EXPECT_EQ(host->versionText(), "5.3");
    EXPECT_EQ(ScriptHost::instance(), host.get());
}

TEST_F(HostTest, SyntaxErrorIsReportedOnceAndNothingRuns) {
    const std::string out = run("ran = 1\nif then\n");
    EXPECT_EQ(out, "Lua error: [string \"ran = 1...\"]:2: unexpected symbol near 'then'\n");
    EXPECT_EQ(host->luaErrors(), 1);
    EXPECT_EQ(run("print(ran)"), "nil");
}

TEST_F(HostTest, RaisedErrorKeepsEarlierGlobals) {
    EXPECT_EQ(run("a = 5\nerror('boom')\na = 6"), "Lua error: [string \"a = 5...\"]:2: boom\n");
    EXPECT_EQ(run("print(a)"), "5");
}

TEST_F(HostTest, ErrorObjectsThatAreNotTextShowAsTostringShowsThem) {
    EXPECT_EQ(run("error(setmetatable({}, {__tostring = function() return 'custom' end}))"),
              "Lua error: custom\n");
    EXPECT_EQ(run("error(nil)"), "Lua error: nil\n");
    EXPECT_EQ(run("error({})").rfind("Lua error: table: ", 0), 0u);
}

TEST_F(HostTest, GlobalsLastAcrossRunsAndWindows) {
    run("g = 5");
    RecordingConsole second;
    host->attachWindow(second, window);
    host->runChunk("print(g)");
    EXPECT_EQ(second.text, "5");
    EXPECT_EQ(console.text, "") << "the earlier window gets nothing more";
}

TEST_F(HostTest, PrintConcatenatesWithoutSeparatorOrLineEnd) {
    struct Case {
        const char* chunk;
        const char* shown;
    } cases[] = {
        {"print()", ""},
        {"print('a', 1)", "a1"},
        {"print('one\\n', 'two\\n')", "one\ntwo\n"},
        {"print(1.5, 2^53)", "1.59.007199254741e+15"},
        {"print(nil, true, false)", "niltruefalse"},
        {"print(setmetatable({}, {__tostring = function() return 'T' end}))", "T"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.chunk), c.shown) << c.chunk;
    EXPECT_EQ(run("print({})").rfind("table: ", 0), 0u);
}

TEST_F(HostTest, PrintOfATableThatCannotBeShownWritesNothingAndGoesOn) {
    EXPECT_EQ(run("print('a', setmetatable({}, {__tostring = function() error('x') end}), 'b')"),
              "ab");
}

TEST_F(HostTest, LongConsoleTextIsWrittenWholeInPieces) {
    const std::string out = run("print(string.rep('ab', 300))");
    std::string expected;
    for (int i = 0; i < 300; ++i)
        expected += "ab";
    EXPECT_EQ(out, expected);
    ASSERT_GT(console.pieces.size(), 2u);
    for (const std::string& piece : console.pieces)
        EXPECT_LE(piece.size(), 259u);
}

TEST_F(HostTest, LongTextIsNeverCutInsideACharacter) {
    // 'é' is two bytes: a piece of 259 bytes would end half-way through one.
    const std::string out = run("print(string.rep('\\u{e9}', 200))");
    EXPECT_EQ(out.size(), 400u);
    for (const std::string& piece : console.pieces) {
        ASSERT_FALSE(piece.empty());
        EXPECT_NE(static_cast<unsigned char>(piece.front()) & 0xC0, 0x80) << "starts mid-character";
        EXPECT_EQ(piece.size() % 2, 0u);
    }
}

TEST_F(HostTest, NumbersAreWrittenAsTheirLow16Bits) {
    console.text.clear();
    host->consoleWriteNumber(2021);
    host->consoleWriteNumber(65536 + 7);
    host->consoleWriteNumber(-1);
    EXPECT_EQ(console.text, "2021765535");
}

TEST_F(HostTest, ASecondHostIsRefusedAndTheFirstGoesOn) {
    ScriptHost second(KESTROVA_LUA_LIBRARY_PATH, notifier);
    EXPECT_EQ(second.versionNumber(), 0);
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0],
              (test::Message{"Only one instance of script class allowed", "Progam Error"}));
    EXPECT_EQ(ScriptHost::instance(), host.get());
    EXPECT_EQ(run("print('still here')"), "still here");
}

TEST_F(HostTest, TearDownFreesTheSlotForANewHost) {
    host->tearDown();
    EXPECT_EQ(ScriptHost::instance(), nullptr);
    EXPECT_FALSE(host->runChunk("x = 1"));
    host.reset();
    ScriptHost fresh(KESTROVA_LUA_LIBRARY_PATH, notifier);
    EXPECT_EQ(fresh.versionNumber(), 503);
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(HostTest, CommandsCalledWhileTheStateClosesFindNoWindow) {
    run("keep = setmetatable({}, {__gc = function() SetSite('late') end})");
    host->tearDown();
    EXPECT_TRUE(window.events.empty());
}

// A script can make every global look-up raise and remove tostring; whatever the host then asks
// of Lua (an error object's text, print's text, installing print again) must stay inside a
// protected call, or Lua's panic ends the program.
TEST_F(HostTest, HostileGlobalsNeverReachAnUnprotectedCall) {
    const std::string hostile = "tostring = nil\n"
                                "setmetatable(_G, {__index = function() error({}) end})\n";
    struct Case {
        const char* chunk;
        const char* console;
    } cases[] = {
        {"error({})", "Lua error: \n"},
        {"print({})", ""},
        {"print(true, 7)", "7"},
        {"_G = nil", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        test::RecordingNotifier n;
        test::RecordingScriptWindow w;
        RecordingConsole out;
        host.reset();
        host = std::make_unique<ScriptHost>(KESTROVA_LUA_LIBRARY_PATH, n);
        ASSERT_TRUE(host->usable());
        host->attachWindow(out, w);
        ASSERT_TRUE(host->runChunk(hostile));
        host->runChunk(c.chunk);
        EXPECT_EQ(out.text, c.console);
        // The state lives on: the window can be attached again and a chunk still runs.
        host->attachWindow(out, w);
        out.text.clear();
        EXPECT_TRUE(host->runChunk("SetSite('after')"));
        ASSERT_FALSE(w.events.empty());
        EXPECT_EQ(w.events.back(), "text 1037 after");
    }
}

TEST_F(HostTest, AByteOrderMarkAtTheStartIsSkipped) {
    EXPECT_EQ(run("\xEF\xBB\xBFprint('marked')"), "marked");
    EXPECT_EQ(host->luaErrors(), 0);
    // Only at the start: elsewhere the bytes are Lua's to judge.
    EXPECT_EQ(run("print('a')\xEF\xBB\xBF").rfind("Lua error: ", 0), 0u);
}

TEST(HostLoading, BrokenLibrariesLeaveTheHostUnusable) {
    struct Case {
        std::string path;
        const char* versionText;
        const char* missing;
    } cases[] = {
        {"/nonexistent/liblua53.so", "DLL Not Found", ""},
        {"", "DLL Not Found", ""},
        {FAKE_LUA_NO_VERSION, "Version string not found", "luaL_newstate"},
        {FAKE_LUA_VERSION_ONLY, "5.4", "luaL_newstate"},
    };
    for (const Case& c : cases) {
        test::RecordingNotifier notifier;
        ScriptHost host(c.path, notifier);
        EXPECT_EQ(host.versionNumber(), 0) << c.path;
        EXPECT_FALSE(host.usable()) << c.path;
        EXPECT_EQ(host.versionText(), c.versionText) << c.path;
        EXPECT_EQ(host.missingFunction(), c.missing) << c.path;
        EXPECT_FALSE(host.runChunk("x = 1")) << c.path;
        EXPECT_EQ(ScriptHost::instance(), nullptr) << c.path;
        EXPECT_TRUE(notifier.messages.empty()) << c.path;
    }
}

// A library that is no Lua (the solver library chosen by mistake) is looked at in a child: its
// constructor never runs here and its exit handlers cannot change the status the program ends
// with.
TEST(HostLoadingDeathTest, ALibraryThatFailsItsCheckNeverRunsInTheProgram) {
    EXPECT_EXIT(
        {
            test::RecordingNotifier notifier;
            {
                ScriptHost host(FAKE_LUA_HARMFUL, notifier);
                if (host.usable() || host.versionText() != "Version string not found" ||
                    host.missingFunction() != "luaL_newstate")
                    std::_Exit(3);
                host.tearDown();
            }
            std::exit(std::getenv("KESTROVA_FAKE_LUA_CONSTRUCTED") != nullptr ? 4 : 2);
        },
        ::testing::ExitedWithCode(2), "");
}

TEST(HostLoading, TheSharedHostIsMadeOnceAndDiscardedOnRequest) {
    test::RecordingNotifier notifier;
    ScriptHost& first = sharedScriptHost(KESTROVA_LUA_LIBRARY_PATH, notifier);
    EXPECT_EQ(&sharedScriptHost("/other/path.so", notifier), &first);
    EXPECT_EQ(currentSharedScriptHost(), &first);
    discardSharedScriptHost();
    EXPECT_EQ(currentSharedScriptHost(), nullptr);
    EXPECT_EQ(ScriptHost::instance(), nullptr);
    EXPECT_FALSE(sharedScriptHost("/missing.so", notifier).usable());
    discardSharedScriptHost();
}

} // namespace
} // namespace kestrova
