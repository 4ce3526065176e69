#include "writers/dup_writer.h"

#include "writer_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrova {
namespace {

using test::readFile;
using test::sampleIndex;
using test::WriterRun;

constexpr size_t kRecord = 156;

// The worked example deal as board 1 of a file that covers board 1 only.
const std::string kExampleRecord = std::string("01020304181920343536505152") +
                                   "05060714151617373839474849" + "08091024252627282930444546" +
                                   "\x06"
                                   "AKQJ"
                                   "\x03"
                                   "T98"
                                   "\x04"
                                   "765"
                                   "\x05"
                                   "432" +
                                   "\x06"
                                   "T98"
                                   "\x03"
                                   "AKQJ"
                                   "\x04"
                                   "432"
                                   "\x05"
                                   "765" +
                                   "\x06"
                                   "765"
                                   "\x03"
                                   "432"
                                   "\x04"
                                   "AKQJ"
                                   "\x05"
                                   "T98" +
                                   "\x06"
                                   "432"
                                   "\x03"
                                   "765"
                                   "\x04"
                                   "T98"
                                   "\x05"
                                   "AKQJ" +
                                   "YN1  1 1  ";

TEST(DupWriter, WorkedExampleRecord) {
    ASSERT_EQ(kExampleRecord.size(), kRecord);
    WriterRun run;
    run.setBoards(1, {encodeDeal(test::exampleHoldings())});
    tell(writeDup(run.context, run.paths), run.notifier);
    EXPECT_EQ(readFile(run.paths[OutputFormatId::Dup]), kExampleRecord);
    EXPECT_TRUE(run.notifier.messages.empty());
}

TEST(DupWriter, ThirtyTwoBoardsAreFixedRecordsWithoutLineEnds) {
    WriterRun run;
    run.setSampleBoards(1, 32);
    tell(writeDup(run.context, run.paths), run.notifier);
    const std::string file = readFile(run.paths[OutputFormatId::Dup]);
    ASSERT_EQ(file.size(), 4992u);
    EXPECT_EQ(file.find_first_of("\r\n"), std::string::npos);
    for (size_t k = 0; k < 32; ++k) {
        SCOPED_TRACE(k);
        const std::string record = file.substr(k * kRecord, kRecord);
        EXPECT_EQ(record.substr(146), "YN1  1 32 ");
        // Hand texts: marker bytes at fixed places once the letters fill 13 per hand.
        for (size_t hand = 0; hand < 4; ++hand) {
            const std::string text = record.substr(78 + 17 * hand, 17);
            EXPECT_EQ(text[0], '\x06');
            EXPECT_EQ(
                std::count_if(text.begin(), text.end(), [](char c) { return c >= 3 && c <= 6; }),
                4);
        }
        // Card number fields hold 39 distinct cards between them, each 01..52.
        std::vector<int> cards;
        for (size_t i = 0; i < 78; i += 2)
            cards.push_back(std::stoi(record.substr(i, 2)));
        std::sort(cards.begin(), cards.end());
        EXPECT_EQ(std::adjacent_find(cards.begin(), cards.end()), cards.end());
        EXPECT_GE(cards.front(), 1);
        EXPECT_LE(cards.back(), 52);
    }
}

TEST(DupWriter, VoidsLeaveOnlyTheirMarker) {
    WriterRun run;
    run.setBoards(1, {encodeDeal(test::holdingsFrom(".AKQJT98.AKQJT9.", "AKQJT98..8765.AK",
                                                    "765432.765.432.Q", ".432..JT98765432"))});
    tell(writeDup(run.context, run.paths), run.notifier);
    const std::string file = readFile(run.paths[OutputFormatId::Dup]);
    ASSERT_EQ(file.size(), kRecord);
    EXPECT_EQ(file.substr(0, 26), "14151617181920272829303132");
    EXPECT_EQ(file.substr(26, 26), "01020304050607333435364041");
    EXPECT_EQ(file.substr(78, 17), "\x06\x03"
                                   "AKQJT98"
                                   "\x04"
                                   "AKQJT9"
                                   "\x05");
    EXPECT_EQ(file.substr(95, 17), "\x06"
                                   "AKQJT98"
                                   "\x03\x04"
                                   "8765"
                                   "\x05"
                                   "AK");
    EXPECT_EQ(file.substr(129, 17), "\x06\x03"
                                    "432"
                                    "\x04\x05"
                                    "JT98765432");
}

TEST(DupWriter, RangeNumbersAndRenumbering) {
    struct Case {
        const char* name;
        int first, count, from, to;
        const char* tail;
        bool warned;
    };
    const Case cases[] = {
        {"5-8 of 1-10", 1, 10, 5, 8, "YN5  1 8  ", false},
        {"100-131", 100, 32, 100, 131, "YN1001 131", false},
        {"990-1010", 990, 21, 990, 1010, "YN14 1 34 ", true},
        {"1001-1099", 1001, 99, 1001, 1099, "YN9  1 107", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriterRun run;
        run.setSampleBoards(c.first, c.count);
        run.context.fromBoard = c.from;
        run.context.toBoard = c.to;
        tell(writeDup(run.context, run.paths), run.notifier);
        const std::string file = readFile(run.paths[OutputFormatId::Dup]);
        const int records = c.to - c.from + 1;
        ASSERT_EQ(file.size(), kRecord * records);

        // Each record holds the deal of its own board, in board order.
        WriterRun single;
        for (int k = 0; k < records; ++k) {
            single.setBoards(1, {sampleIndex(c.from - c.first + k + 1)});
            single.paths[OutputFormatId::Dup].clear();
            tell(writeDup(single.context, single.paths), single.notifier);
            const std::string alone = readFile(single.paths[OutputFormatId::Dup]);
            ASSERT_EQ(alone.size(), kRecord);
            const std::string record = file.substr(k * kRecord, kRecord);
            EXPECT_EQ(record.substr(0, 146), alone.substr(0, 146)) << k;
            EXPECT_EQ(record.substr(146), c.tail) << k;
        }
        const std::vector<test::Message> expected =
            c.warned ? std::vector<test::Message>{{"DUP does not support board numbers above 999: "
                                                   "using smallest compatible numbers",
                                                   "DUP Warning"}}
                     : std::vector<test::Message>{};
        EXPECT_EQ(run.notifier.messages, expected);
    }
}

} // namespace
} // namespace kestrova
