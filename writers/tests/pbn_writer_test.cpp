#include "writers/pbn_writer.h"

#include "writer_fixture.h"
#include "writers/par_contract.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrova {
namespace {

using test::crlfLines;
using test::readFile;
using test::sampleIndex;
using test::WriterRun;

// The lines of board `board`'s block (from its Event tag to the line before the blank line).
std::vector<std::string> boardBlock(const std::string& file, int board) {
    const auto lines = crlfLines(file);
    const auto tag =
        std::find(lines.begin(), lines.end(), "[Board \"" + std::to_string(board) + "\"]");
    if (tag == lines.end() || tag - lines.begin() < 3)
        return {};
    const auto start = tag - 3;
    const auto end = std::find(start, lines.end(), "");
    return {start, end};
}

std::string tagLine(const std::string& name, const std::string& value) {
    return "[" + name + " \"" + value + "\"]";
}

const char* kExampleDeal = "AKQJ.T98.765.432 T98.AKQJ.432.765 765.432.AKQJ.T98 432.765.T98.AKQJ";

TEST(PbnWriter, DealValueStartsWithTheDealerAndGoesClockwise) {
    const Holdings example = test::exampleHoldings();
    const Holdings voids = test::holdingsFrom(".AKQJT98.AKQJT9.", "AKQJT98..8765.AK",
                                              "765432.765.432.Q", ".432..JT98765432");
    struct Case {
        int board;
        Holdings holdings;
        std::string deal;
    };
    const Case cases[] = {
        {1, example, std::string("N:") + kExampleDeal},
        {2, example, "E:T98.AKQJ.432.765 765.432.AKQJ.T98 432.765.T98.AKQJ AKQJ.T98.765.432"},
        {4, example, "W:432.765.T98.AKQJ AKQJ.T98.765.432 T98.AKQJ.432.765 765.432.AKQJ.T98"},
        {1, voids, "N:.AKQJT98.AKQJT9. AKQJT98..8765.AK 765432.765.432.Q .432..JT98765432"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deal);
        WriterRun run;
        run.setBoards(c.board, {encodeDeal(c.holdings)});
        tell(writePbn(run.context, run.paths), run.notifier);
        const auto block = boardBlock(readFile(run.paths[OutputFormatId::Pbn]), c.board);
        ASSERT_EQ(block.size(), 7u);
        EXPECT_EQ(block[6], tagLine("Deal", c.deal));
    }
}

TEST(PbnWriter, BlockOfBoardFour) {
    WriterRun run;
    run.context.date = {2020, 5, 7, 4};
    run.setBoards(
        1, {sampleIndex(1), sampleIndex(2), sampleIndex(3), encodeDeal(test::exampleHoldings())});
    tell(writePbn(run.context, run.paths), run.notifier);
    const std::vector<std::string> expected = {
        tagLine("Event", "Spring Pairs"),
        tagLine("Site", "Velmora Bridge Club"),
        tagLine("Date", "2020.05.07"),
        tagLine("Board", "4"),
        tagLine("Dealer", "W"),
        tagLine("Vulnerable", "All"),
        tagLine("Deal", "W:432.765.T98.AKQJ AKQJ.T98.765.432 T98.AKQJ.432.765 765.432.AKQJ.T98")};
    EXPECT_EQ(boardBlock(readFile(run.paths[OutputFormatId::Pbn]), 4), expected);
    EXPECT_TRUE(run.notifier.messages.empty());
}

TEST(PbnWriter, FileFraming) {
    WriterRun run;
    run.context.event = "";
    run.context.site = "";
    run.context.date = {2021, 1, 2, 6};
    run.setBoards(1, {sampleIndex(1), sampleIndex(2)});
    tell(writePbn(run.context, run.paths), run.notifier);
    const std::string file = readFile(run.paths[OutputFormatId::Pbn]);
    // Title line straight into the first block; an empty line after each block; CR LF only.
    EXPECT_EQ(file.rfind("% Created by Kestrova alpha 0.30\r\n[Event \"\"]\r\n[Site \"\"]\r\n"
                         "[Date \"2021.01.02\"]\r\n[Board \"1\"]\r\n",
                         0),
              0u);
    EXPECT_NE(file.find("\"]\r\n\r\n[Event \"\"]\r\n"), std::string::npos);
    EXPECT_EQ(file.substr(file.size() - 6), "\"]\r\n\r\n");
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 1 + 2 * 8);
    EXPECT_EQ(std::count(file.begin(), file.end(), '\r'), 1 + 2 * 8);
}

TEST(PbnWriter, EmptyRangeWritesOnlyTheTitle) {
    WriterRun run;
    run.setBoards(1, {sampleIndex(1)});
    run.context.fromBoard = 2;
    run.context.toBoard = 1;
    tell(writePbn(run.context, run.paths), run.notifier);
    EXPECT_EQ(readFile(run.paths[OutputFormatId::Pbn]), "% Created by Kestrova alpha 0.30\r\n");
}

TEST(PbnWriter, TrickTableOnlyWhenAskedForAndValid) {
    // Tricks [strain][declarer]: spades, hearts, diamonds, clubs, no-trumps.
    const DdTable table = {
        {{7, 6, 7, 6}, {10, 3, 10, 3}, {0, 13, 0, 13}, {9, 4, 9, 4}, {11, 1, 12, 2}}};
    const std::vector<std::string> expectedTable = {
        "[OptimumResultTable \"Declarer; Denomination\\2R; Result\\2R\"]",
        "N  C  9",
        "N  D  0",
        "N  H 10",
        "N  S  7",
        "N NT 11",
        "E  C  4",
        "E  D 13",
        "E  H  3",
        "E  S  6",
        "E NT  1",
        "S  C  9",
        "S  D  0",
        "S  H 10",
        "S  S  7",
        "S NT 12",
        "W  C  4",
        "W  D 13",
        "W  H  3",
        "W  S  6",
        "W NT  2"};
    struct Case {
        bool solve;
        bool valid;
    };
    for (const Case c :
         {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(std::to_string(c.solve) + std::to_string(c.valid));
        WriterRun run;
        run.setBoards(2, {encodeDeal(test::exampleHoldings()), sampleIndex(7)});
        run.set.setTrickTable(0, DdTable{});
        run.set.setTrickTable(1, table);
        if (c.valid)
            run.set.markAnalysed();
        run.context.solveDoubleDummy = c.solve;
        tell(writePbn(run.context, run.paths), run.notifier);
        const auto block = boardBlock(readFile(run.paths[OutputFormatId::Pbn]), 3);
        ASSERT_GE(block.size(), 7u);
        const std::vector<std::string> tail(block.begin() + 7, block.end());
        EXPECT_EQ(tail, c.solve && c.valid ? expectedTable : std::vector<std::string>{});
        EXPECT_TRUE(run.notifier.messages.empty());
    }
}

TEST(PbnWriter, ParTagsFollowTheTableUnderEachBoardsVulnerability) {
    // Board 2 is North-South vulnerable, board 3 East-West; each board's par by vulnerability
    // (none, NS, EW, all) differs so that the wrong index shows.
    const auto par = [](const char* score, std::vector<std::string> contracts) {
        ParResult p;
        p.known = true;
        p.scoreText = score;
        p.contracts = std::move(contracts);
        return p;
    };
    BoardPar second{par("NS 420", {"NS 4S"}), par("NS 620", {"NS 45S", "NS 4H"}), par("NS 1", {}),
                    par("NS 2", {})};
    BoardPar third{par("NS 3", {}), par("NS 4", {}), par("NS 300", {"E 5Cx", "W 5Dx"}),
                   par("NS 5", {})};
    struct Case {
        int board;
        bool parKnown;
        std::vector<std::string> tags;
    };
    const Case cases[] = {
        {2, true, {"[OptimumScore \"NS 620\"]", "[ParContract \"NS 4S\"]"}},
        {3, true, {"[OptimumScore \"NS 300\"]", "[ParContract \"E 5CX\"]"}},
        {2, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        WriterRun run;
        run.setBoards(2, {encodeDeal(test::exampleHoldings()), sampleIndex(7)});
        run.set.setTrickTable(0, DdTable{});
        run.set.setTrickTable(1, DdTable{});
        if (c.parKnown) {
            run.set.setBoardPar(0, second);
            run.set.setBoardPar(1, third);
        }
        run.set.markAnalysed();
        run.context.solveDoubleDummy = true;
        tell(writePbn(run.context, run.paths), run.notifier);
        const auto block = boardBlock(readFile(run.paths[OutputFormatId::Pbn]), c.board);
        ASSERT_EQ(block.size(), 7u + 21u + c.tags.size());
        EXPECT_EQ(block[7], "[OptimumResultTable \"Declarer; Denomination\\2R; Result\\2R\"]");
        EXPECT_EQ(std::vector<std::string>(block.begin() + 28, block.end()), c.tags);
    }
    // A passed-out board: the score line and "Pass".
    WriterRun run;
    run.setBoards(1, {sampleIndex(3)});
    run.set.setTrickTable(0, DdTable{});
    run.set.setBoardPar(0, BoardPar{par("NS 0", {}), {}, {}, {}});
    run.set.markAnalysed();
    run.context.solveDoubleDummy = true;
    tell(writePbn(run.context, run.paths), run.notifier);
    const auto block = boardBlock(readFile(run.paths[OutputFormatId::Pbn]), 1);
    ASSERT_EQ(block.size(), 30u);
    EXPECT_EQ(block[28], "[OptimumScore \"NS 0\"]");
    EXPECT_EQ(block[29], "[ParContract \"Pass\"]");
}

TEST(ParNotation, SolverContractsInContractNotation) {
    struct Case {
        const char* solver;
        const char* pbn;
    };
    for (const Case c :
         {Case{"NS 4S", "NS 4S"}, Case{"EW 45S", "EW 4S"}, Case{"E 5Cx", "E 5CX"},
          Case{"NS 3N", "NS 3NT"}, Case{"S 7Nxx", "S 7NTXX"}, Case{"garbled", "garbled"},
          Case{"NS 8S", "NS 8S"}, Case{"NS 4Z", "NS 4Z"}, Case{"NS 4Sy", "NS 4Sy"}}) {
        EXPECT_EQ(contractNotation(c.solver, "X"), c.pbn) << c.solver;
    }
    ParResult p;
    EXPECT_EQ(parLine(p), "");
    p = {true, 300, "NS 300", {"E 5Cx", "W 5Dx"}};
    EXPECT_EQ(parLine(p), "NS 300, E 5Cx, W 5Dx");
    p = {true, 0, "NS 0", {}};
    EXPECT_EQ(parLine(p), "NS 0");
    p = {true, -400, "NS -400", {"EW 3N"}};
    EXPECT_EQ(parLine(p), "EW 400, EW 3NT");
}

TEST(PbnWriter, BoardNumbersAboveNinetyNineStayAsTheyAre) {
    WriterRun run;
    run.setSampleBoards(100, 32);
    run.context.fromBoard = 130;
    tell(writePbn(run.context, run.paths), run.notifier);
    const std::string file = readFile(run.paths[OutputFormatId::Pbn]);
    EXPECT_TRUE(run.notifier.messages.empty());
    EXPECT_EQ(boardBlock(file, 129), std::vector<std::string>{});
    // Board 130 deals like board 2, 131 like board 3.
    auto block = boardBlock(file, 130);
    ASSERT_EQ(block.size(), 7u);
    EXPECT_EQ(block[4], tagLine("Dealer", "E"));
    EXPECT_EQ(block[5], tagLine("Vulnerable", "NS"));
    block = boardBlock(file, 131);
    ASSERT_EQ(block.size(), 7u);
    EXPECT_EQ(block[3], tagLine("Board", "131"));
    EXPECT_EQ(block[4], tagLine("Dealer", "S"));
    EXPECT_EQ(block[5], tagLine("Vulnerable", "EW"));
}

TEST(PbnWriter, QuotesAndBackslashesInTagValuesAreEscaped) {
    WriterRun run;
    run.context.event = "The \"Velmora\" Cup";
    run.context.site = "Room 2\\B \"East\"";
    run.setBoards(1, {sampleIndex(1)});
    tell(writePbn(run.context, run.paths), run.notifier);
    const auto block = boardBlock(readFile(run.paths[OutputFormatId::Pbn]), 1);
    ASSERT_EQ(block.size(), 7u);
    EXPECT_EQ(block[0], "[Event \"The \\\"Velmora\\\" Cup\"]");
    EXPECT_EQ(block[1], "[Site \"Room 2\\\\B \\\"East\\\"\"]");
}

TEST(PbnWriter, NonAsciiTextIsCopiedAsUtf8) {
    WriterRun run;
    run.context.site = "K\xC3\xB8"
                       "benhavn [Br\xC3\xB8nd]";
    run.setBoards(1, {sampleIndex(1)});
    tell(writePbn(run.context, run.paths), run.notifier);
    const auto block = boardBlock(readFile(run.paths[OutputFormatId::Pbn]), 1);
    ASSERT_EQ(block.size(), 7u);
    EXPECT_EQ(block[1], "[Site \"K\xC3\xB8"
                        "benhavn [Br\xC3\xB8nd]\"]");
}

TEST(PbnWriter, NameSearchAndItsFailure) {
    WriterRun run;
    run.setBoards(1, {sampleIndex(1)});
    tell(writePbn(run.context, run.paths), run.notifier);
    EXPECT_EQ(run.paths[OutputFormatId::Pbn], run.dir.file("2020-05-17 Club.pbn"));
    tell(writePbn(run.context, run.paths), run.notifier);
    EXPECT_EQ(run.paths[OutputFormatId::Pbn], run.dir.file("2020-05-17 Club01.pbn"));
    EXPECT_TRUE(run.notifier.messages.empty());

    for (int n = 2; n <= 99; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "2020-05-17 Club%02d.pbn", n);
        std::ofstream(run.dir.file(name)) << "x";
    }
    tell(writePbn(run.context, run.paths), run.notifier);
    EXPECT_EQ(run.paths[OutputFormatId::Pbn], "");
    ASSERT_EQ(run.notifier.messages.size(), 1u);
    EXPECT_EQ(run.notifier.messages[0],
              (test::Message{"Failed to find free filename for PBN", "File error"}));
}

} // namespace
} // namespace kestrova
