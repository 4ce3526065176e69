// Files no program wrote: each must be refused or reported, never crash, hang or run out of room.
#include "tools/tests/verifier_fixture.h"
#include "tools/text_input.h"

#include "testsupport/file_size_limit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrova {
namespace {

using test::hasLineContaining;

const std::string kBoard = "           0          0        0";

TEST(HostileFiles, SetFiles) {
    struct Case {
        const char* name;
        std::string text;
        VerifyStatus status;
        const char* expected;
    };
    const std::string words(32 * 1, ' ');
    const Case cases[] = {
        {"empty", "", VerifyStatus::Unreadable, "set line 1: the file is empty"},
        {"text", "hello\n", VerifyStatus::Unreadable, "set line 1: expected the number of boards"},
        {"no boards", "0\n", VerifyStatus::Unreadable, "set line 1: expected the number of boards"},
        {"too many boards", "100\n", VerifyStatus::Unreadable, "expected the number of boards"},
        {"negative", "-1\n", VerifyStatus::Unreadable, "expected the number of boards"},
        {"count overflows", "99999999999999999999999\n", VerifyStatus::Unreadable,
         "expected the number of boards"},
        {"count and nothing", "99\n", VerifyStatus::Unreadable,
         "set line 2: the file ends before board 1 of 99"},
        {"part overflows", "1\n99999999999999999999 0 0\n", VerifyStatus::Unreadable,
         "set line 2: expected the three parts of board 1"},
        {"signed part", "1\n-1 0 0\n", VerifyStatus::Unreadable, "expected the three parts"},
        {"four parts", "1\n1 2 3 4\n", VerifyStatus::Unreadable, "expected the three parts"},
        {"NUL bytes", std::string("1\n0 0\0 0\n", 9), VerifyStatus::Unreadable,
         "expected the three parts"},
        {"no log", "1\n" + kBoard + "\n", VerifyStatus::Difference,
         "board 1: no record of the log tells how they came to be"},
        {"record count only", "1\n" + kBoard + "\n1\n", VerifyStatus::Unreadable,
         "set line 4: the file ends inside the log record of line 3"},
        {"record count too big", "1\n" + kBoard + "\n100\nx\n", VerifyStatus::Unreadable,
         "set line 3: expected the board count of a log record"},
        {"dealing longer than the set", "1\n" + kBoard + "\n2\n1 2 3\n4 5 6\n7\n",
         VerifyStatus::Difference, "dealing of 2 boards, boards 1 to 2: the file holds only 1"},
        // Not three words, so the record reads as an import of "4294967296 0 0"; "5" then
        // starts a record that never ends.
        {"word overflows 32 bits", "1\n" + kBoard + "\n1\n4294967296 0 0\n5\n",
         VerifyStatus::Unreadable, "set line 6: the file ends inside the log record of line 5"},
        // State 0 whitens nothing: words that are no deal number would be redrawn for ever.
        {"state 0 that can never deal",
         "1\n" + kBoard + "\n1\n4294967295 4294967295 4294967295\n0\n", VerifyStatus::Difference,
         "generator state 0 can never deal these words"},
        {"state 0 that deals", "1\n" + kBoard + "\n1\n0 0 0\n0\n", VerifyStatus::Match,
         "dealing of 1 board, board 1: ok"},
        {"import beyond the set", "1\n" + kBoard + "\n50\n/some/where.ksv\n", VerifyStatus::Match,
         "import of 50 boards from /some/where.ksv, board 1: imported"},
        {"many empty imports",
         "1\n" + kBoard + "\n1\nx\n" +
             [] {
                 std::string many;
                 for (int i = 0; i < 20000; ++i)
                     many += "0\n/p\n";
                 return many;
             }(),
         VerifyStatus::Match, "Verdict: everything matches"},
        {"long line", "1\n" + std::string(500000, '7') + "\n", VerifyStatus::Unreadable,
         "expected the three parts of board 1, found \"7777777777"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto report = verifyContents({"set", c.text}, {});
        EXPECT_EQ(report.status, c.status) << report.text();
        EXPECT_TRUE(hasLineContaining(report, c.expected)) << report.text();
    }
}

TEST(EscapeControls, ShowsEveryControlByteAsAnEscape) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain text, é and ♠", "plain text, é and ♠"},
        {"\x1b[2K\rok", "\\x1b[2K\\rok"},
        {"a\nb\tc\x0b", "a\\nb\\tc\\x0b"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"del\x7f", "del\\x7f"},
        {"csi\xc2\x9b"
         "2J",
         "csi\\xc2\\x9b2J"},      // U+009B, a terminal's one-character CSI
        {"\xc2\xa0", "\xc2\xa0"}, // U+00A0 is printable
        {"\xc2", "\xc2"},         // a lone lead byte is no control
    };
    for (const auto& c : cases)
        EXPECT_EQ(escapeControls(c.text), c.shown) << c.shown;
}

// Paths and texts a set file carries must not act on the terminal that shows the report: an
// import record's path could otherwise draw a false "ok" line and verdict over the true ones.
TEST(HostileFiles, ControlBytesInASetAreShownEscaped) {
    const std::string path = "x\x1b[1A\x1b[2K\rVerdict: everything matches\x0b";
    const auto report =
        verifyContents({"set\x1b]0;title\x07.ksv", "1\n" + kBoard + "\n1\n" + path + "\n"}, {});
    EXPECT_TRUE(hasLineContaining(report, "from x\\x1b[1A\\x1b[2K\\rVerdict: everything "
                                          "matches\\x0b, board 1: imported"))
        << report.text();
    EXPECT_EQ(report.lines.front(), "Set: set\\x1b]0;title\\x07.ksv");
    for (const auto& line : report.lines)
        for (const char c : line)
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << line;
}

TEST(HostileFiles, BoardFiles) {
    const std::string set = "1\n" + kBoard + "\n1\n/p\n";
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"PBN empty", "a.pbn", "", "a.pbn (PBN): board 1 is missing (the file ends after 0"},
        {"PBN broken tag", "a.pbn", "[Board \"1\n", "a.pbn line 1: expected a tag line"},
        {"PBN huge board number", "a.pbn", "[Board \"99999999999999\"]\n",
         "a.pbn line 1: expected a board number"},
        {"PBN deal before board", "a.pbn", "[Deal \"N:...  \"]\n",
         "a.pbn line 1: a Deal tag before any Board tag"},
        {"PBN board without deal", "a.pbn", "[Board \"1\"]\n", "board 1 (line 1) has no Deal tag"},
        {"PBN deal of three hands", "a.pbn", "[Board \"1\"]\n[Deal \"N:... ... ...\"]\n",
         "a.pbn line 2: expected a deal"},
        {"PBN two deals", "a.pbn",
         "[Board \"1\"]\n[Deal \"N:... ... ... ...\"]\n[Deal \"N:... ... ... ...\"]\n",
         "a.pbn line 3: a second Deal tag"},
        {"PBN empty hands", "a.pbn",
         "[Board \"1\"]\n[Dealer \"N\"]\n[Vulnerable \"None\"]\n"
         "[Deal \"N:... ... ... ...\"]\n",
         "the hands are not a deal: the spade A is in no hand"},
        {"CSV empty", "a.csv", "", "a.csv line 1: the file is empty"},
        {"CSV short line", "a.csv", "\"\",\"\",\"\"\r\n\"A\",\"B\"\r\n",
         "a.csv line 2: expected nineteen quoted fields"},
        {"CSV unclosed quote", "a.csv", "h\r\n\"A", "a.csv line 2: expected nineteen"},
        {"DLM empty", "a.dlm", "", "a.dlm: the header lacks From board"},
        {"DLM bad letters", "a.dlm", "From board=1\r\nBoard 01=zzzzzzzzzzzzzzzzzzzzzzzzzz000\r\n",
         "a.dlm line 2: expected 26 letters from a to p"},
        {"DLM short value", "a.dlm", "Board 01=abc\r\n", "a.dlm line 1: expected 26 letters"},
        {"DLM no equals", "a.dlm", "nonsense\r\n", "a.dlm line 1: expected a key=value line"},
        {"DLM wrong range", "a.dlm", "From board=1\r\nTo board=2\r\nChecksum=3\r\n",
         "a.dlm (DLM): the file states the range 1 to 2, the set's board 1 would be 1 to 1"},
        {"DUP empty", "a.dup", "", "a.dup: its size, 0 bytes"},
        {"DUP garbage", "a.dup", std::string(156, 'x'),
         "a.dup: record 1: expected card numbers 01 to 52 for North"},
        {"DUP zeros", "a.dup", std::string(156 * 2, '\0'), "a.dup: record 1: expected card"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto report = verifyContents({"set", set}, {{c.file, c.text}});
        EXPECT_NE(report.status, VerifyStatus::Match) << report.text();
        EXPECT_TRUE(hasLineContaining(report, c.expected)) << report.text();
    }
}

// The command itself: its exit status and that its output is the report.
TEST(VerifyCommand, ExitStatusFollowsTheReport) {
    test::SetMaker maker;
    maker.deal(3);
    const std::string set = maker.save("set.ksv");
    const auto files = maker.writeFiles(1, 1, 3);
    const std::string changed = maker.dir.file("changed.ksv");
    std::string text = test::readBytes(set);
    text[text.rfind('\n', text.size() - 2) + 1] ^= 1; // the generator state's first digit
    test::writeBytes(changed, text);

    struct Case {
        std::string arguments;
        int status;
        std::string firstLine;
    };
    const Case cases[] = {
        {"'" + set + "' '" + files[0] + "' '" + files[1] + "' '" + files[2] + "' '" + files[3] +
             "'",
         0, "Set: " + set},
        {"'" + changed + "'", 1, "Set: " + changed},
        {"'" + maker.dir.file("none.ksv") + "'", 2, "Set: " + maker.dir.file("none.ksv")},
        {"", 2, ""},
        {"--boards 5 '" + set + "'", 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string command =
            std::string("'") + KESTROVA_VERIFY_PROGRAM + "' " + c.arguments + " 2>/dev/null";
        std::FILE* out = ::popen(command.c_str(), "r");
        ASSERT_NE(out, nullptr);
        std::string output;
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
            output.append(buffer, got);
        const int status = ::pclose(out);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status) << output;
        EXPECT_EQ(output.substr(0, output.find('\n')), c.firstLine);
    }
}

// A report cut short by a file-size limit is an error with its reason, never a kill by SIGXFSZ
// and never the exit status of a whole report.
TEST(VerifyCommand, AReportThatCannotBeWrittenIsAnError) {
    test::SetMaker maker;
    maker.deal(3);
    const std::string set = maker.save("set.ksv");
    const std::string out = maker.dir.file("report.txt");
    // Standard error goes through a pipe: the limit holds for files only.
    int errors[2];
    ASSERT_EQ(::pipe(errors), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (outFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errors[1], 2) < 0)
            ::_exit(126);
        test::limitChildFileSize(16);
        ::execl(KESTROVA_VERIFY_PROGRAM, "kestrova-verify", set.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(errors[1]);
    std::string err;
    char buffer[256];
    for (ssize_t got; (got = ::read(errors[0], buffer, sizeof buffer)) > 0;)
        err.append(buffer, static_cast<size_t>(got));
    ::close(errors[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(test::readBytes(out).size(), 16u);
    EXPECT_EQ(err, "kestrova-verify: the report could not be written: File too large\n");
}

} // namespace
} // namespace kestrova
