#include "store/pbn_import.h"

#include "engine/deal_set.h"
#include "store/deal_store.h"
#include "store/tests/store_test_support.h"
#include "testsupport/deal_builders.h"
#include "testsupport/recording_notifier.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kestrova {
namespace {

using test::boardsOf;
using test::dataFile;
using test::firstOf;
using test::holdingsFrom;
using test::Message;
using test::readFile;
using test::RecordingNotifier;
using test::TempDir;
using test::writeFile;

constexpr const char* kExample =
    "N:AKQJ.T98.765.432 T98.AKQJ.432.765 765.432.AKQJ.T98 432.765.T98.AKQJ";
// Voids: North and West without spades, East without hearts, South without clubs.
constexpr const char* kVoids =
    "N:.AKQJT9.8765.432 AKQJT98..AKQ.JT9 765432.876.JT94. .5432.32.AKQ8765";

Holdings voidHoldings() {
    return holdingsFrom(".AKQJT9.8765.432", "AKQJT98..AKQ.JT9", "765432.876.JT94.",
                        ".5432.32.AKQ8765");
}

TEST(ParseDealText, ReadsEveryWrittenForm) {
    struct Case {
        std::string text;
        Holdings expected;
    };
    const Holdings example = test::exampleHoldings();
    const Case cases[] = {
        {kExample, example},
        {"n:akqj.t98.765.432 t98.akqj.432.765 765.432.akqj.t98 432.765.t98.akqj", example},
        {"E:T98.AKQJ.432.765 765.432.AKQJ.T98 432.765.T98.AKQJ AKQJ.T98.765.432", example},
        {"w:432.765.T98.AKQJ AKQJ.T98.765.432 T98.AKQJ.432.765 765.432.AKQJ.T98", example},
        {" \t\r\nN:JQKA.89T.576.234  T98.AKQJ.432.765\t765.432.AKQJ.T98\n432.765.T98.AKQJ",
         example},
        {kVoids, voidHoldings()},
        // The last hand as the rest of the pack, with the blank the dash needs.
        {"N:AKQJ.T98.765.432 T98.AKQJ.432.765 765.432.AKQJ.T98 - ", example},
        {"S:765.432.AKQJ.T98 432.765.T98.AKQJ AKQJ.T98.765.432 -\t", example},
        // What follows the fourth hand is not read.
        {std::string(kExample) + " trailing words", example},
    };
    for (const auto& c : cases) {
        RecordingNotifier notifier;
        DealSet deals(notifier);
        deals.setTarget(2);
        ASSERT_TRUE(parseDealText(c.text, deals)) << c.text;
        ASSERT_EQ(deals.count(), 1);
        EXPECT_EQ(holdingsOf(deals.deal(0)), c.expected) << c.text;
        EXPECT_EQ(deals.index(0), encodeDeal(c.expected));
    }
}

TEST(ParseDealText, RejectsWhatIsNotACompleteDeal) {
    const char* const cases[] = {
        "",
        "   ",
        "N",
        "N:",
        "X:AKQJ.T98.765.432 T98.AKQJ.432.765 765.432.AKQJ.T98 432.765.T98.AKQJ",
        "N AKQJ.T98.765.432 T98.AKQJ.432.765 765.432.AKQJ.T98 432.765.T98.AKQJ",
        ":AKQJ.T98.765.432 T98.AKQJ.432.765 765.432.AKQJ.T98 432.765.T98.AKQJ",
        // The dash must be followed by white space.
        "N:AKQJ.T98.765.432 T98.AKQJ.432.765 765.432.AKQJ.T98 -",
        "N:AKQJ.T98.765.432 T98.AKQJ.432.765 765.432.AKQJ.T98 -x",
        // Two dashes: the first takes the 26 cards left.
        "N:AKQJ.T98.765.432 T98.AKQJ.432.765 - - ",
        "N:- ",
        // Only three hands.
        "N:AKQJ.T98.765.432 T98.AKQJ.432.765 765.432.AKQJ.T98",
        // A hand of twelve cards.
        "N:AKQJ.T98.765.43 T98.AKQJ.432.765 765.432.AKQJ.T98 432.765.T98.AKQJ2",
        // A fifth suit.
        "N:AKQ.J.T98.765.432 T98.AKQJ.432.765 765.432.AKQJ.T98 432.765.T98.AKQJ",
        // Not a rank letter.
        "N:AKQJ.T98.765.431 T98.AKQJ.432.765 765.432.AKQJ.T98 432.765.T98.AKQJ",
        "N:AKQJ.T98.765.432 T98.AKQJ.432.765 765.432.AKQJ.T10 432.765.T98.AKQJ",
        // A card twice in one hand, and a card in two hands.
        "N:AAKQJ.T98.765.43 T98.AKQJ.432.765 765.432.AKQJ.T98 432.765.T98.AKQJ",
        "N:AKQJ.T98.765.432 AKQJ.T98.765.432 765.432.AKQJ.T98 432.765.T98.AKQJ",
        // Thirteen cards, but the suits are wrong.
        "N:AKQJ.T98.765.432 T98.AKQJ.432.765 765.432.AKQJ.T98 432.765.T98AKQJ.",
    };
    for (const char* text : cases) {
        RecordingNotifier notifier;
        DealSet deals(notifier);
        deals.setTarget(2);
        EXPECT_FALSE(parseDealText(text, deals)) << text;
        EXPECT_EQ(deals.count(), 0) << text;
    }
}

TEST(ParseDealText, StopsAtTheEndOfTheText) {
    // Each text is cut short inside a buffer whose next characters would complete it.
    const std::string whole[] = {
        kExample,
        kVoids,
        "N:AKQJ.T98.765.432 T98.AKQJ.432.765 765.432.AKQJ.T98 - ",
    };
    for (const std::string& text : whole) {
        for (size_t length = 0; length < text.size(); ++length) {
            RecordingNotifier notifier;
            DealSet deals(notifier);
            deals.setTarget(2);
            EXPECT_FALSE(parseDealText(std::string_view(text).substr(0, length), deals))
                << text.substr(0, length);
        }
    }
}

TEST(ImportPbn, TakesTheDealsOfTheFile) {
    struct Case {
        int target;
        int held;
        bool useAll;
        int taken;
        int targetAfter;
    };
    const Case cases[] = {
        {10, 0, false, 10, 10},
        {10, 0, true, 16, 16},
        {90, 90, true, 9, 99},
        {20, 10, false, 10, 20},
    };
    // The deal store fixture holds the same sixteen deals.
    const std::vector<DealIndex> expected = test::boardsOfStoreFile(dataFile("sixteen.ksv"));
    const std::string path = dataFile("sixteen.pbn");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.held) + " of " + std::to_string(c.target) +
                     (c.useAll ? " using all" : " as needed"));
        RecordingNotifier notifier;
        DealSet deals(notifier);
        deals.setTarget(c.target);
        for (uint64_t k = 0; k < uint64_t(c.held); ++k)
            deals.addDeal({k, k, k});
        importPbn(path, c.useAll, deals, notifier);

        EXPECT_EQ(deals.count(), c.held + c.taken);
        EXPECT_EQ(deals.target(), c.targetAfter);
        EXPECT_EQ(boardsOf(deals, c.held), firstOf(expected, c.taken));
        EXPECT_EQ(deals.log(), std::to_string(c.taken) + "\n" + path + "\n");
        EXPECT_TRUE(notifier.messages.empty());
    }
}

TEST(ImportPbn, AcceptsEveryLineEnd) {
    const std::string crlf = readFile(dataFile("sixteen.pbn"));
    const std::string lf = test::replaceAll(crlf, "\r\n", "\n");
    for (const std::string eol : {"\n", "\r\n", "\r\r\n"}) {
        TempDir dir;
        writeFile(dir.file("x.pbn"), test::replaceAll(lf, "\n", eol));
        RecordingNotifier notifier;
        DealSet deals(notifier);
        importPbn(dir.file("x.pbn"), true, deals, notifier);
        EXPECT_EQ(boardsOf(deals), test::boardsOfStoreFile(dataFile("sixteen.ksv")))
            << eol.size() << "-byte line end";
        EXPECT_TRUE(notifier.messages.empty());
    }
}

TEST(ImportPbn, ReadsOnlyDealLines) {
    const std::string lines[] = {
        "[Dealer \"N\"]",
        "[Deal\t\"N:x\"]",
        "[deal \"N:x\"]",
        "[Deals \"N:x\"]",
        " [Deal \"N:x\"]",
        "{ [Deal \"N:x\"] }",
        "[Deal",
        std::string("[Deal \"") + kExample + "\"]",
        std::string("[Deal\"") + kVoids + "\"]",
    };
    TempDir dir;
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    writeFile(dir.file("x.pbn"), text);
    RecordingNotifier notifier;
    DealSet deals(notifier);
    importPbn(dir.file("x.pbn"), true, deals, notifier);

    EXPECT_TRUE(notifier.messages.empty());
    ASSERT_EQ(deals.count(), 2);
    EXPECT_EQ(holdingsOf(deals.deal(0)), test::exampleHoldings());
    EXPECT_EQ(holdingsOf(deals.deal(1)), voidHoldings());
}

TEST(ImportPbn, BadDealStopsTheImportAndShowsItsText) {
    const std::string path = dataFile("bad_deal.pbn");
    RecordingNotifier notifier;
    DealSet deals(notifier);
    deals.setTarget(10);
    importPbn(path, false, deals, notifier);

    const Message bad{"N:AKQJ.T98.765.432 T98.AKQJ.432.765 765.432.AKQJ.T98 -", "PBN error"};
    EXPECT_EQ(notifier.messages, std::vector<Message>{bad});
    ASSERT_EQ(deals.count(), 2);
    EXPECT_EQ(holdingsOf(deals.deal(0)), test::exampleHoldings());
    EXPECT_EQ(holdingsOf(deals.deal(1)), voidHoldings());
    EXPECT_EQ(deals.log(), "2\n" + path + "\n");
}

TEST(ImportPbn, DealTextLiesBetweenTheFirstAndLastQuote) {
    // Each line holds a text that fails, so the message shows what was taken as the deal text.
    struct Case {
        std::string line;
        std::string text;
    };
    const Case cases[] = {
        {"[Deal \"N:x\"]", "N:x"}, {"[Deal \"N:x", "N:x"}, {"[Deal \"N:x\" \"y\"] ", "N:x\" \"y"},
        {"[Deal \"\"]", ""},       {"[Deal N:x]", ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        writeFile(dir.file("x.pbn"), c.line + "\r\n");
        RecordingNotifier notifier;
        DealSet deals(notifier);
        importPbn(dir.file("x.pbn"), false, deals, notifier);
        EXPECT_EQ(notifier.messages, std::vector<Message>({{c.text, "PBN error"}})) << c.line;
    }
}

TEST(ImportPbn, FullSetStillReadsEveryDealLine) {
    // With no room the count to take never runs out: every deal is parsed and dropped, and a bad
    // one is still shown.
    RecordingNotifier notifier;
    DealSet deals(notifier);
    deals.setTarget(1);
    deals.addDeal({5, 5, 5});
    const std::string path = dataFile("bad_deal.pbn");
    importPbn(path, false, deals, notifier);

    EXPECT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(boardsOf(deals), (std::vector<DealIndex>{{5, 5, 5}}));
    EXPECT_EQ(deals.log(), "0\n" + path + "\n");
}

TEST(ImportPbn, FileWithoutDealLinesIsStillRecorded) {
    TempDir dir;
    writeFile(dir.file("empty.pbn"), "");
    for (const std::string& path : {dataFile("no_deals.pbn"), dir.file("empty.pbn")}) {
        RecordingNotifier notifier;
        DealSet deals(notifier);
        deals.setTarget(10);
        importPbn(path, true, deals, notifier);
        EXPECT_TRUE(notifier.messages.empty()) << path;
        EXPECT_EQ(deals.count(), 0);
        EXPECT_EQ(deals.target(), 10);
        EXPECT_EQ(deals.log(), "0\n" + path + "\n");
    }
}

TEST(ImportPbn, UnopenableFileChangesNothing) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe.pbn").c_str(), 0600), 0); // its open would wait
    for (const std::string& path :
         {dir.file("missing.pbn"), dir.path().string(), dir.file("pipe.pbn")}) {
        RecordingNotifier notifier;
        DealSet deals(notifier);
        deals.setTarget(10);
        importPbn(path, true, deals, notifier);
        EXPECT_EQ(notifier.messages,
                  std::vector<Message>({{"Failed to open PBN file", "File error"}}))
            << path;
        EXPECT_TRUE(deals.log().empty());
    }
}

} // namespace
} // namespace kestrova
