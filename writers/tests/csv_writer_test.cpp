#include "writers/csv_writer.h"

#include "writer_fixture.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using test::crlfLines;
using test::readFile;
using test::sampleIndex;
using test::WriterRun;

TEST(CsvWriter, BoardLines) {
    struct Case {
        const char* name;
        int board;
        Holdings holdings;
        std::string line;
    };
    const Case cases[] = {
        {"board 3", 3,
         test::holdingsFrom("AKT.AKQJ.AKQ.AKQ", "QJ98.T98.JT9.JT9", "7654.765.876.876",
                            "32.432.5432.5432"),
         R"("AKT","AKQJ","AKQ","AKQ","QJ98","T98","JT9","JT9","7654","765","876","876",)"
         R"("32","432","5432","5432","3","S","EW")"},
        {"voids", 1,
         test::holdingsFrom(".AKQJT98.AKQJT9.", "AKQJT98..8765.AK", "765432.765.432.Q",
                            ".432..JT98765432"),
         R"("","AKQJT98","AKQJT9","","AKQJT98","","8765","AK","765432","765","432","Q",)"
         R"("","432","","JT98765432","1","N","None")"},
        {"board 131", 131, test::exampleHoldings(),
         R"("AKQJ","T98","765","432","T98","AKQJ","432","765","765","432","AKQJ","T98",)"
         R"("432","765","T98","AKQJ","131","S","EW")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriterRun run;
        run.setBoards(c.board, {encodeDeal(c.holdings)});
        tell(writeCsv(run.context, run.paths), run.notifier);
        const std::string file = readFile(run.paths[OutputFormatId::Csv]);
        EXPECT_EQ(crlfLines(file),
                  (std::vector<std::string>{R"("Velmora Bridge Club","2020.05.17","Spring Pairs")",
                                            c.line}));
        EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
        EXPECT_TRUE(run.notifier.messages.empty());
    }
}

TEST(CsvWriter, HeadingLine) {
    struct Case {
        std::string site, event;
        RunDate date;
        std::string heading;
    };
    const Case cases[] = {
        {"", "", {2021, 1, 2, 6}, R"("","2021.01.02","")"},
        {"Club, Room 2", "Pairs", {2020, 12, 31, 4}, R"("Club, Room 2","2020.12.31","Pairs")"},
        // A quote inside a field is doubled.
        {"Club \"Ace\"",
         "He said \"hi\", twice",
         {2020, 5, 7, 4},
         R"("Club ""Ace""","2020.05.07","He said ""hi"", twice")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        WriterRun run;
        run.context.site = c.site;
        run.context.event = c.event;
        run.context.date = c.date;
        run.setBoards(1, {sampleIndex(1)});
        tell(writeCsv(run.context, run.paths), run.notifier);
        const auto lines = crlfLines(readFile(run.paths[OutputFormatId::Csv]));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], c.heading);
    }
}

TEST(CsvWriter, RangeWithinTheSet) {
    WriterRun run;
    run.setSampleBoards(10, 8);
    run.context.fromBoard = 12;
    run.context.toBoard = 14;
    tell(writeCsv(run.context, run.paths), run.notifier);
    const auto lines = crlfLines(readFile(run.paths[OutputFormatId::Csv]));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[1].ends_with(R"(,"12","W","NS")")) << lines[1];
    EXPECT_TRUE(lines[2].ends_with(R"(,"13","N","All")")) << lines[2];
    EXPECT_TRUE(lines[3].ends_with(R"(,"14","E","None")")) << lines[3];

    // Line for board 12 is the deal in slot 2.
    WriterRun single;
    single.setBoards(12, {sampleIndex(3)});
    tell(writeCsv(single.context, single.paths), single.notifier);
    EXPECT_EQ(crlfLines(readFile(single.paths[OutputFormatId::Csv]))[1], lines[1]);
}

} // namespace
} // namespace kestrova
