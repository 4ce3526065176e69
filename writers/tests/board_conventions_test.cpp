#include "writers/board_conventions.h"
#include "writers/output_formats.h"

#include "testsupport/deal_builders.h"
#include "testsupport/recording_notifier.h"
#include "testsupport/temp_dir.h"
#include "writer_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <latch>
#include <set>
#include <string_view>
#include <thread>
#include <utility>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::Message;
using test::RecordingNotifier;
using test::TempDir;

Deal dealOf(const Holdings& h) {
    return decodeDeal(encodeDeal(h));
}

// The printed 16-board cycle, stated as duplicate boards are marked: the dealer turns clockwise
// from North with each board, and each side is vulnerable on its own fixed set of boards.
struct BoardFacts {
    char dealer;
    bool nsVulnerable;
    bool ewVulnerable;
};

BoardFacts factsOf(int board) {
    const int b = (board - 1) % 16 + 1;
    static const std::set<int> nsBoards = {2, 4, 5, 7, 10, 12, 13, 15};
    static const std::set<int> ewBoards = {3, 4, 6, 7, 9, 10, 13, 16};
    return {"NESW"[(b - 1) % 4], nsBoards.count(b) > 0, ewBoards.count(b) > 0};
}

TEST(BoardConventions, SixteenBoardCycleOfDealerAndVulnerability) {
    // The first boards as every duplicate set has them.
    struct Case {
        int board;
        const char* dealer;
        const char* vulnerable;
    };
    const Case known[] = {
        {1, "N", "None"}, {2, "E", "NS"},    {3, "S", "EW"},  {4, "W", "All"},
        {5, "N", "NS"},   {8, "W", "None"},  {9, "N", "EW"},  {13, "N", "All"},
        {16, "W", "EW"},  {17, "N", "None"}, {32, "W", "EW"}, {99, "S", "EW"},
    };
    for (const Case& c : known) {
        SCOPED_TRACE(c.board);
        EXPECT_EQ(HandLetters[dealerOf(c.board)], c.dealer);
        EXPECT_EQ(VulnerabilityCodes[vulnerabilityOf(c.board)], c.vulnerable);
    }

    // Every board, far above the first cycle too, against the side-by-side marking.
    for (int board = 1; board <= 1000; ++board) {
        SCOPED_TRACE(board);
        const BoardFacts facts = factsOf(board);
        EXPECT_EQ(HandLetters[dealerOf(board)][0], facts.dealer);
        const std::string_view code = VulnerabilityCodes[vulnerabilityOf(board)];
        EXPECT_EQ(code == "NS" || code == "All", facts.nsVulnerable);
        EXPECT_EQ(code == "EW" || code == "All", facts.ewVulnerable);
    }

    // Within one cycle each dealer meets each vulnerability exactly once.
    std::set<std::pair<int, int>> pairs;
    for (int board = 1; board <= 16; ++board)
        pairs.insert({dealerOf(board), vulnerabilityOf(board)});
    EXPECT_EQ(pairs.size(), 16u);
}

TEST(BoardConventions, NamedBoards) {
    struct Case {
        int board;
        int dealer;
        int vulnerability;
    };
    const Case cases[] = {{1, North, 0}, {16, West, 2}, {17, North, 0}, {1001, North, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        EXPECT_EQ(dealerOf(c.board), c.dealer);
        EXPECT_EQ(vulnerabilityOf(c.board), c.vulnerability);
    }
}

TEST(BoardConventions, TextTables) {
    EXPECT_EQ(HandNames[West], "West");
    EXPECT_EQ(VulnerabilityTexts[0], "Love all");
    EXPECT_EQ(VulnerabilityTexts[1], "N/S");
    EXPECT_EQ(VulnerabilityTexts[2], "E/W");
    EXPECT_EQ(VulnerabilityTexts[3], "Game all");
    EXPECT_EQ(SuitSymbols[0], "\u2660");
    EXPECT_EQ(SuitSymbols[1], "\u2665");
    EXPECT_EQ(SuitSymbols[2], "\u2666");
    EXPECT_EQ(SuitSymbols[3], "\u2663");
    EXPECT_EQ(RankSpans[4], "<span class='rank ten'></span>");
    EXPECT_EQ(RankSpans[5], "<span class='rank'>9</span>");
    EXPECT_EQ(RankSpans[12], "<span class='rank'>2</span>");
    // Card numbers run 01..52 in card order.
    for (int card = 0; card < kCards; ++card) {
        char expected[12];
        std::snprintf(expected, sizeof expected, "%02d", card + 1);
        EXPECT_EQ(CardNumbers[card / kRanks][card % kRanks], expected) << card;
    }
}

TEST(BoardConventions, SuitCardsWithEachRankTable) {
    // North: spades AKT92, hearts lone T, diamonds void.
    const Deal deal = dealOf(test::holdingsFrom("AKT92.T..AKQJT98", "QJ8.AKQJ98765.A.",
                                                "7654.432.KQJ.765", "3..T98765432.432"));
    EXPECT_EQ(suitCards(deal, North, 0, RankLetters), "AKT92");
    EXPECT_EQ(suitCards(deal, North, 1, RankLetters), "T");
    EXPECT_EQ(suitCards(deal, South, 2, RankLetters), "KQJ");
    EXPECT_EQ(suitCards(deal, West, 2, RankLetters), "T98765432");
    EXPECT_EQ(suitCards(deal, North, 1, RankSpans), "<span class='rank ten'></span>");
    EXPECT_EQ(suitCards(deal, North, 0, CardNumbers[0]), "0102050613");
    EXPECT_EQ(suitCards(deal, North, 1, CardNumbers[1]), "18");
    for (const RankTable* table : {&RankLetters, &RankSpans, &CardNumbers[2]})
        EXPECT_EQ(suitCards(deal, North, 2, *table), "");
}

TEST(BoardConventions, DateHasTwoDigitMonthAndDay) {
    EXPECT_EQ(dateText({2020, 5, 7, 4}), "2020.05.07");
    EXPECT_EQ(dateText({2021, 12, 31, 5}), "2021.12.31");
    EXPECT_EQ(dateText({999, 1, 1, 0}), "999.01.01");
}

TEST(CompatibleRenumber, ShiftsByMultiplesOfSixteenOnlyAboveTheLimit) {
    struct Case {
        int first, from, to, limit;
        const char* format;
        RenumberedRange expected;
        bool warned;
    };
    const Case cases[] = {
        {100, 100, 131, 99, "DLM", {4, 4, 35}, true},
        {112, 112, 130, 99, "DLM", {16, 16, 34}, true},
        {17, 17, 115, 99, "DLM", {1, 1, 99}, true},
        {17, 20, 100, 99, "DLM", {1, 4, 84}, true},
        {16, 16, 114, 99, "DLM", {16, 16, 114}, true},
        {40, 41, 60, 99, "DLM", {40, 41, 60}, false},
        {1, 99, 99, 99, "DLM", {1, 99, 99}, false},
        {990, 990, 1010, 999, "DUP", {14, 14, 34}, true},
        {990, 995, 1000, 999, "DUP", {14, 19, 24}, true},
        {1001, 1001, 1001, 999, "DUP", {9, 9, 9}, true},
        {901, 901, 999, 999, "DUP", {901, 901, 999}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.from) + ".." +
                     std::to_string(c.to));
        WriteContext context;
        context.firstBoard = c.first;
        context.fromBoard = c.from;
        context.toBoard = c.to;
        Outcome outcome;
        EXPECT_EQ(compatibleRenumber(context, c.limit, c.format, outcome), c.expected);
        std::vector<Notice> expected;
        if (c.warned)
            expected.push_back({std::string(c.format) + " does not support board numbers above " +
                                    std::to_string(c.limit) + ": using smallest compatible numbers",
                                std::string(c.format) + " Warning"});
        EXPECT_EQ(outcome.notices, expected);
        EXPECT_TRUE(outcome.ok()); // a warning, not a failure
    }
}

TEST(CompatibleRenumber, WarningTextsAreExact) {
    WriteContext context;
    context.firstBoard = context.fromBoard = 1001;
    context.toBoard = 1001;
    Outcome outcome;
    compatibleRenumber(context, 99, "DLM", outcome);
    compatibleRenumber(context, 999, "DUP", outcome);
    const std::vector<Notice> expected = {
        {"DLM does not support board numbers above 99: using smallest compatible numbers",
         "DLM Warning"},
        {"DUP does not support board numbers above 999: using smallest compatible numbers",
         "DUP Warning"}};
    EXPECT_EQ(outcome.notices, expected);
}

class FreeOutputName : public ::testing::Test {
  protected:
    void touch(const std::string& path) { std::ofstream(path) << "x"; }
    std::string numbered(int n) {
        char text[8];
        std::snprintf(text, sizeof text, "%02d", n);
        return base + text + ".pbn";
    }
    TempDir dir;
    std::string base = dir.file("2020-05-17 Club");
};

TEST_F(FreeOutputName, PlainNameWhenFree) {
    EXPECT_EQ(findFreeOutputName(base, ".pbn"), base + ".pbn");
}

TEST_F(FreeOutputName, NumberedWhenPlainNameIsTaken) {
    touch(base + ".pbn");
    EXPECT_EQ(findFreeOutputName(base, ".pbn"), base + "01.pbn");
    // Another extension searches on its own.
    EXPECT_EQ(findFreeOutputName(base, ".csv"), base + ".csv");
}

TEST_F(FreeOutputName, AnyFileSystemObjectCountsAsPresent) {
    fs::create_directory(base + ".pbn");
    fs::create_symlink(dir.file("nowhere"), numbered(1));
    ASSERT_FALSE(fs::exists(numbered(1))); // the link dangles
    EXPECT_EQ(findFreeOutputName(base, ".pbn"), numbered(2));
}

TEST_F(FreeOutputName, TwoDigitNumbersInOrder) {
    touch(base + ".pbn");
    for (int n = 1; n <= 9; ++n)
        touch(numbered(n));
    touch(numbered(11)); // a gap is used before anything after it
    EXPECT_EQ(findFreeOutputName(base, ".pbn"), base + "10.pbn");
}

TEST_F(FreeOutputName, FailsWhenAllHundredAreTaken) {
    touch(base + ".pbn");
    for (int n = 1; n <= 99; ++n)
        touch(numbered(n));
    EXPECT_EQ(findFreeOutputName(base, ".pbn"), std::nullopt);
}

TEST_F(FreeOutputName, MissingFolderLeavesTheNameFree) {
    const std::string missing = dir.file("missing/Club");
    EXPECT_EQ(findFreeOutputName(missing, ".dlm"), missing + ".dlm");
}

TEST(OpenOutputText, TruncatesAndWritesBytesUnchanged) {
    TempDir dir;
    const std::string path = dir.file("out.csv");
    std::ofstream(path) << "old content that is longer";
    {
        auto out = openOutputText(path);
        ASSERT_TRUE(out.has_value());
        *out << "a\r\nb\n" << 1234567;
    }
    EXPECT_EQ(test::readFile(path), "a\r\nb\n1234567");
    EXPECT_FALSE(openOutputText(dir.file("missing/out.csv")).has_value());
}

TEST(WriterPreamble, FailureMessagesNameTheFormatTheFileAndTheReason) {
    using enum OutputFormatId;
    for (const OutputFormatId format : {Pbn, Dlm, Dup, Html, Csv, Lin}) {
        const OutputFormat& kind = outputFormat(format);
        SCOPED_TRACE(std::string(kind.name));
        TempDir dir;
        WriteContext context;
        const std::string name(kind.name);
        const std::string extension(kind.extension);

        // No free name: every candidate is taken.
        context.outputBase = dir.file("Club");
        std::ofstream(context.outputBase + extension) << "x";
        for (int n = 1; n <= 99; ++n) {
            char number[8];
            std::snprintf(number, sizeof number, "%02d", n);
            std::ofstream(context.outputBase + number + extension) << "x";
        }
        std::string path = "earlier file";
        Outcome outcome = saveWriterOutput(context, format, "content", path);
        EXPECT_EQ(path, "");
        EXPECT_TRUE(outcome.failed);
        EXPECT_EQ(outcome.notices, (std::vector<Notice>{{"Failed to find free filename for " + name,
                                                         "File error"}}));

        // Free name but the folder does not exist.
        context.outputBase = dir.file("missing/Club");
        path = "earlier file";
        outcome = saveWriterOutput(context, format, "content", path);
        EXPECT_EQ(path, "");
        EXPECT_TRUE(outcome.failed);
        EXPECT_EQ(outcome.file, context.outputBase + extension);
        EXPECT_EQ(outcome.notices, (std::vector<Notice>{{"Failed to create " + name + " file\n" +
                                                             context.outputBase + extension +
                                                             ": No such file or directory",
                                                         "File error"}}));
    }
}

TEST(WriterPreamble, RecordsTheCreatedPathAndItsContent) {
    TempDir dir;
    WriteContext context;
    context.outputBase = dir.file("Club");
    std::string path;
    const Outcome outcome = saveWriterOutput(context, OutputFormatId::Html, "a\r\nb", path);
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(path, dir.file("Club.html"));
    EXPECT_EQ(outcome.file, path);
    EXPECT_EQ(test::readFile(path), "a\r\nb");
    EXPECT_TRUE(outcome.notices.empty());
}

// Two programs writing beside the same deal store file at once: each must get a name of its own
// and find its own content there, never the other's.
TEST(WriterPreamble, TakersAtOnceEachGetTheirOwnName) {
    constexpr int kTakers = 12;
    TempDir dir;
    WriteContext context;
    context.outputBase = dir.file("Club");
    std::vector<std::string> paths(kTakers);
    std::vector<Outcome> outcomes(kTakers);
    std::latch start(kTakers);
    {
        std::vector<std::jthread> takers;
        for (int k = 0; k < kTakers; ++k) {
            takers.emplace_back([&, k] {
                start.arrive_and_wait();
                outcomes[k] = saveWriterOutput(context, OutputFormatId::Pbn,
                                               "taker " + std::to_string(k), paths[k]);
            });
        }
    }
    std::set<std::string> names;
    for (int k = 0; k < kTakers; ++k) {
        EXPECT_TRUE(outcomes[k].ok()) << k;
        EXPECT_EQ(test::readFile(paths[k]), "taker " + std::to_string(k));
        names.insert(paths[k]);
    }
    // Distinct names, and together exactly the first kTakers of the search.
    std::set<std::string> expected = {context.outputBase + ".pbn"};
    for (int n = 1; n < kTakers; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", n);
        expected.insert(context.outputBase + number + ".pbn");
    }
    EXPECT_EQ(names, expected);
}

} // namespace
} // namespace kestrova
