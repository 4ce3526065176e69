#include "settings/settings.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// Every resettable field away from its default.
Settings changedSettings() {
    Settings s;
    s.numberOfBoards = 7;
    s.entropySource = static_cast<int32_t>(EntropySourceKind::Anu);
    s.doDoubleDummy = 1;
    s.site = "Club";
    s.layout = "4x3";
    s.language = "Fr";
    s.printMedia = "A4";
    s.tenInDigits = 1;
    s.dealsPerPage = 3;
    s.paper = "Letter";
    s.workingDirectory = "/elsewhere/";
    s.ddsDll = "/lib/a.so";
    s.luaDll = "/lib/b.so";
    s.wkhtmltoxDll = "/lib/c.so";
    s.allowFullSourceSave = 0;
    s.allowSourceFileLoad = 0;
    s.allowEntropyFileLoad = 0;
    s.allowDealsLoad = 0;
    s.healthChecks = 0;
    s.randomOrgAddress = "https://127.0.0.1:4443";
    s.anuAddress = "https://127.0.0.1:4444";
    s.anuApiKey = "key";
    s.certificateFile = "/tmp/ca.pem";
    return s;
}

TEST(ResetSettings, SetsDefaultsAndPathsBelowTheProgramFolder) {
    test::TempDir dir;
    const std::string folder = dir.path().string() + "/";
    Settings s = changedSettings();
    resetSettings(s, folder);

    Settings expected;        // the declared defaults, with the paths filled in
    expected.tenInDigits = 1; // left alone
    expected.workingDirectory = folder + "Outputs/";
    expected.ddsDll = folder + "dll/libdds.so";
    expected.luaDll = folder + "dll/liblua53.so";
    expected.wkhtmltoxDll = folder + "dll/libwkhtmltox.so";
    EXPECT_EQ(s, expected);
    EXPECT_TRUE(fs::is_directory(folder + "Outputs"));
}

TEST(ResetSettings, SecurityFlagsFollowAllowSecuritySettingsChanges) {
    struct Case {
        int32_t allowChanges;
        int32_t expectedFlags;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{5, 1}}) {
        SCOPED_TRACE(c.allowChanges);
        test::TempDir dir;
        Settings s = changedSettings();
        s.allowSecuritySettingsChanges = c.allowChanges;
        resetSettings(s, dir.path().string() + "/");
        EXPECT_EQ(s.allowDealsLoad, c.expectedFlags);
        EXPECT_EQ(s.allowFullSourceSave, c.expectedFlags);
        EXPECT_EQ(s.allowSourceFileLoad, c.expectedFlags);
        EXPECT_EQ(s.allowEntropyFileLoad, c.expectedFlags);
        EXPECT_EQ(s.allowSecuritySettingsChanges, c.allowChanges);
        EXPECT_EQ(s.healthChecks, 1) << "checking is never locked off by a reset";
    }
}

TEST(ResetSettings, LeavesTenInDigits) {
    test::TempDir dir;
    for (const int32_t ten : {0, 1}) {
        Settings s;
        s.tenInDigits = ten;
        resetSettings(s, dir.path().string() + "/");
        EXPECT_EQ(s.tenInDigits, ten);
    }
}

TEST(ResetSettings, OutputsFolderFailuresAreSilent) {
    test::TempDir dir;
    const std::string folder = dir.path().string() + "/";
    fs::create_directory(folder + "Outputs");
    std::ofstream(folder + "Outputs/kept.txt") << "x";
    Settings s;
    resetSettings(s, folder); // already there
    EXPECT_TRUE(fs::exists(folder + "Outputs/kept.txt"));

    const std::string missing = folder + "no/such/";
    resetSettings(s, missing); // the parent is missing: nothing is created, nothing thrown
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(s.workingDirectory, missing + "Outputs/");
}

TEST(ApplySettings, FillsTheRunTimeCopies) {
    Settings s;
    s.doDoubleDummy = 2; // any non-zero value is on
    s.site = "Salle des f\xC3\xAAtes";
    s.layout = std::string("4x3\0junk", 8);
    s.language = "De";
    s.printMedia = "A4";
    s.tenInDigits = 3;
    s.dealsPerPage = 12;
    s.paper = "Letter";
    AppliedSettings applied;
    applySettings(s, applied);
    EXPECT_TRUE(applied.solveDoubleDummy);
    EXPECT_EQ(applied.site, s.site);
    EXPECT_EQ(applied.handRecord.layout, "4x3");
    EXPECT_EQ(applied.handRecord.language, "De");
    EXPECT_EQ(applied.handRecord.printMedia, "A4");
    EXPECT_TRUE(applied.handRecord.tenInDigits);
    EXPECT_EQ(applied.handRecord.dealsPerPage, 12);
    EXPECT_EQ(applied.handRecord.paper, "Letter");

    s.doDoubleDummy = 0;
    s.tenInDigits = 0;
    applySettings(s, applied);
    EXPECT_FALSE(applied.solveDoubleDummy);
    EXPECT_FALSE(applied.handRecord.tenInDigits);
}

TEST(ProgramFolder, DropsALastDebugOrReleaseFolder) {
    struct Case {
        const char* executable;
        const char* folder;
    };
    const Case cases[] = {
        {"/opt/kestrova/kestrova", "/opt/kestrova/"},
        {"/opt/kestrova/Debug/kestrova", "/opt/kestrova/"},
        {"/opt/kestrova/Release/kestrova", "/opt/kestrova/"},
        {"/opt/kestrova/debug/kestrova", "/opt/kestrova/debug/"},
        {"/opt/kestrova/release/kestrova", "/opt/kestrova/release/"},
        {"/opt/kestrova/DEBUG/kestrova", "/opt/kestrova/DEBUG/"},
        {"/opt/Debug/Release/kestrova", "/opt/Debug/"},
        {"/opt/Release/Debug/kestrova", "/opt/Release/"},
        {"/opt/Debug/x/kestrova", "/opt/Debug/x/"},
        {"/opt/MyDebug/kestrova", "/opt/MyDebug/"},
        {"/opt/PreRelease/kestrova", "/opt/PreRelease/"},
        {"/Debug/kestrova", "/"},
        {"Debug/kestrova", "Debug/"}, // too short to hold "/Debug/"
        {"/kestrova", "/"},
        {"kestrova", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(programFolderOf(c.executable), c.folder) << c.executable;
}

TEST(ProgramFolder, IsTheFolderOfTheRunningProgram) {
    const std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    const auto exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(folder, programFolderOf(exe.string()));
    EXPECT_TRUE(exe.string().starts_with(folder));
}

// Sets or clears one environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsStoreLocation, FollowsTheXdgRule) {
    ScopedEnv home("HOME", "/home/tester");
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/srv/config");
        EXPECT_EQ(SettingsStore::defaultLocation(),
                  fs::path("/srv/config/Velmora/Kestrova/settings.json"));
    }
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/config"}) {
        ScopedEnv xdg("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(SettingsStore::defaultLocation(),
                  fs::path("/home/tester/.config/Velmora/Kestrova/settings.json"));
    }
}

} // namespace
} // namespace kestrova
