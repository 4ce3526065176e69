#include "writers/lin_writer.h"

#include "writer_fixture.h"
#include "writers/write_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {
namespace {

using test::crlfLines;
using test::readFile;
using test::WriterRun;

struct LineCase {
    const char* name;
    int board;
    Holdings holdings;
    std::string line;
};

void expectLines(const LineCase* begin, const LineCase* end) {
    for (const LineCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        WriterRun run;
        run.setBoards(c->board, {encodeDeal(c->holdings)});
        tell(writeLin(run.context, run.paths), run.notifier);
        EXPECT_TRUE(run.notifier.messages.empty());
        ASSERT_EQ(run.paths[OutputFormatId::Lin], run.dir.file("2020-05-17 Club.lin"));
        EXPECT_EQ(readFile(run.paths[OutputFormatId::Lin]), c->line + "\r\n");
    }
}

TEST(LinWriter, HandWorkedBoards) {
    const LineCase cases[] = {
        // Dealer north (3), none vulnerable (o).
        {"board 1", 1,
         test::holdingsFrom("AKT.AKQJ.AKQ.AKQ", "QJ98.T98.JT9.JT9", "7654.765.876.876",
                            "32.432.5432.5432"),
         "qx|o1|md|3S7654H765D876C876,S32H432D5432C5432,SAKTHAKQJDAKQCAKQ,SQJ98HT98DJT9CJT9"
         "|rh||ah|Board 1|sv|o|pg||"},
        // Dealer west (2), both vulnerable (b).
        {"board 4", 4, test::exampleHoldings(),
         "qx|o4|md|2S765H432DAKQJCT98,S432H765DT98CAKQJ,SAKQJHT98D765C432,ST98HAKQJD432C765"
         "|rh||ah|Board 4|sv|b|pg||"},
        // The number is written as it is, however large: boards 100 and up are not renumbered.
        // Board 100 deals as board 4; 131 as board 3 (south, 1; east-west, e); 9999 as board 15
        // (south; north-south, n).
        {"board 100", 100, test::exampleHoldings(),
         "qx|o100|md|2S765H432DAKQJCT98,S432H765DT98CAKQJ,SAKQJHT98D765C432,ST98HAKQJD432C765"
         "|rh||ah|Board 100|sv|b|pg||"},
        {"board 131", 131, test::exampleHoldings(),
         "qx|o131|md|1S765H432DAKQJCT98,S432H765DT98CAKQJ,SAKQJHT98D765C432,ST98HAKQJD432C765"
         "|rh||ah|Board 131|sv|e|pg||"},
        {"board 9999", 9999, test::exampleHoldings(),
         "qx|o9999|md|1S765H432DAKQJCT98,S432H765DT98CAKQJ,SAKQJHT98D765C432,ST98HAKQJD432C765"
         "|rh||ah|Board 9999|sv|n|pg||"},
    };
    expectLines(std::begin(cases), std::end(cases));
}

// Every hand void in one suit, a different one each: the four deals turn the hands round so that
// each of the sixteen places (seat, suit) holds a void once, and boards 1 to 4 bring every dealer
// digit and vulnerability letter.
TEST(LinWriter, VoidInEverySuitPosition) {
    const char* const n = ".AKQJ.AKQJ.AKQJT";
    const char* const e = "AKQJT..T987.9876";
    const char* const s = "9876.T9876..5432";
    const char* const w = "5432.5432.65432.";
    const LineCase cases[] = {
        {"north spades, east hearts, south diamonds, west clubs", 1, test::holdingsFrom(n, e, s, w),
         "qx|o1|md|3S9876HT9876DC5432,S5432H5432D65432C,SHAKQJDAKQJCAKQJT,SAKQJTHDT987C9876"
         "|rh||ah|Board 1|sv|o|pg||"},
        {"north hearts, east diamonds, south clubs, west spades", 2, test::holdingsFrom(e, s, w, n),
         "qx|o2|md|4S5432H5432D65432C,SHAKQJDAKQJCAKQJT,SAKQJTHDT987C9876,S9876HT9876DC5432"
         "|rh||ah|Board 2|sv|n|pg||"},
        {"north diamonds, east clubs, south spades, west hearts", 3, test::holdingsFrom(s, w, n, e),
         "qx|o3|md|1SHAKQJDAKQJCAKQJT,SAKQJTHDT987C9876,S9876HT9876DC5432,S5432H5432D65432C"
         "|rh||ah|Board 3|sv|e|pg||"},
        {"north clubs, east spades, south hearts, west diamonds", 4, test::holdingsFrom(w, n, e, s),
         "qx|o4|md|2SAKQJTHDT987C9876,S9876HT9876DC5432,S5432H5432D65432C,SHAKQJDAKQJCAKQJT"
         "|rh||ah|Board 4|sv|b|pg||"},
    };
    expectLines(std::begin(cases), std::end(cases));
}

// A reader of its own, written from the format's description rather than from the writer: the
// deal, dealer and vulnerability of one line, or nothing when the line is not well formed.
struct LinBoard {
    int board = 0;
    char dealer = 0;        // N, E, S, W
    char vulnerability = 0; // o, n, e, b
    Holdings holdings{};
};

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
        parts.push_back(line.substr(start, bar - start));
    parts.push_back(line.substr(start));
    return parts;
}

std::optional<LinBoard> readLinLine(const std::string& line) {
    const std::vector<std::string> f = fields(line);
    // qx | o<b> | md | <deal> | rh | | ah | Board <b> | sv | <v> | pg | | (nothing after)
    if (f.size() != 13 || f[0] != "qx" || f[1].size() < 2 || f[1][0] != 'o' || f[2] != "md" ||
        f[4] != "rh" || !f[5].empty() || f[6] != "ah" || f[8] != "sv" || f[10] != "pg" ||
        !f[11].empty() || !f[12].empty())
        return std::nullopt;
    LinBoard b;
    b.board = std::stoi(f[1].substr(1));
    if (std::to_string(b.board) != f[1].substr(1) || f[7] != "Board " + f[1].substr(1))
        return std::nullopt;
    const std::string_view seats = "SWNE"; // the hands' order, and the dealer digits 1 to 4
    const std::string& deal = f[3];
    if (deal.empty() || deal[0] < '1' || deal[0] > '4')
        return std::nullopt;
    b.dealer = seats[static_cast<std::size_t>(deal[0] - '1')];
    if (f[9].size() != 1 || std::string_view("oneb").find(f[9][0]) == std::string_view::npos)
        return std::nullopt;
    b.vulnerability = f[9][0];

    const std::string_view suits = "SHDC";
    const std::string_view ranks = "AKQJT98765432";
    int seat = 0;
    int suit = -1;
    int cards = 0;
    for (std::size_t i = 1; i < deal.size(); ++i) {
        const char c = deal[i];
        if (c == ',') {
            if (suit != 3 || ++seat > 3)
                return std::nullopt;
            suit = -1;
        } else if (const auto s = suits.find(c); s != std::string_view::npos) {
            if (static_cast<int>(s) != suit + 1)
                return std::nullopt; // suits out of order or missing
            suit = static_cast<int>(s);
        } else if (const auto r = ranks.find(c); r != std::string_view::npos && suit >= 0) {
            const Hand hand = seat == 0 ? South : seat == 1 ? West : seat == 2 ? North : East;
            const uint32_t bit = rankBit(static_cast<int>(r));
            uint32_t& held =
                b.holdings[static_cast<std::size_t>(hand)][static_cast<std::size_t>(suit)];
            if ((held & bit) != 0)
                return std::nullopt;
            held |= bit;
            ++cards;
        } else {
            return std::nullopt;
        }
    }
    if (seat != 3 || suit != 3 || cards != kCards)
        return std::nullopt;
    return b;
}

// Boards 1 to 16 of the standard cycle: dealer, and vulnerability as LIN writes it.
constexpr std::string_view kCycleDealers = "NESWNESWNESWNESW";
constexpr std::string_view kCycleVulnerability = "onebneboebonbone";

TEST(LinWriter, EveryBoardOfAWrittenFileReadsBack) {
    const struct {
        int first;
        int count;
    } cases[] = {{1, 4}, {1, 32}, {1, 99}, {17, 4}, {17, 32}, {17, 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE("first " + std::to_string(c.first) + ", " + std::to_string(c.count));
        WriterRun run;
        run.setSampleBoards(c.first, c.count);
        OutputFormats lin;
        lin[OutputFormatId::Lin] = true;
        const WriteReport report = writeFiles(
            run.context, lin, run.paths,
            [&](const WriteReport&, const Outcome& outcome) { tell(outcome, run.notifier); });
        EXPECT_FALSE(report.failed);
        EXPECT_EQ(report[OutputFormatId::Lin], WriteOutcome::Written);
        EXPECT_TRUE(run.notifier.messages.empty());
        const std::string file = readFile(run.paths[OutputFormatId::Lin]);
        ASSERT_EQ(file.substr(file.size() - 2), "\r\n");
        const std::vector<std::string> lines = crlfLines(file);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.count));
        for (int k = 0; k < c.count; ++k) {
            const int board = c.first + k;
            SCOPED_TRACE("board " + std::to_string(board));
            const std::optional<LinBoard> read = readLinLine(lines[static_cast<std::size_t>(k)]);
            ASSERT_TRUE(read.has_value()) << lines[static_cast<std::size_t>(k)];
            EXPECT_EQ(read->board, board);
            EXPECT_EQ(read->holdings, holdingsOf(run.set.deal(k)));
            const auto cycle = static_cast<std::size_t>((board - 1) % 16);
            EXPECT_EQ(read->dealer, kCycleDealers[cycle]);
            EXPECT_EQ(read->vulnerability, kCycleVulnerability[cycle]);
        }
    }
}

// Part of the set: the boards From to To, each with its own deal.
TEST(LinWriter, RangeWithinTheSet) {
    WriterRun run;
    run.setSampleBoards(17, 10);
    run.context.fromBoard = 20;
    run.context.toBoard = 22;
    tell(writeLin(run.context, run.paths), run.notifier);
    const std::vector<std::string> lines = crlfLines(readFile(run.paths[OutputFormatId::Lin]));
    ASSERT_EQ(lines.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const std::optional<LinBoard> read = readLinLine(lines[static_cast<std::size_t>(k)]);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->board, 20 + k);
        EXPECT_EQ(read->holdings, holdingsOf(run.set.deal(3 + k)));
    }
}

} // namespace
} // namespace kestrova
