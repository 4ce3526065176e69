#include "engine/plugin_library.h"

#include "testsupport/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr const char* kFixture = "libkestrova_plugin_fixture.so";
constexpr const char* kEntry = "kestrova_fixture_entry";
using Entry = int (*)();

class PluginLibraryTest : public ::testing::Test {
  protected:
    ~PluginLibraryTest() override { setPluginFolder(""); }
};

TEST_F(PluginLibraryTest, TheEntryOfAPluginInTheFolderIsFoundAndKept) {
    setPluginFolder(KESTROVA_PLUGIN_FIXTURE_FOLDER);
    std::string error;
    void* first = pluginSymbol(kFixture, kEntry, &error);
    ASSERT_NE(first, nullptr) << error;
    EXPECT_EQ(reinterpret_cast<Entry>(first)(), 4711);
    EXPECT_EQ(pluginSymbol(kFixture, kEntry, &error), first);
}

TEST_F(PluginLibraryTest, WhatCannotBeFoundSaysWhy) {
    struct Row {
        const char* file;
        const char* symbol;
        const char* named; // what the reason must name
    };
    setPluginFolder(KESTROVA_PLUGIN_FIXTURE_FOLDER);
    for (const Row& row :
         {Row{"libkestrova_no_such_plugin.so", kEntry, "libkestrova_no_such_plugin.so"},
          Row{kFixture, "kestrova_no_such_entry", "kestrova_no_such_entry"}}) {
        SCOPED_TRACE(row.named);
        std::string error;
        EXPECT_EQ(pluginSymbol(row.file, row.symbol, &error), nullptr);
        EXPECT_THAT(error, HasSubstr(row.named));
    }
}

// A plugin missing at the first use and put in place later is found then.
TEST_F(PluginLibraryTest, AFailedOpenIsTriedAgain) {
    const test::TempDir dir;
    setPluginFolder(dir.path().string() + "/");
    std::string error;
    EXPECT_EQ(pluginSymbol(kFixture, kEntry, &error), nullptr);
    fs::copy_file(fs::path(KESTROVA_PLUGIN_FIXTURE_FOLDER) / kFixture, dir.path() / kFixture);
    void* entry = pluginSymbol(kFixture, kEntry, &error);
    ASSERT_NE(entry, nullptr) << error;
    EXPECT_EQ(reinterpret_cast<Entry>(entry)(), 4711);
}

TEST_F(PluginLibraryTest, UnsetTheFolderIsTheDllFolderBesideTheProgram) {
    setPluginFolder("");
    EXPECT_EQ(pluginFolder(),
              (fs::read_symlink("/proc/self/exe").parent_path() / "dll").string() + "/");
    setPluginFolder("/somewhere/else/");
    EXPECT_EQ(pluginFolder(), "/somewhere/else/");
}

} // namespace
} // namespace kestrova
