/*
 * Runs computeTrickTables() and ddsVersionLine() with the built helper and library, and with
 * missing files and scripts that make the analysis fail. The fixture ties a deal set, a recording
 * notifier and a DdRun together: a test adds deals, changes run where needed, calls analyse(),
 * then looks at the tables, the messages and the calls gathered by the progress callback. Many
 * deals give each hand one whole suit, because their tables can be worked out without a solver.
 * Several tests also check that no child process is left behind.
 */
#include "dd/trick_tables.h"

#include "dd/tests/test_deals.h"
#include "engine/deal_set.h"
#include "testsupport/deal_builders.h"
#include "testsupport/recording_notifier.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace kestrova {
namespace {

using test::Message;
using test::mixedDeal;

// The paths below are joined without a separator, so the macro has to end with a slash. The order
// matters as well: the next two strings are built from this one.
const std::string kProgramDir = KESTROVA_PROGRAM_DIR;
const std::string kHelper = kProgramDir + "kestrova-dds";
const std::string kLibrary = kProgramDir + "dll/libdds.so";
const Message kGoneWrong{"DD gone wrong", "DDS error"};

// Hand h holds the whole suit suitOf[h].
DealIndex oneSuitEach(const std::array<int, 4>& suitOf) {
    // The suits not set stay empty, so suitOf must name each of 0 to 3 once for the hands to make
    // a full deal.
    Holdings h{};
    for (std::size_t hand = 0; hand < 4; ++hand)
        h[hand][static_cast<std::size_t>(suitOf[hand])] = kFullSuit;
    return encodeDeal(h);
}

// With one whole suit in each hand, a side takes all 13 tricks in a suit it holds and none in
// the others; in no trumps the defender on lead runs a suit, so every declarer takes none.
DdTable oneSuitEachTable(const std::array<int, 4>& suitOf) {
    // Rows are strains and columns declarers; row 4, no trumps, keeps its zeros. For suitOf {0, 1,
    // 2, 3}, strain 0 gives 13 to declarer 0, who holds it, and to declarer 2, whose partner is (2
    // + 2) % 4 = 0.
    DdTable t{};
    for (int strain = 0; strain < 4; ++strain)
        for (int d = 0; d < 4; ++d)
            t[static_cast<std::size_t>(strain)][static_cast<std::size_t>(d)] =
                suitOf[static_cast<std::size_t>(d)] == strain ||
                        suitOf[static_cast<std::size_t>((d + 2) % 4)] == strain
                    ? 13
                    : 0;
    return t;
}

// The helper processes this test process has started and not yet reaped.
std::vector<pid_t> childProcesses() {
    std::vector<pid_t> pids;
    // The system lists children under the thread that started them, so the file of each thread is
    // read. Without this directory the list is empty.
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return pids;
    while (dirent* e = ::readdir(tasks)) {
        if (e->d_name[0] == '.')
            continue;
        std::ifstream in(std::string("/proc/self/task/") + e->d_name + "/children");
        pid_t pid = 0;
        while (in >> pid)
            pids.push_back(pid);
    }
    ::closedir(tasks);
    return pids;
}

class TrickTablesTest : public ::testing::Test {
  protected:
    void add(const DealIndex& index) {
        // A full set refuses a deal, so the target is raised by one when there is no room left; a
        // larger target stays as it is.
        set.setTarget(std::max(set.target(), set.count() + 1));
        set.addDeal(index);
    }
    bool analyse() { return computeTrickTables(set, notifier, run); }

    // The set is given the notifier when it is built, so the notifier must be declared before it.
    test::RecordingNotifier notifier;
    DealSet set{notifier};
    std::vector<DdProgress> calls;
    DdRun run{kHelper, kLibrary, [this](const DdProgress& p) { calls.push_back(p); }};
};

TEST_F(TrickTablesTest, OneWholeSuitInEachHandGivesEachDeclarerAllTricksInItsSuit) {
    const std::array<int, 4> suitOf = {0, 1, 2, 3}; // North spades .. West clubs
    add(oneSuitEach(suitOf));
    ASSERT_TRUE(analyse());
    EXPECT_TRUE(notifier.messages.empty());
    const DdTable& t = set.trickTable(0);
    // With this arrangement hand d holds strain d, so the diagonal shows each declarer in its own
    // suit before the whole table is compared.
    for (std::size_t d = 0; d < 4; ++d)
        EXPECT_EQ(t[d][d], 13) << "declarer " << d;
    EXPECT_EQ(t, oneSuitEachTable(suitOf));
    // North-South make 7S; East-West's only higher bid, 7NT, goes thirteen down.
    const BoardPar& par = set.boardPar(0);
    // 7S scores 210 for tricks, 300 for game and 1000 for the grand slam, or 210 + 500 + 1500 when
    // vulnerable. Thirteen down doubled costs at least 3500, so East-West gain nothing by bidding
    // on.
    EXPECT_EQ(par[0].scoreNs, 1510);
    EXPECT_EQ(par[1].scoreNs, 2210);
    EXPECT_EQ(par[2].scoreNs, 1510);
    EXPECT_EQ(par[3].scoreNs, 2210);
    EXPECT_EQ(par[0].scoreText, "NS 1510");
    EXPECT_EQ(par[0].contracts, std::vector<std::string>{"NS 7S"});
}

TEST_F(TrickTablesTest, ThirtyThreeBoardsGoInCallsOfThirtyTwoAndOneAndKeepTheirSlots) {
    std::array<int, 4> suitOf = {0, 1, 2, 3};
    std::vector<std::array<int, 4>> arrangements;
    for (int k = 0; k < 33; ++k) {
        arrangements.push_back(suitOf);
        add(oneSuitEach(suitOf));
        // There are 24 arrangements, after which the order starts again. Slot 32 therefore equals
        // slot 8 but not slot 0, so a second call that wrote its table to the first slot would be
        // noticed.
        std::next_permutation(suitOf.begin(), suitOf.end());
    }
    ASSERT_TRUE(analyse());
    EXPECT_TRUE(notifier.messages.empty());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text(), "Boards 1 to 32 of 33");
    EXPECT_EQ(calls[1].text(), "Board 33 of 33");
    ASSERT_TRUE(set.hasTrickTable(32));
    for (std::size_t k = 0; k < 33; ++k)
        EXPECT_EQ(set.trickTable(static_cast<int>(k)), oneSuitEachTable(arrangements[k]))
            << "slot " << k;
}

TEST_F(TrickTablesTest, TheLastCallsTableBelongsToSlotThirtyTwo) {
    // Boards of one suit each solve at once; slot 32 holds an ordinary deal.
    std::array<int, 4> suitOf = {0, 1, 2, 3};
    for (int k = 0; k < 32; ++k) {
        add(oneSuitEach(suitOf));
        std::next_permutation(suitOf.begin(), suitOf.end());
    }
    add(mixedDeal(32));
    ASSERT_TRUE(analyse());

    // The same deal solved as the sole board of another set gives the table to expect, whatever
    // its values are.
    test::RecordingNotifier otherNotifier;
    DealSet alone(otherNotifier);
    alone.addDeal(mixedDeal(32));
    ASSERT_TRUE(computeTrickTables(alone, otherNotifier, run));
    EXPECT_EQ(set.trickTable(32), alone.trickTable(0));
    EXPECT_EQ(set.boardPar(32), alone.boardPar(0));
    // The neighbouring slot must differ, or the equality above would prove nothing about the slot.
    EXPECT_NE(set.trickTable(31), alone.trickTable(0));
}

TEST_F(TrickTablesTest, LibraryProblemsAreReportedAndLeaveTheSetUnanalysed) {
    struct Case {
        std::string helper;
        std::string library;
        Message expected;
    };
    // A helper that cannot be started is reported in the same words as a library that cannot be
    // loaded. The middle case loads but has no CalcAllTables.
    const Case cases[] = {
        {kHelper, kProgramDir + "dll/no-such-library.so", {"Failed to load DDS dll", "DLL error"}},
        {kHelper,
         KESTROVA_OTHER_LIBRARY,
         {"Failed to find CalcAllTables function in DDS dll", "DLL error"}},
        {kProgramDir + "no-such-helper", kLibrary, {"Failed to load DDS dll", "DLL error"}},
    };
    // One board serves all the cases, since a failed analysis leaves it without a table and the
    // next one tries it again.
    add(mixedDeal(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library + " via " + c.helper);
        notifier.messages.clear();
        run.helperPath = c.helper;
        run.ddsPath = c.library;
        EXPECT_FALSE(analyse());
        EXPECT_FALSE(set.ddValid());
        EXPECT_EQ(notifier.messages, std::vector<Message>{c.expected});
        // No call is announced until the library and its function have been found.
        EXPECT_TRUE(calls.empty());
    }
    // Once the library is found the board is solved after all.
    notifier.messages.clear();
    run.helperPath = kHelper;
    run.ddsPath = kLibrary;
    EXPECT_TRUE(analyse());
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(TrickTablesTest, AKilledHelperFailsItsCallOnlyAndTheNextAnalysisSolvesWhatIsLeft) {
    std::array<int, 4> suitOf = {0, 1, 2, 3};
    // 65 boards make three calls, of 32, 32 and 1, so there is one before and one after the call
    // that fails.
    for (int k = 0; k < 65; ++k) {
        add(oneSuitEach(suitOf));
        std::next_permutation(suitOf.begin(), suitOf.end());
    }
    // Progress is told before the boards of that call are solved, so killing the helper at the
    // second report hits slots 32 to 63.
    run.progress = [this](const DdProgress& p) {
        calls.push_back(p);
        if (calls.size() == 2)
            for (pid_t pid : childProcesses())
                ::kill(pid, SIGKILL);
    };
    EXPECT_FALSE(analyse());
    EXPECT_EQ(notifier.messages, std::vector<Message>{kGoneWrong});
    ASSERT_EQ(calls.size(), 3u); // the third call goes to a fresh helper
    for (int k = 0; k < 65; ++k)
        EXPECT_EQ(set.hasTrickTable(k), k < 32 || k == 64) << "slot " << k;
    EXPECT_TRUE(childProcesses().empty());

    calls.clear();
    notifier.messages.clear();
    // A copy, taken before the second analysis, to show that a finished table is left alone.
    const DdTable first = set.trickTable(0);
    run.progress = [this](const DdProgress& p) { calls.push_back(p); };
    EXPECT_TRUE(analyse());
    EXPECT_TRUE(notifier.messages.empty());
    // The 32 boards left over fit one call; slot 64 was solved by the fresh helper and is not sent
    // again.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text(), "Boards 33 to 64 of 65");
    EXPECT_EQ(set.trickTable(0), first);
}

// Stopped between calls: the calls done keep their tables, the set is not analysed, nothing is
// reported, no helper is left; the next analysis solves only what is left.
TEST_F(TrickTablesTest, AStopBetweenCallsKeepsWhatIsDone) {
    std::array<int, 4> suitOf = {0, 1, 2, 3};
    std::vector<DdTable> expected;
    for (int k = 0; k < 65; ++k) {
        add(oneSuitEach(suitOf));
        expected.push_back(oneSuitEachTable(suitOf));
        std::next_permutation(suitOf.begin(), suitOf.end());
    }
    // The first call ends normally; the stop comes once its tables are in.
    run.keepGoing = [&] { return !set.hasTrickTable(0); };
    EXPECT_FALSE(analyse());
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_FALSE(set.ddValid());
    // The answer turns to no once slot 0 has its table, so the second call is not even announced.
    ASSERT_EQ(calls.size(), 1u);
    for (int k = 0; k < 65; ++k) {
        EXPECT_EQ(set.hasTrickTable(k), k < 32) << "slot " << k;
        if (k < 32) {
            EXPECT_EQ(set.trickTable(k), expected[static_cast<std::size_t>(k)]) << "slot " << k;
        }
    }
    EXPECT_TRUE(childProcesses().empty());

    calls.clear();
    run.keepGoing = {};
    run.progress = [this](const DdProgress& p) { calls.push_back(p); };
    EXPECT_TRUE(analyse());
    // Slots 32 to 63 and slot 64 were both left, which makes two calls.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text(), "Boards 33 to 64 of 65");
    for (int k = 0; k < 65; ++k)
        EXPECT_EQ(set.trickTable(k), expected[static_cast<std::size_t>(k)]) << "slot " << k;
}

// A helper that never answers: the stop ends the wait at once, long before its deadline, and
// reports nothing; keepGoing is not asked again after it said no.
TEST_F(TrickTablesTest, AStopEndsTheCallInProgress) {
    add(mixedDeal(3));
    run.helperPath = std::string(KESTROVA_TEST_DATA) + "/stalling_helper.sh";
    // Far longer than a test may take, so that the stop and not the deadline has to end the wait.
    run.batchTimeout = std::chrono::minutes(10);
    // No on the third question during the call.
    int askedInCall = 0;
    int askedAfterNo = 0;
    // Questions before the call is announced get a yes and are not counted. During the call the
    // count goes 1, 2, 3 and the third answer is no; a further question would find the count at 3
    // and raise askedAfterNo.
    run.keepGoing = [&] {
        if (askedInCall >= 3)
            ++askedAfterNo;
        return calls.empty() || ++askedInCall < 3;
    };
    EXPECT_FALSE(analyse());
    EXPECT_EQ(askedAfterNo, 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_FALSE(set.hasTrickTable(0));
    EXPECT_FALSE(set.ddValid());
    EXPECT_TRUE(childProcesses().empty());
}

TEST_F(TrickTablesTest, HelpersThatNeverAnswerAreGivenUpOnInTime) {
    struct Case {
        std::string helper;
        Message expected;
    };
    // The message tells how far the helper got: the first fails while the library is being loaded,
    // the second once a call of boards is under way.
    const Case cases[] = {
        {std::string(KESTROVA_TEST_DATA) + "/silent_helper.sh",
         {"Failed to load DDS dll", "DLL error"}},
        {std::string(KESTROVA_TEST_DATA) + "/stalling_helper.sh", kGoneWrong},
    };
    add(mixedDeal(3));
    run.batchTimeout = std::chrono::milliseconds(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.helper);
        notifier.messages.clear();
        run.helperPath = c.helper;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(analyse());
        // The limit is wide compared with the 300 ms timeout because ending a helper may take up
        // to two seconds more, and a busy machine adds to that.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(notifier.messages, std::vector<Message>{c.expected});
        EXPECT_TRUE(childProcesses().empty());
    }
}

TEST_F(TrickTablesTest, ATableWithImpossibleCountsFailsThatBoard) {
    add(mixedDeal(4));
    run.helperPath = std::string(KESTROVA_TEST_DATA) + "/impossible_tricks_helper.sh";
    EXPECT_FALSE(analyse());
    EXPECT_FALSE(set.hasTrickTable(0));
    // Boards are numbered from 1 in the text, so slot 0 is board 1. One count outside the range
    // costs the board its whole table.
    EXPECT_EQ(notifier.messages,
              (std::vector<Message>{{"DD gone wrong: the table of board 1 holds 99 tricks, where "
                                     "a count is 0 to 13",
                                     "DDS error"}}));
    EXPECT_TRUE(childProcesses().empty());
}

TEST_F(TrickTablesTest, OnlyBoardsWithoutATableAreSolved) {
    add(mixedDeal(10));
    add(mixedDeal(11));
    ASSERT_TRUE(analyse());
    const std::vector<DdTable> before = {set.trickTable(0), set.trickTable(1)};

    // add() raises the target to 3 here, and the new board has no table, so the set no longer
    // counts as analysed.
    add(mixedDeal(12)); // as an import adds it
    EXPECT_FALSE(set.ddValid());
    calls.clear();
    ASSERT_TRUE(analyse());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text(), "Board 3 of 3");
    EXPECT_EQ(set.trickTable(0), before[0]);
    EXPECT_EQ(set.trickTable(1), before[1]);

    // Nothing new: no solving at all.
    calls.clear();
    set.addDeal(mixedDeal(13)); // refused by the full set, yet it clears ddValid
    EXPECT_FALSE(set.ddValid());
    ASSERT_TRUE(analyse());
    // The analysis succeeds without a call because all three boards still have their tables.
    EXPECT_TRUE(calls.empty());

    // After a clear the slots hold new boards, which are solved afresh.
    set.clear();
    const std::array<int, 4> suitOf = {3, 2, 1, 0};
    add(oneSuitEach(suitOf));
    calls.clear();
    ASSERT_TRUE(analyse());
    // Slot 0 had a table before the clear; had it been kept, no call would be made and the old
    // table would stand for the new deal.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(set.trickTable(0), oneSuitEachTable(suitOf));
}

TEST_F(TrickTablesTest, AnEmptySetIsAnalysedWithoutTheSolver) {
    // With this path a loading attempt would leave a message, so success without one shows that
    // the library was not tried.
    run.ddsPath = kProgramDir + "dll/no-such-library.so";
    EXPECT_TRUE(analyse());
    EXPECT_TRUE(notifier.messages.empty());
}

TEST(DdsVersionLine, TellsTheVersionOrWhyNot) {
    struct Case {
        std::string helper;
        std::string library;
        std::string expected;
    };
    // A missing helper and a missing library read the same here too; a library that loads but has
    // no GetDDSInfo gets its own text.
    const Case cases[] = {
        {kHelper, kLibrary, "DDS 2.9.0"},
        {kHelper, kProgramDir + "dll/no-such-library.so", "DDS DLL Not Found"},
        {kHelper, KESTROVA_OTHER_LIBRARY, "DDS version string not found"},
        {kProgramDir + "no-such-helper", kLibrary, "DDS DLL Not Found"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ddsVersionLine(c.helper, c.library), c.expected) << c.library;
}

TEST(DdProgressText, NamesTheBoardsOfTheCall) {
    // The first two values are slots counted from 0 and the third is the number of boards, so
    // slots 32 and 63 are told as 33 and 64.
    EXPECT_EQ((DdProgress{32, 63, 99}.text()), "Boards 33 to 64 of 99");
    EXPECT_EQ((DdProgress{96, 98, 99}.text()), "Boards 97 to 99 of 99");
    EXPECT_EQ((DdProgress{0, 0, 1}.text()), "Board 1 of 1");
    // A set that starts elsewhere is told by the numbers on its boards.
    EXPECT_EQ((DdProgress{0, 31, 99, 950}.text()), "Boards 950 to 981 of 950 to 1048");
    // The fourth value is the number on the first board: slot 98 is 950 + 98 = 1048, which is also
    // the last of the 99 boards.
    EXPECT_EQ((DdProgress{98, 98, 99, 950}.text()), "Board 1048 of 950 to 1048");
    // A set of one board is told by a single number instead of a range.
    EXPECT_EQ((DdProgress{0, 0, 1, 7}.text()), "Board 7 of 7");
}

} // namespace
} // namespace kestrova
