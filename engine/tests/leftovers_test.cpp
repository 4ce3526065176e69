#include "engine/leftovers.h"

#include "testsupport/file_text.h"
#include "testsupport/process_ids.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

const std::string kDead = std::to_string(test::unusedPid());
const std::string kSelf = std::to_string(::getpid());
// 1 January 2001: long before any process of this machine started.
constexpr std::time_t kLongAgo = 978307200;

void setChangeTime(const fs::path& path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

bool present(const fs::path& path) {
    return fs::exists(fs::symlink_status(path));
}

TEST(Leftovers, NamesCarryTheOwnersProcessId) {
    EXPECT_EQ(ownedNamePrefix(".kestrova-"), ".kestrova-" + kSelf + "-");
}

// Temporary files: only a plain file of this user named with an owner that is gone goes.
TEST(Leftovers, TemporaryFilesOfEndedRunsGo) {
    const test::TempDir dir;
    const test::TempDir outside;
    const std::string victim = outside.file("victim");
    test::writeFile(victim, "kept");
    struct Row {
        std::string name;
        char kind; // f file, d folder, l link to victim
        bool longAgo;
        bool removed;
    };
    const Row rows[] = {
        {".kestrova-" + kDead + "-Ab3xYz", 'f', false, true},
        {".kestrova-" + kSelf + "-Ab3xYz", 'f', false, false}, // its owner still runs
        {".kestrova-" + kSelf + "-OldOne", 'f', true, true},   // the id was given again
        {".kestrova-" + kDead + "-Ab3xY", 'f', false, false},
        {".kestrova-" + kDead + "-Ab3x.z", 'f', false, false},
        {".kestrova-0" + kDead + "-Ab3xYz", 'f', false, false},
        {".kestrova-Ab3xYz", 'f', false, false},
        {".kestrova--Ab3xYz", 'f', false, false},
        {"kestrova-" + kDead + "-Ab3xYz", 'f', false, false},
        {".kestrova-" + kDead + "-Folder", 'd', false, false},
        {".kestrova-" + kDead + "-Link01", 'l', false, false},
        {"night.pbn", 'f', false, false},
        // The PDF converter's, which ends in the extension its library wants.
        {".kestrova-" + kDead + "-Pdf9zQ.pdf", 'f', false, true},
        {".kestrova-" + kSelf + "-Pdf9zQ.pdf", 'f', false, false},
        // A user's names that only look like it, and no other ending.
        {".kestrova-x.pdf", 'f', true, false},
        {".kestrova-" + kDead + "-Pdf9z.pdf", 'f', false, false},
        {".kestrova-" + kDead + "-Pdf9zQ.PDF", 'f', false, false},
        {".kestrova-" + kDead + "-Pdf9zQ.pdf.pdf", 'f', false, false},
        {".kestrova-" + kDead + "-Pdf9zQ.txt", 'f', false, false},
        {".kestrova-" + kDead + ".pdf", 'f', false, false},
        {".kestrova-" + kDead + "-FldPdf.pdf", 'd', false, false},
    };
    for (const Row& row : rows) {
        const fs::path path = dir.path() / row.name;
        if (row.kind == 'f')
            test::writeFile(path.string(), "x");
        else if (row.kind == 'd')
            fs::create_directory(path);
        else
            fs::create_symlink(victim, path);
        if (row.longAgo)
            setChangeTime(path, kLongAgo);
    }
    const auto removed =
        std::count_if(std::begin(rows), std::end(rows), [](const Row& row) { return row.removed; });
    EXPECT_EQ(removeLeftovers(dir.path().string(), ".kestrova-", LeftoverKind::File), removed);
    for (const Row& row : rows)
        EXPECT_EQ(present(dir.path() / row.name), !row.removed) << row.name;
    EXPECT_EQ(test::readFile(victim), "kept");
}

// Run folders: the folder goes with everything in it, never what a link inside points at.
TEST(Leftovers, RunFoldersOfEndedRunsGoWithTheirFiles) {
    const test::TempDir dir;
    const test::TempDir outside;
    const std::string victim = outside.file("victim");
    test::writeFile(victim, "kept");
    const fs::path ended = dir.path() / ("kestrova-" + kDead + "-Run001");
    fs::create_directory(ended);
    test::writeFile((ended / "KestrovaSnap.bmp").string(), "BM");
    fs::create_symlink(victim, ended / "link");
    fs::create_directory_symlink(outside.path(), ended / "folder-link");
    const fs::path running = dir.path() / ("kestrova-" + kSelf + "-Run002");
    fs::create_directory(running);
    const fs::path plainFile = dir.path() / ("kestrova-" + kDead + "-File01");
    test::writeFile(plainFile.string(), "x");
    const fs::path linkToFolder = dir.path() / ("kestrova-" + kDead + "-Link02");
    fs::create_directory_symlink(outside.path(), linkToFolder);
    // Only a temporary file may end in ".pdf".
    const fs::path pdfFolder = dir.path() / ("kestrova-" + kDead + "-Run003.pdf");
    fs::create_directory(pdfFolder);

    EXPECT_EQ(removeLeftovers(dir.path().string(), "kestrova-", LeftoverKind::Folder), 1);
    EXPECT_FALSE(present(ended));
    EXPECT_TRUE(present(running));
    EXPECT_TRUE(present(plainFile));
    EXPECT_TRUE(present(linkToFolder));
    EXPECT_TRUE(present(pdfFolder));
    EXPECT_EQ(test::readFile(victim), "kept");
    EXPECT_EQ(removeLeftovers(dir.file("no such folder"), "kestrova-", LeftoverKind::Folder), 0);
}

// A live process named kestrova keeps what bears its id, even when it started after the entry's
// last change; any other process only when it may have made it.
TEST(Leftovers, WhoseOwnerIsGone) {
    const test::TempDir dir;
    const fs::path program = dir.path() / "kestrova";
    fs::copy_file("/bin/sleep", program);
    const pid_t kestrova = ::fork();
    ASSERT_GE(kestrova, 0);
    if (kestrova == 0) {
        ::execl(program.c_str(), "kestrova", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Until the child runs as kestrova, its name is still this test's.
    for (int i = 0;
         i < 2000 && test::readFile("/proc/" + std::to_string(kestrova) + "/comm") != "kestrova\n";
         ++i)
        ::usleep(5000);
    struct Ender {
        pid_t pid;
        ~Ender() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } ender{kestrova};
    ASSERT_EQ(test::readFile("/proc/" + std::to_string(kestrova) + "/comm"), "kestrova\n")
        << "the stand-in program named kestrova did not start";
    const std::time_t now = std::time(nullptr);
    struct Row {
        long pid;
        std::time_t lastChange;
        bool gone;
    };
    const Row rows[] = {
        {test::unusedPid(), now, true}, {::getpid(), now, false},    {::getpid(), kLongAgo, true},
        {kestrova, now, false},         {kestrova, kLongAgo, false}, {0, kLongAgo, false},
        {-5, kLongAgo, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ownerIsGone(row.pid, row.lastChange), row.gone)
            << row.pid << " " << row.lastChange;
}

} // namespace
} // namespace kestrova
