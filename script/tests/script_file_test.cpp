#include "script/script_file.h"

#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kestrova {
namespace {

TEST(ScriptFile, EveryLineEndReadsAsOneLineBreak) {
    struct Case {
        std::string stored;
        std::string read;
    } cases[] = {
        {"a\nb\n", "a\nb\n"},         {"a\r\nb\r\n", "a\nb\n"},
        {"a\r\r\nb\r\r\n", "a\nb\n"},                   // what a text-mode save of CR LF text holds
        {"a\r\n\r\nb", "a\n\nb"},     {"a\rb", "a\rb"}, // a lone CR is no line end
        {"x = '\r'\r", "x = '\r'\r"}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normaliseLineEnds(c.stored), c.read) << testing::PrintToString(c.stored);
}

TEST(ScriptFile, WritesWithLfAndReadsBackTheSameText) {
    test::TempDir dir;
    const std::string path = dir.file("club.kss");
    const std::string text = "SetSite('Caf\xc3\xa9')\n\nprint(1)";
    ASSERT_TRUE(writeScriptFile(path, text));
    std::ifstream raw(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(raw), {}), text);
    EXPECT_EQ(readScriptFile(path), text);
}

TEST(ScriptFile, MissingFilesAndFoldersCannotBeRead) {
    test::TempDir dir;
    EXPECT_EQ(readScriptFile(dir.file("none.kss")), std::nullopt);
    EXPECT_EQ(readScriptFile(dir.path().string()), std::nullopt);
    EXPECT_FALSE(writeScriptFile(dir.file("no/such/folder.kss"), "x"));
}

} // namespace
} // namespace kestrova
