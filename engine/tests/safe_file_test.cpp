#include "engine/safe_file.h"

#include "testsupport/file_size_limit.h"
#include "testsupport/file_text.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

fs::perms permissionsOf(const std::string& path) {
    return fs::symlink_status(path).permissions() & fs::perms::all;
}

// Hands out the given names in turn, and records each one it gave.
struct NameList {
    explicit NameList(std::vector<std::string> list = {}) : names(std::move(list)) {}
    std::vector<std::string> names;
    std::vector<std::string> given;
    std::string operator()() {
        given.push_back(names.at(given.size()));
        return given.back();
    }
};

TEST(ReplaceFile, WritesWholeFilesWithTheAskedPermissionsAndLeavesNothingElse) {
    for (const FileAccess access : {FileAccess::Private, FileAccess::ReadOnly}) {
        SCOPED_TRACE(static_cast<int>(access));
        TempDir dir;
        const std::string path = dir.file("store.txt");
        ASSERT_TRUE(replaceFile(path, "first\n", access));
        // Replacing works over a read-only file too: the rename never opens it.
        ASSERT_TRUE(replaceFile(path, "second\n", access));

        EXPECT_EQ(readFile(path), "second\n");
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"store.txt"});
        const fs::perms perms = permissionsOf(path);
        const auto writable =
            fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        if (access == FileAccess::Private) {
            EXPECT_EQ(perms, fs::perms::owner_read | fs::perms::owner_write);
        } else {
            EXPECT_EQ(perms & writable, fs::perms::none);
            EXPECT_NE(perms & fs::perms::owner_read, fs::perms::none);
        }
    }
}

TEST(ReplaceFile, SavesUnderTheLongestNameAllowed) {
    TempDir dir;
    for (const size_t length : {size_t{251}, size_t{252}, size_t{255}}) {
        const std::string path = dir.file(std::string(length - 4, 'k') + ".ksv");
        EXPECT_TRUE(replaceFile(path, "saved", FileAccess::ReadOnly)) << length;
        EXPECT_EQ(readFile(path), "saved") << length;
    }
    EXPECT_EQ(namesIn(dir.path()).size(), 3u);
}

TEST(ReplaceFile, StepsOverWhateverSitsAtATemporaryNameWithoutFollowingLinks) {
    TempDir dir;
    TempDir elsewhere;
    const std::string victim = elsewhere.file("victim");
    writeFile(victim, "precious");
    const std::string missingVictim = elsewhere.file("created through a link");
    fs::create_symlink(victim, dir.path() / ".kestrova-AAAAAA");
    fs::create_symlink(missingVictim, dir.path() / ".kestrova-BBBBBB");
    writeFile(dir.file(".kestrova-CCCCCC"), "someone else's");
    fs::create_directory(dir.path() / ".kestrova-DDDDDD");

    NameList names({".kestrova-AAAAAA", ".kestrova-BBBBBB", ".kestrova-CCCCCC", ".kestrova-DDDDDD",
                    ".kestrova-EEEEEE"});
    const std::string path = dir.file("Club.ksv");
    ASSERT_TRUE(replaceFile(path, "new", FileAccess::ReadOnly, std::ref(names)));

    EXPECT_EQ(names.given.size(), 5u);
    EXPECT_EQ(readFile(path), "new");
    EXPECT_EQ(readFile(victim), "precious");
    EXPECT_FALSE(fs::exists(fs::symlink_status(missingVictim)));
    // What was there stays as it was; the name that was used is gone with the rename.
    EXPECT_EQ(fs::read_symlink(dir.path() / ".kestrova-AAAAAA"), victim);
    EXPECT_EQ(fs::read_symlink(dir.path() / ".kestrova-BBBBBB"), missingVictim);
    EXPECT_EQ(readFile(dir.file(".kestrova-CCCCCC")), "someone else's");
    EXPECT_TRUE(fs::is_directory(dir.path() / ".kestrova-DDDDDD"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / ".kestrova-EEEEEE")));
}

TEST(ReplaceFile, GivesUpWhenNoTemporaryNameIsFree) {
    TempDir dir;
    fs::create_symlink(dir.file("target"), dir.path() / ".kestrova-taken");
    int asked = 0;
    EXPECT_FALSE(replaceFile(dir.file("x"), "new", FileAccess::Private, [&asked] {
        ++asked;
        return std::string(".kestrova-taken");
    }));
    EXPECT_EQ(asked, 100);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file("target"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file("x"))));
}

TEST(ReplaceFile, FailureKeepsTheEarlierFileWholeAndRemovesTheTemporaryFile) {
    TempDir dir;
    const std::string path = dir.file("Club.ksv");
    ASSERT_TRUE(replaceFile(path, "earlier", FileAccess::ReadOnly));
    const fs::perms before = permissionsOf(path);
    {
        test::FileSizeLimit limit(4);
        EXPECT_FALSE(replaceFile(path, "longer than four bytes", FileAccess::ReadOnly));
    }
    EXPECT_EQ(readFile(path), "earlier");
    EXPECT_EQ(permissionsOf(path), before);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"Club.ksv"});

    // A missing folder and a folder at the path fail too, and leave nothing behind.
    EXPECT_FALSE(replaceFile(dir.file("missing/x"), "y", FileAccess::Private));
    fs::create_directories(dir.path() / "folder" / "inside");
    EXPECT_FALSE(replaceFile(dir.file("folder"), "y", FileAccess::Private));
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"Club.ksv", "folder"}));
}

// A save that can be given up: asked before each piece and before the rename, with the bytes
// written so far; a no at any of those leaves the earlier file whole and nothing else behind.
TEST(ReplaceFile, GivenUpSaveKeepsTheEarlierFile) {
    const std::string content(2 * kSavePieceBytes + 10, 'n');
    struct Case {
        const char* name;
        int noAtQuestion; // 0: every answer is yes
        bool saved;
    };
    const std::vector<Case> cases = {
        {"first piece", 1, false},       {"second piece", 2, false}, {"last piece", 3, false},
        {"before the rename", 4, false}, {"never", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("take.wav");
        writeFile(path, "earlier");
        std::vector<size_t> asked;
        errno = 0;
        const bool saved =
            replaceFile(path, content, FileAccess::Private, [&](size_t written, size_t total) {
                EXPECT_EQ(total, content.size());
                asked.push_back(written);
                return static_cast<int>(asked.size()) != c.noAtQuestion;
            });
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(readFile(path), c.saved ? content : std::string("earlier"));
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"take.wav"});
        if (!c.saved) {
            EXPECT_EQ(errno, ECANCELED);
        }
        const std::vector<size_t> all = {0, kSavePieceBytes, 2 * kSavePieceBytes, content.size()};
        const size_t questions = c.saved ? all.size() : static_cast<size_t>(c.noAtQuestion);
        EXPECT_EQ(asked, std::vector<size_t>(all.begin(),
                                             all.begin() + static_cast<std::ptrdiff_t>(questions)));
    }
}

} // namespace
} // namespace kestrova
