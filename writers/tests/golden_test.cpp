#include "golden_case.h"

#include "writer_fixture.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

class GoldenFile : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenFile, OutputMatchesByteForByte) {
    const fs::path folder = fs::path(KESTROVA_TEST_DATA) / GetParam();
    const auto output = test::runGoldenCase(test::loadGoldenCase(folder / "case.txt"));
    const fs::path expected = folder / ("expected" + output.extension);
    ASSERT_TRUE(fs::is_regular_file(expected)) << expected;
    const std::string want = test::readFile(expected.string());
    EXPECT_EQ(output.file.size(), want.size());
    EXPECT_EQ(output.file, want);
    EXPECT_EQ(output.messages, test::readFile((folder / "expected_messages.txt").string()));
}

INSTANTIATE_TEST_SUITE_P(Writers, GoldenFile,
                         ::testing::Values("pbn_tricks", "pbn_high_boards_no_tricks",
                                           "dlm_boards_5_to_8", "dlm_renumbered", "dup_two_boards",
                                           "csv_boards", "html_24_per_page_32_boards",
                                           "html_one_per_page", "html_from_above_first",
                                           "html_tricks_and_escapes"));

} // namespace
} // namespace kestrova
