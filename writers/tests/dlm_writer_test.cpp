#include "writers/dlm_writer.h"

#include "writer_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace kestrova {
namespace {

using test::crlfLines;
using test::readFile;
using test::sampleIndex;
using test::WriterRun;

constexpr const char* kExampleLetters = "aafgkpnfeapokkkpmafhpokfea";
constexpr const char* kPlaceholder = "aaaaaabffffffkkkkkklpppppp";

std::string twoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// The placeholder's letters exclusive-or to 14.
std::string placeholderLine(int slot) {
    char checksum[16];
    std::snprintf(checksum, sizeof checksum, "%03d", slot ^ 14);
    return "Board " + twoDigits(slot) + "=" + kPlaceholder + checksum;
}

struct DlmFile {
    std::vector<std::string> header;                 // the nine lines after "[Document]"
    std::vector<std::pair<int, std::string>> boards; // slot number, its Board line
    std::vector<std::string> trailer;
};

// Splits the file into its parts; every slot must be a "Duplicates NN=0" line and its
// "Board NN=" line.
DlmFile parse(const std::string& text) {
    DlmFile file;
    const auto lines = crlfLines(text);
    EXPECT_GE(lines.size(), 13u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    if (lines.size() < 13)
        return file;
    EXPECT_EQ(lines[0], "[Document]");
    file.header.assign(lines.begin() + 1, lines.begin() + 10);
    size_t i = 10;
    while (i + 1 < lines.size() && lines[i] != "[STARTUP]") {
        int number = 0;
        EXPECT_EQ(std::sscanf(lines[i].c_str(), "Duplicates %d=0", &number), 1) << lines[i];
        EXPECT_EQ(lines[i], "Duplicates " + twoDigits(number) + "=0");
        EXPECT_EQ(lines[i + 1].rfind("Board " + twoDigits(number) + "=", 0), 0u) << lines[i + 1];
        file.boards.emplace_back(number, lines[i + 1]);
        i += 2;
    }
    file.trailer.assign(lines.begin() + i, lines.end());
    return file;
}

// Header lines from "Headline=" to "Checksum=".
std::vector<std::string> header(const std::string& from, const std::string& to,
                                const std::string& checksum) {
    return {"Headline=Created by Kestrova alpha 0.30, for Velmora Bridge Club, Spring Pairs, "
            "2020.05.17",
            "Status=Show",
            "Duplicates=1",
            "From board=" + from,
            "To board=" + to,
            "Next board to duplimate=0",
            "PrintOuts=0",
            "Crypto key=0",
            "Checksum=" + checksum};
}

const std::vector<std::string> kTrailer = {"[STARTUP]", "SuppressDeals=Yes"};

// Slots 1..last in order; those in [from, to] are real, the others placeholders.
void expectSlots(const DlmFile& file, int from, int to, int last) {
    ASSERT_EQ(file.boards.size(), static_cast<size_t>(last));
    for (int n = 1; n <= last; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(file.boards[n - 1].first, n);
        if (n < from || n > to)
            EXPECT_EQ(file.boards[n - 1].second, placeholderLine(n));
        else {
            const std::string& line = file.boards[n - 1].second;
            EXPECT_NE(line.substr(line.find('=') + 1, 26), kPlaceholder);
        }
    }
}

TEST(DlmWriter, WorkedExampleBoardLine) {
    struct Case {
        int board;
        std::string line;
    };
    const Case cases[] = {{1, std::string("Board 01=") + kExampleLetters + "007"},
                          {2, std::string("Board 02=") + kExampleLetters + "004"},
                          {17, std::string("Board 17=") + kExampleLetters + "023"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        WriterRun run;
        run.setBoards(c.board, {encodeDeal(test::exampleHoldings())});
        tell(writeDlm(run.context, run.paths), run.notifier);
        const DlmFile file = parse(readFile(run.paths[OutputFormatId::Dlm]));
        ASSERT_EQ(file.boards.size(), 99u);
        EXPECT_EQ(file.boards[c.board - 1].second, c.line);
        EXPECT_TRUE(run.notifier.messages.empty());
    }
}

TEST(DlmWriter, PlaceholderDealEncodesLikeAnyOtherDeal) {
    // North all spades, east all hearts, south all diamonds, west all clubs, as a real board 3.
    WriterRun run;
    run.setBoards(3, {encodeDeal(test::holdingsFrom("AKQJT98765432...", ".AKQJT98765432..",
                                                    "..AKQJT98765432.", "...AKQJT98765432"))});
    tell(writeDlm(run.context, run.paths), run.notifier);
    const DlmFile file = parse(readFile(run.paths[OutputFormatId::Dlm]));
    ASSERT_EQ(file.boards.size(), 99u);
    EXPECT_EQ(file.boards[2].second, std::string("Board 03=") + kPlaceholder + "013");
}

TEST(DlmWriter, PlaceholderLines) {
    WriterRun run;
    run.setBoards(50, {encodeDeal(test::exampleHoldings())});
    tell(writeDlm(run.context, run.paths), run.notifier);
    const DlmFile file = parse(readFile(run.paths[OutputFormatId::Dlm]));
    ASSERT_EQ(file.boards.size(), 99u);
    EXPECT_EQ(file.boards[0].second, "Board 01=aaaaaabffffffkkkkkklpppppp015");
    EXPECT_EQ(file.boards[13].second, "Board 14=aaaaaabffffffkkkkkklpppppp000");
    EXPECT_EQ(file.boards[98].second, "Board 99=aaaaaabffffffkkkkkklpppppp109");
    EXPECT_EQ(file.boards[49].second, std::string("Board 50=") + kExampleLetters + "052");
    expectSlots(file, 50, 50, 99);
}

TEST(DlmWriter, RangesAndRenumbering) {
    const std::string warning =
        "DLM does not support board numbers above 99: using smallest compatible numbers";
    struct Case {
        const char* name;
        int first, count, from, to;
        int exampleSlot;         // set slot that holds the worked example deal
        std::string exampleLine; // where it is printed
        int printedFrom, printedTo, lastSlot;
        const char* checksum;
        bool warned;
    };
    const Case cases[] = {
        {"1-32", 1, 32, 1, 32, 31, std::string("Board 32=") + kExampleLetters + "038", 1, 32, 99,
         "33", false},
        {"5-8 of 1-10", 1, 10, 5, 8, 6, std::string("Board 07=") + kExampleLetters + "001", 5, 8,
         99, "13", false},
        {"100-131", 100, 32, 100, 131, 0, std::string("Board 04=") + kExampleLetters + "002", 4, 35,
         99, "39", true},
        {"112-130", 112, 19, 112, 130, 0, std::string("Board 16=") + kExampleLetters + "022", 16,
         34, 99, "50", true},
        {"16-114", 16, 99, 16, 114, 89, std::string("Board 105=") + kExampleLetters + "111", 16,
         114, 114, "98", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DealIndex> deals;
        for (int k = 0; k < c.count; ++k)
            deals.push_back(k == c.exampleSlot ? encodeDeal(test::exampleHoldings())
                                               : sampleIndex(k + 1));
        WriterRun run;
        run.setBoards(c.first, deals);
        run.context.fromBoard = c.from;
        run.context.toBoard = c.to;
        tell(writeDlm(run.context, run.paths), run.notifier);

        const DlmFile file = parse(readFile(run.paths[OutputFormatId::Dlm]));
        EXPECT_EQ(file.header,
                  header(std::to_string(c.printedFrom), std::to_string(c.printedTo), c.checksum));
        expectSlots(file, c.printedFrom, c.printedTo, c.lastSlot);
        const int exampleNumber = c.exampleSlot + c.printedFrom - (c.from - c.first);
        ASSERT_LE(exampleNumber, static_cast<int>(file.boards.size()));
        EXPECT_EQ(file.boards[exampleNumber - 1].second, c.exampleLine);
        EXPECT_EQ(file.trailer, kTrailer);
        const std::vector<test::Message> expected =
            c.warned ? std::vector<test::Message>{{warning, "DLM Warning"}}
                     : std::vector<test::Message>{};
        EXPECT_EQ(run.notifier.messages, expected);
    }
}

TEST(DlmWriter, SameDealChecksumFollowsTheBoardNumber) {
    WriterRun run;
    const DealIndex deal = sampleIndex(3);
    run.setBoards(1, {deal, deal});
    tell(writeDlm(run.context, run.paths), run.notifier);
    const DlmFile file = parse(readFile(run.paths[OutputFormatId::Dlm]));
    ASSERT_EQ(file.boards.size(), 99u);
    const std::string one = file.boards[0].second.substr(9);
    const std::string two = file.boards[1].second.substr(9);
    EXPECT_EQ(one.substr(0, 26), two.substr(0, 26));
    EXPECT_EQ(std::stoi(one.substr(26)) ^ std::stoi(two.substr(26)), 1 ^ 2);
}

} // namespace
} // namespace kestrova
