#include "engine/deal_set.h"
#include "engine/text_observer.h"

#include "testsupport/recording_notifier.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// Mirrors what a window would show.
struct MirrorBox : TextObserver {
    std::string box;
    std::string label;
    void boxAppended(std::string_view text) override { box += text; }
    void boxCleared() override { box.clear(); }
    void labelChanged(std::string_view text) override { label = text; }
};

DealIndex indexFor(int k) {
    return {635013559599ULL - k, 8122425443ULL - k, static_cast<uint64_t>(k)};
}

class DealSetTest : public ::testing::Test {
  protected:
    void SetUp() override { set.setObserver(&mirror); }
    test::RecordingNotifier notifier;
    DealSet set{notifier};
    MirrorBox mirror;
};

TEST_F(DealSetTest, BoxShowsFourBoardsPerLine) {
    set.setTarget(5);
    for (int k = 0; k < 5; ++k)
        set.addDeal(indexFor(k));
    const std::string expected = "635013559599 8122425443        0  "
                                 "635013559598 8122425442        1  "
                                 "635013559597 8122425441        2  "
                                 "635013559596 8122425440        3\r\n"
                                 "635013559595 8122425439        4  ";
    EXPECT_EQ(set.boxText(), expected);
    EXPECT_EQ(mirror.box, expected);
    EXPECT_EQ(set.labelText(), "5 deals");
    EXPECT_EQ(mirror.label, "5 deals");
    EXPECT_EQ(set.count(), 5);
    EXPECT_EQ(set.index(4), indexFor(4));
}

TEST_F(DealSetTest, LabelTexts) {
    EXPECT_EQ(set.labelText(), "None dealt");
    set.setTarget(2);
    set.addDeal({0, 0, 0});
    EXPECT_EQ(set.labelText(), "1 deals"); // the suffix stays plural
    // Narrow parts are padded to the full widths.
    EXPECT_EQ(set.boxText(), "           0          0        0  ");
}

TEST_F(DealSetTest, AddingToFullSetOnlyClearsDdValid) {
    set.setTarget(1);
    set.addDeal(indexFor(0));
    set.setTrickTable(0, DdTable{});
    set.markAnalysed();
    ASSERT_TRUE(set.ddValid());
    const std::string box = set.boxText();
    set.addDeal(indexFor(1));
    EXPECT_FALSE(set.ddValid());
    EXPECT_EQ(set.count(), 1);
    EXPECT_EQ(set.boxText(), box);
    EXPECT_EQ(set.labelText(), "1 deals");
    EXPECT_EQ(set.index(0), indexFor(0));
}

TEST_F(DealSetTest, SolvedMarksFollowTheBoardsInTheirSlots) {
    set.setTarget(3);
    set.addDeal(indexFor(0));
    set.addDeal(indexFor(1));
    const auto solved = [this] {
        std::vector<bool> v;
        for (int k = 0; k < set.count(); ++k)
            v.push_back(set.hasTrickTable(k));
        return v;
    };
    set.setTrickTable(0, DdTable{}); // as an analysis leaves them
    set.setTrickTable(1, DdTable{});
    set.addDeal(indexFor(2));
    EXPECT_EQ(solved(), (std::vector<bool>{true, true, false}));
    set.addDeal(indexFor(3)); // refused: the set is full
    EXPECT_EQ(solved(), (std::vector<bool>{true, true, false}));
    set.clear();
    set.addDeal(indexFor(4)); // a new board in slot 0
    EXPECT_EQ(solved(), std::vector<bool>{false});
}

TEST_F(DealSetTest, TargetRules) {
    set.setTarget(3);
    for (int k = 0; k < 3; ++k)
        set.addDeal(indexFor(k));
    set.setTarget(2);
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0], (test::Message{"Attempt to delete deals", "Impossible error"}));
    EXPECT_EQ(set.target(), 3);
    set.setTarget(100); // above the limit: unchanged, no message
    EXPECT_EQ(set.target(), 3);
    set.setTarget(99);
    EXPECT_EQ(set.target(), 99);
    EXPECT_EQ(notifier.messages.size(), 1u);
}

TEST_F(DealSetTest, ClearKeepsTargetAndCapacity) {
    set.setTarget(8);
    for (int k = 0; k < 8; ++k)
        set.addDeal(indexFor(k));
    set.markSaved();
    for (int k = 0; k < 8; ++k)
        set.setTrickTable(k, DdTable{});
    set.markAnalysed();
    set.appendLog("1\n/some/file.ksv\n");
    set.clear();
    EXPECT_EQ(set.count(), 0);
    EXPECT_EQ(set.target(), 8);
    EXPECT_EQ(set.capacity(), 8);
    EXPECT_EQ(set.savedCount(), 0);
    EXPECT_FALSE(set.hasTrickTable(0));
    EXPECT_FALSE(set.ddValid());
    EXPECT_EQ(set.log(), "");
    EXPECT_EQ(set.boxText(), "");
    EXPECT_EQ(mirror.box, "");
    EXPECT_EQ(set.labelText(), "None dealt");
    // As many boards as before fit again without raising the target.
    for (int k = 0; k < 8; ++k)
        set.addDeal(indexFor(k + 10));
    EXPECT_EQ(set.count(), 8);
    EXPECT_EQ(set.index(0), indexFor(10));
}

TEST_F(DealSetTest, GrowingTargetKeepsEarlierBoards) {
    set.setTarget(2);
    set.addDeal(indexFor(0));
    set.addDeal(indexFor(1));
    const Deal first = set.deal(0);
    set.setTarget(40);
    set.addDeal(indexFor(2));
    EXPECT_EQ(set.capacity(), 40);
    EXPECT_EQ(set.deal(0), first);
    EXPECT_EQ(set.deal(2), decodeDeal(indexFor(2)));
}

TEST_F(DealSetTest, ImportRecord) {
    set.appendImportRecord(10, "/home/me/Outputs/2024-03-09 Club night.ksv");
    EXPECT_EQ(set.log(), "10\n/home/me/Outputs/2024-03-09 Club night.ksv\n");
}

} // namespace
} // namespace kestrova
