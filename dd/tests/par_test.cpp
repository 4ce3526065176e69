/*
 * Checks parFromRecord() on records built by hand, with no solver involved: first well-formed and
 * malformed lines, then a score field without a terminator.
 */
#include "dd/par_text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kestrova {
namespace {

// Fills the first line of each kind. strncpy adds no terminator when the text fills its limit, so
// the last byte is left to the zeroed record.
solver::ParResults record(const char* score, const char* contracts) {
    solver::ParResults r{};
    std::strncpy(r.score[0], score, sizeof r.score[0] - 1);
    std::strncpy(r.contracts[0], contracts, sizeof r.contracts[0] - 1);
    return r;
}

TEST(ParFromRecord, ReadsNorthSouthsLines) {
    struct Case {
        const char* score;
        const char* contracts;
        bool known;
        int32_t scoreNs;
        std::vector<std::string> list;
    };
    // A score of 0 with no contracts is a known result, while a missing contract line makes even a
    // good score unknown.
    const Case cases[] = {
        {"NS 620", "NS:NS 4S", true, 620, {"NS 4S"}},
        {"NS -100", "NS:EW 45S", true, -100, {"EW 45S"}},
        {"NS 300", "NS:E 5Cx,W 5Dx", true, 300, {"E 5Cx", "W 5Dx"}},
        {"NS 0", "NS:", true, 0, {}},
        {"EW 620", "EW:EW 4S", false, 0, {}},
        {"NS 6x0", "NS:NS 4S", false, 0, {}},
        {"NS 620", "", false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.score) + " / " + c.contracts);
        const ParResult p = parFromRecord(record(c.score, c.contracts));
        EXPECT_EQ(p.known, c.known);
        EXPECT_EQ(p.scoreNs, c.scoreNs);
        EXPECT_EQ(p.contracts, c.list);
        if (c.known) {
            EXPECT_EQ(p.scoreText, c.score);
        }
    }
}

TEST(ParFromRecord, AnUnterminatedLineIsReadWithinItsField) {
    solver::ParResults r{};
    std::memset(r.score[0], '7', sizeof r.score[0]); // no terminator anywhere
    r.score[0][0] = 'N';
    r.score[0][1] = 'S';
    r.score[0][2] = ' ';
    // The contract line is well formed, so the score alone decides the outcome.
    std::strcpy(r.contracts[0], "NS:NS 7NT");
    const ParResult p = parFromRecord(r);
    EXPECT_FALSE(p.known); // thirteen sevens do not fit a score
}

} // namespace
} // namespace kestrova
