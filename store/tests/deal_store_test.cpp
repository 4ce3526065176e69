#include "store/deal_store.h"

#include "engine/deal_set.h"
#include "store/file_dialogs.h"
#include "store/tests/store_test_support.h"
#include "testsupport/deal_builders.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/recording_notifier.h"
#include "testsupport/scripted_file_dialogs.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::boardsOf;
using test::boardsOfStoreFile;
using test::dataFile;
using test::firstOf;
using test::Message;
using test::readFile;
using test::RecordingNotifier;
using test::ScriptedFileDialogs;
using test::TempDir;
using test::writeFile;

// A failed save names the file and the system's reason after the message's first line.
Message createFailed(const std::string& path, const std::string& reason) {
    return {"Failed to create Kestrova file\n" + path + ": " + reason, "File error"};
}
const Message kOpenFailed{"Failed to open Kestrova file", "File error"};

bool isReadOnly(const std::string& path) {
    const auto writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return (fs::status(path).permissions() & writable) == fs::perms::none;
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// A set of n boards with distinct, valid indices.
void fill(DealSet& deals, int n) {
    deals.setTarget(n);
    for (int k = deals.count(); k < n; ++k)
        deals.addDeal({1000003ULL * k, 7919ULL * k, 13ULL * k});
}

TEST(SaveDealStore, WritesTargetBoardLinesThenTheLog) {
    TempDir dir;
    RecordingNotifier notifier;
    DealSet deals(notifier);
    deals.setTarget(3);
    deals.addDeal({0, 0, 0});
    deals.addDeal({635013559599ULL, 8122425443ULL, 10400599ULL});
    deals.addDeal({12345, 678, 9});
    const std::string record =
        "3\n  12345678 4000000000          7\n         1          2          3\n"
        "         4          5          6\n987654321\n";
    deals.appendLog(record);

    const std::string path = dir.file("2024-03-09 Club.ksv");
    std::string outputBase;
    ASSERT_TRUE(test::told(saveDealStore(deals, path, outputBase), notifier));

    EXPECT_EQ(readFile(path), "3\n"
                              "           0          0        0\n"
                              "635013559599 8122425443 10400599\n"
                              "       12345        678        9\n" +
                                  record);
    EXPECT_EQ(outputBase, dir.file("2024-03-09 Club"));
    EXPECT_EQ(deals.savedCount(), 3);
    EXPECT_TRUE(isReadOnly(path));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"2024-03-09 Club.ksv"});
    EXPECT_TRUE(notifier.messages.empty());
}

TEST(SaveDealStore, OutputBaseDropsTheFileNamesExtension) {
    struct Case {
        std::string file;
        std::string base;
    };
    const Case cases[] = {
        {"Club.ksv", "Club"},
        {"Club 3.5.ksv", "Club 3.5"},
        {"no extension", "no extension"},
        // A dot in a folder's name is no extension: the outputs stay in the folder.
        {"sub.folder/name", "sub.folder/name"},
        {"sub.folder/name.ksv", "sub.folder/name"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        fs::create_directory(dir.path() / "sub.folder");
        RecordingNotifier notifier;
        DealSet deals(notifier);
        fill(deals, 1);
        std::string outputBase;
        ASSERT_TRUE(test::told(saveDealStore(deals, dir.file(c.file), outputBase), notifier))
            << c.file;
        EXPECT_EQ(outputBase, dir.file(c.base)) << c.file;
    }
}

TEST(SaveDealStore, FailureKeepsTheEarlierFileAndState) {
    enum class Fault { FileTooLarge, FolderMissing, PathIsFolder };
    const struct {
        Fault fault;
        const char* reason;
    } cases[] = {{Fault::FileTooLarge, "File too large"},
                 {Fault::FolderMissing, "No such file or directory"},
                 {Fault::PathIsFolder, "Is a directory"}};
    for (const auto& [fault, reason] : cases) {
        SCOPED_TRACE(reason);
        TempDir dir;
        RecordingNotifier notifier;
        DealSet deals(notifier);
        fill(deals, 3);
        std::string path = dir.file("Club.ksv");
        std::string outputBase;
        ASSERT_TRUE(test::told(saveDealStore(deals, path, outputBase), notifier));
        const std::string earlier = readFile(path);

        std::optional<test::FileSizeLimit> limit;
        switch (fault) {
        case Fault::FileTooLarge:
            limit.emplace(earlier.size());
            break;
        case Fault::FolderMissing:
            path = dir.file("missing/Club.ksv");
            break;
        case Fault::PathIsFolder:
            path = dir.file("folder.ksv");
            fs::create_directories(fs::path(path) / "inside");
            break;
        }
        fill(deals, 5);
        outputBase = "unchanged";
        EXPECT_FALSE(test::told(saveDealStore(deals, path, outputBase), notifier));
        limit.reset();

        EXPECT_EQ(notifier.messages, std::vector<Message>{createFailed(path, reason)});
        EXPECT_EQ(outputBase, "unchanged");
        EXPECT_EQ(deals.savedCount(), 3);
        EXPECT_EQ(readFile(dir.file("Club.ksv")), earlier);
        EXPECT_TRUE(isReadOnly(dir.file("Club.ksv")));
    }
}

TEST(DefaultDealStoreName, DateThenEvent) {
    struct Case {
        RunDate date;
        std::string event;
        std::string name;
    };
    const Case cases[] = {
        {{2024, 3, 9, 6}, "Club night", "2024-03-09 Club night"},
        {{2024, 3, 9, 6}, "", "2024-03-09"},
        {{987, 12, 31, 0}, "Été", "0987-12-31 Été"},
        // What can't stand in one file name, or that the file dialog reads specially, becomes
        // "_"; everything else stays.
        {{2024, 3, 9, 6}, "Coupe \"Hélène\"", "2024-03-09 Coupe _Hélène_"},
        {{2024, 3, 9, 6}, "U25/U30", "2024-03-09 U25_U30"},
        {{2024, 3, 9, 6}, "Tab\there\nnew\x7f\x01", "2024-03-09 Tab_here_new__"},
        {{2024, 3, 9, 6}, std::string("Nul\0after", 9), "2024-03-09 Nul_after"},
        {{2024, 3, 9, 6}, "A\\B: *? <3> | 3.5 ♠", "2024-03-09 A\\B: *? <3> | 3.5 ♠"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(defaultDealStoreName(c.date, c.event), c.name);
}

struct SaveDealsFixture : ::testing::Test {
    TempDir dir;
    RecordingNotifier notifier;
    DealSet deals{notifier};
    ScriptedFileDialogs dialogs;
    std::string outputBase = "unchanged";
    SaveDealsRequest request{{2024, 3, 9, 6}, "Club night", dir.path().string()};
};

TEST_F(SaveDealsFixture, CancelledDialogSavesNothing) {
    fill(deals, 3);
    dialogs.cancel();
    EXPECT_FALSE(test::told(saveDeals(true, deals, request, outputBase, dialogs), notifier));

    EXPECT_TRUE(dialogs.opened.empty());
    ASSERT_EQ(dialogs.saved.size(), 1u);
    const FileDialogRequest& asked = dialogs.saved[0];
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters[0].name, "Kestrova");
    EXPECT_EQ(asked.filters[0].pattern, "*.ksv");
    EXPECT_EQ(asked.defaultExtension, "ksv");
    EXPECT_EQ(asked.initialFolder, dir.path().string());
    EXPECT_EQ(asked.initialName, "2024-03-09 Club night");
    EXPECT_TRUE(asked.overwritePrompt);

    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_EQ(deals.savedCount(), 0);
    EXPECT_EQ(outputBase, "unchanged");
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(SaveDealsFixture, SavesAgainOverTheReadOnlyFileWithoutAsking) {
    fill(deals, 3);
    const std::string path = dir.file("Chosen.ksv");
    dialogs.answer(path);
    ASSERT_TRUE(test::told(saveDeals(true, deals, request, outputBase, dialogs), notifier));
    ASSERT_TRUE(isReadOnly(path));
    EXPECT_EQ(outputBase, dir.file("Chosen"));

    fill(deals, 5);
    dialogs.answer(dir.file("Other.ksv"));
    for (const bool askName : {true, false})
        ASSERT_TRUE(test::told(saveDeals(askName, deals, request, outputBase, dialogs), notifier));

    EXPECT_EQ(dialogs.saved.size(), 1u);
    EXPECT_EQ(dialogs.answers.size(), 1u); // the second answer was never asked for
    EXPECT_EQ(boardsOfStoreFile(path), boardsOf(deals));
    EXPECT_EQ(readFile(path).substr(0, 2), "5\n");
    EXPECT_TRUE(isReadOnly(path));
    EXPECT_EQ(deals.savedCount(), 5);
    EXPECT_FALSE(fs::exists(dir.file("Other.ksv")));
    EXPECT_TRUE(notifier.messages.empty());
}

// Runs a block in another current folder and comes back.
class InFolder {
  public:
    explicit InFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~InFolder() { fs::current_path(previous_); }

  private:
    fs::path previous_;
};

TEST_F(SaveDealsFixture, WithoutDialogSavesTheDefaultNameInTheWorkingDirectory) {
    for (const std::string& folder : {dir.path().string(), dir.path().string() + "/"}) {
        TempDir elsewhere;
        RecordingNotifier n;
        DealSet set(n);
        fill(set, 2);
        request.workingDirectory = folder;
        std::string base;
        {
            InFolder cwd(elsewhere.path());
            ASSERT_TRUE(test::told(saveDeals(false, set, request, base, dialogs), n));
        }
        EXPECT_TRUE(dialogs.saved.empty());
        EXPECT_TRUE(fs::is_empty(elsewhere.path()));
        // With the extension the save dialog gives, so the import dialog lists the file.
        EXPECT_EQ(boardsOfStoreFile(dir.file("2024-03-09 Club night.ksv")), boardsOf(set));
        EXPECT_EQ(base, dir.file("2024-03-09 Club night"));
        EXPECT_EQ(set.savedCount(), 2);
    }
}

TEST_F(SaveDealsFixture, WithoutDialogTheNameIsOneFileWhoseBaseASecondSaveReuses) {
    request.event = "U25/U30 3.5";
    fill(deals, 2);
    ASSERT_TRUE(test::told(saveDeals(false, deals, request, outputBase, dialogs), notifier));
    const std::string path = dir.file("2024-03-09 U25_U30 3.5.ksv");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"2024-03-09 U25_U30 3.5.ksv"});
    EXPECT_EQ(outputBase, dir.file("2024-03-09 U25_U30 3.5"));

    fill(deals, 4);
    ASSERT_TRUE(test::told(saveDeals(false, deals, request, outputBase, dialogs), notifier));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"2024-03-09 U25_U30 3.5.ksv"});
    EXPECT_EQ(boardsOfStoreFile(path), boardsOf(deals));
    EXPECT_TRUE(dialogs.saved.empty());
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(SaveDealsFixture, FailedSaveAgainLeavesTheEarlierFileReadOnlyAndWhole) {
    fill(deals, 3);
    const std::string path = dir.file("Chosen.ksv");
    dialogs.answer(path);
    ASSERT_TRUE(test::told(saveDeals(true, deals, request, outputBase, dialogs), notifier));
    const std::string earlier = readFile(path);
    const auto permissions = fs::status(path).permissions();
    ASSERT_TRUE(isReadOnly(path));

    fill(deals, 5);
    {
        // No file may grow past the earlier one: the new, longer one can't be written.
        test::FileSizeLimit limit(earlier.size());
        EXPECT_TRUE(test::told(saveDeals(true, deals, request, outputBase, dialogs), notifier));
    }
    EXPECT_EQ(notifier.messages, std::vector<Message>{createFailed(path, "File too large")});
    EXPECT_EQ(readFile(path), earlier);
    EXPECT_EQ(fs::status(path).permissions(), permissions);
    EXPECT_TRUE(isReadOnly(path));
    EXPECT_EQ(deals.savedCount(), 3);
    EXPECT_EQ(outputBase, dir.file("Chosen"));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"Chosen.ksv"});
}

TEST(ImportDealStore, TakesOnlyWhatFitsUnlessUsingAll) {
    struct Case {
        const char* file;
        int target;
        int held;
        bool useAll;
        int taken;
        int targetAfter;
    };
    const Case cases[] = {
        {"sixteen.ksv", 10, 0, false, 10, 10}, {"sixteen.ksv", 10, 0, true, 16, 16},
        {"forty.ksv", 70, 70, true, 29, 99},   {"forty.ksv", 70, 70, false, 0, 70},
        {"forty.ksv", 50, 20, false, 30, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " into " + std::to_string(c.held) + " of " +
                     std::to_string(c.target) + (c.useAll ? " using all" : " as needed"));
        RecordingNotifier notifier;
        DealSet deals(notifier);
        deals.setTarget(c.target);
        fill(deals, c.held);
        deals.setTarget(c.target);
        const std::string before = deals.log();
        const std::string path = dataFile(c.file);

        tell(importDealStore(path, c.useAll, deals), notifier);

        EXPECT_EQ(deals.count(), c.held + c.taken);
        EXPECT_EQ(deals.target(), c.targetAfter);
        EXPECT_EQ(boardsOf(deals, c.held), firstOf(boardsOfStoreFile(path), c.taken));
        EXPECT_EQ(deals.log(), before + std::to_string(c.taken) + "\n" + path + "\n");
        EXPECT_TRUE(notifier.messages.empty());
    }
}

TEST(ImportDealStore, FirstBoardOfTheFixtureIsTheExampleDeal) {
    RecordingNotifier notifier;
    DealSet deals(notifier);
    tell(importDealStore(dataFile("sixteen.ksv"), true, deals), notifier);
    ASSERT_EQ(deals.count(), 16);
    EXPECT_EQ(deals.index(0), encodeDeal(test::exampleHoldings()));
}

TEST(ImportDealStore, AcceptsEveryLineEnd) {
    const std::string lf = readFile(dataFile("sixteen.ksv"));
    for (const std::string eol : {"\n", "\r\n", "\r\r\n"}) {
        TempDir dir;
        writeFile(dir.file("x.ksv"), test::replaceAll(lf, "\n", eol));
        RecordingNotifier notifier;
        DealSet deals(notifier);
        tell(importDealStore(dir.file("x.ksv"), true, deals), notifier);
        EXPECT_EQ(boardsOf(deals), boardsOfStoreFile(dataFile("sixteen.ksv")))
            << eol.size() << "-byte line end";
    }
}

TEST(ImportDealStore, StopsAtTheFirstUnreadableOrOutOfRangeLine) {
    const std::string good1 = "         123     456789       10\n";
    const std::string good2 = "635013559599 8122425443 10400599\n";
    const std::string good3 = "           0          0        0\n";
    struct Case {
        std::string rest; // what follows the two good lines
        int kept;
    };
    const Case cases[] = {
        {"635013559600 0 0\n" + good3, 2},
        {"0 8122425444 0\n" + good3, 2},
        {"0 0 10400600\n" + good3, 2},
        {"-1 0 0\n" + good3, 2},
        {"0 0 18446744073709551616\n" + good3, 2},
        {"12x 0 0\n" + good3, 2},
        {"abc\n" + good3, 2},
        {good3 + good3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rest);
        TempDir dir;
        const std::string path = dir.file("x.ksv");
        writeFile(path, "4\n" + good1 + good2 + c.rest);
        RecordingNotifier notifier;
        DealSet deals(notifier);
        deals.setTarget(10);
        tell(importDealStore(path, false, deals), notifier);

        ASSERT_EQ(deals.count(), c.kept);
        EXPECT_EQ(deals.index(0), (DealIndex{123, 456789, 10}));
        EXPECT_EQ(deals.index(1), (DealIndex{635013559599ULL, 8122425443ULL, 10400599ULL}));
        // The record holds the boards taken (it held the count the file announced, which no
        // longer told the set's boards once a line stopped the import).
        EXPECT_EQ(deals.log(), std::to_string(c.kept) + "\n" + path + "\n");
    }
}

TEST(ImportDealStore, HostileCountsStayInBounds) {
    const std::string boards = "1 2 3\n4 5 6\n";
    const Message negative{"Failed to import Kestrova file: it gives a negative number of boards "
                           "(-3)",
                           "File error"};
    struct Case {
        std::string count;
        bool useAll;
        int kept;
        int targetAfter;
        std::string recorded; // empty: refused, nothing recorded
        std::vector<Message> messages;
    };
    // A negative count and one beyond the boards present are refused with a message and change
    // nothing (they used to be recorded as given, which the verifier then could not read back or
    // which told more boards than the set got).
    const Case cases[] = {
        {"-3", false, 0, 10, "", {negative}},
        {"-2147483648",
         true,
         0,
         10,
         "",
         {{"Failed to import Kestrova file: it gives a negative number of boards (-2147483648)",
           "File error"}}},
        {"+2", false, 2, 10, "2", {}},
        {"abc", true, 0, 10, "0", {}},
        {"", false, 0, 10, "0", {}}, // an empty file
        {"5",
         true,
         0,
         10,
         "",
         {{"Failed to import Kestrova file: it gives 5 boards and holds 2", "File error"}}},
        {"99999999999999999999",
         true,
         0,
         10,
         "",
         {{"Failed to import Kestrova file: it gives 2147483647 boards and holds 2",
           "File error"}}},
        {"2147483647",
         false,
         0,
         10,
         "",
         {{"Failed to import Kestrova file: it gives 2147483647 boards and holds 2",
           "File error"}}},
        {"1", true, 1, 10, "1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count + (c.useAll ? " using all" : " as needed"));
        TempDir dir;
        const std::string path = dir.file("x.ksv");
        writeFile(path, c.count.empty() ? "" : c.count + "\n" + boards);
        RecordingNotifier notifier;
        DealSet deals(notifier);
        deals.setTarget(10);
        const Outcome outcome = test::told(importDealStore(path, c.useAll, deals), notifier);

        EXPECT_EQ(outcome.ok(), c.messages.empty());
        EXPECT_EQ(deals.count(), c.kept);
        EXPECT_EQ(deals.target(), c.targetAfter);
        EXPECT_EQ(deals.log(), c.recorded.empty() ? "" : c.recorded + "\n" + path + "\n");
        EXPECT_EQ(notifier.messages, c.messages);
    }
}

TEST(ImportDealStore, UnopenableFileChangesNothing) {
    TempDir dir;
    // A pipe is refused before the open, which would wait for a writer.
    ASSERT_EQ(::mkfifo(dir.file("pipe.ksv").c_str(), 0600), 0);
    for (const std::string& path :
         {dir.file("missing.ksv"), dir.path().string(), dir.file("pipe.ksv")}) {
        RecordingNotifier notifier;
        DealSet deals(notifier);
        fill(deals, 2);
        deals.setTarget(5);
        deals.appendLog("earlier\n");
        EXPECT_FALSE(test::told(importDealStore(path, true, deals), notifier)) << path;
        EXPECT_EQ(notifier.messages, std::vector<Message>{kOpenFailed}) << path;
        EXPECT_EQ(deals.count(), 2);
        EXPECT_EQ(deals.target(), 5);
        EXPECT_EQ(deals.log(), "earlier\n");
    }
}

TEST(ImportDealStore, ReadsBackWhatWasSaved) {
    TempDir dir;
    RecordingNotifier notifier;
    DealSet saved(notifier);
    tell(importDealStore(dataFile("forty.ksv"), true, saved), notifier);
    std::string outputBase;
    ASSERT_TRUE(test::told(saveDealStore(saved, dir.file("again.ksv"), outputBase), notifier));

    DealSet loaded(notifier);
    tell(importDealStore(dir.file("again.ksv"), true, loaded), notifier);
    EXPECT_EQ(boardsOf(loaded), boardsOf(saved));
    for (int k = 0; k < loaded.count(); ++k)
        ASSERT_EQ(loaded.deal(k), saved.deal(k));
    EXPECT_TRUE(notifier.messages.empty());
}

} // namespace
} // namespace kestrova
