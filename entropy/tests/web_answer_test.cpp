/*
 * Feeds literal service answers to the RANDOM.ORG and ANU parsers and compares both parts of what
 * they return: the hexadecimal digits taken, or the reason for taking none. Each row goes through
 * one shared check, which tells the parser whether the body arrived whole or was cut short. That
 * flag decides many outcomes: after a cut, half a pair or unfinished JSON is tolerated and the
 * digits before it count, while the same text as a whole body is refused.
 */
#include "entropy/web_answer.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

// One answer and its expected result. Both pairs and reason stay empty for a body that is accepted
// but holds no digits, such as white space alone.
struct Case {
    const char* name;
    std::string body;
    bool cutShort;
    std::string pairs;  // expected when accepted
    std::string reason; // expected when refused
};

// Compared for equality, so a change of wording in the parsers must be repeated here.
constexpr const char* kNotPairs = "the answer is not hexadecimal byte pairs";
constexpr const char* kNotJson = "the answer is not JSON";
constexpr const char* kNoData = "the answer has no data array";
constexpr const char* kNotHexData = "the data array does not hold hexadecimal strings";

// Comparing both fields also proves that a refusal hands back no digits, even when the body starts
// with good pairs.
void check(const Case& c, WebAnswerPairs (*parse)(std::string_view, bool)) {
    SCOPED_TRACE(c.name);
    const WebAnswerPairs got = parse(c.body, c.cutShort);
    EXPECT_EQ(got.pairs, c.pairs);
    EXPECT_EQ(got.reason, c.reason);
}

TEST(RadioNoiseAnswer, PairsBetweenWhiteSpace) {
    // After a cut, "0a ff 7" loses only the lone 7, but a cut does not excuse a bad digit, so "0a
    // g" is refused. The nul row passes its length, 4, because a plain literal would end at the
    // nul.
    const Case cases[] = {
        {"single spaces", "0a ff 7C", false, "0aff7C", ""},
        {"blank runs and line breaks", "0a   ff\n\n\t7C\r\n", false, "0aff7C", ""},
        {"leading white space", "\n  0a ff", false, "0aff", ""},
        {"ends in white space", "0a ff \n", false, "0aff", ""},
        {"empty", "", false, "", ""},
        {"white space only", " \n ", false, "", ""},
        {"one pair, no separator", "e3", false, "e3", ""},
        {"half a pair left by a cut", "0a ff 7", true, "0aff", ""},
        {"half a pair in a whole body", "0a ff 7", false, "", kNotPairs},
        {"a word of three digits", "0a fff 7c", false, "", kNotPairs},
        {"pairs run together", "0aff", false, "", kNotPairs},
        {"quota text", "You have used your quota of random bits for today.", false, "", kNotPairs},
        {"error page", "<html><body>Error 503</body></html>", false, "", kNotPairs},
        {"letters beyond f", "0a zz", false, "", kNotPairs},
        {"a word cut after a bad digit", "0a g", true, "", kNotPairs},
        {"nul byte", std::string("0a\0b", 4), false, "", kNotPairs},
    };
    for (const auto& c : cases)
        check(c, &parseRadioNoiseAnswer);
}

TEST(AnuAnswer, DataArrayOfHexStrings) {
    // Only a data member of the outermost object counts, and skipping earlier members must respect
    // strings, whose brackets and escaped quotes close nothing. A cut string gives its whole
    // pairs, so 0aff and 7c0 become 0aff7c, but a finished string of odd length is refused even
    // then.
    const Case cases[] = {
        {"service answer",
         R"({"type":"string","length":2,"size":2,"data":["0aff","7c01"],"success":true})", false,
         "0aff7c01", ""},
        {"keyed service answer", R"({"success":true,"type":"hex16","length":"1","data":["beef"]})",
         false, "beef", ""},
        {"a data key inside an earlier value is not the array",
         R"({"note":{"data":["ffff"]},"data":["0102"]})", false, "0102", ""},
        {"empty array", R"({"data":[]})", false, "", ""},
        {"no bracket at all", R"({"success":false})", false, "", "the service reports a failure"},
        {"no data key", R"({"type":"hex16"})", false, "", kNoData},
        {"data is not an array", R"({"data":"0aff"})", false, "", kNoData},
        {"not an object", R"(["0aff"])", false, "", kNoData},
        {"numbers in the array", R"({"data":[10,255]})", false, "", kNotHexData},
        {"odd digits", R"({"data":["0af"]})", false, "", kNotHexData},
        {"letters beyond f", R"({"data":["0agg"]})", false, "", kNotHexData},
        {"invalid JSON", R"({"data":["0aff"],})", false, "", kNotJson},
        {"unfinished JSON from a whole body", R"({"data":["0aff","7c)", false, "", kNotJson},
        {"throttle text", "The QRNG API is limited to 1 request per minute.", false, "", kNotJson},
        {"empty", "", false, "", kNotJson},
        {"cut inside a string", R"({"type":"hex16","data":["0aff","7c0)", true, "0aff7c", ""},
        {"cut after a comma", "{\"data\": [ \"0aff\" ,", true, "0aff", ""},
        {"cut after the array", R"({"data":["0aff"],"succ)", true, "0aff", ""},
        {"cut: a data key inside an earlier member is not the array",
         R"({"note":{"data":["ffff"]},"x":[1,"]\"["],"n":-1.5e3,"data":["0102","03)", true,
         "010203", ""},
        {"cut inside an earlier member", R"({"note":{"data":["ff)", true, "", kNoData},
        {"cut before the array", R"({"type":"hex16","da)", true, "", kNoData},
        {"cut text that is no object", "The QRNG API is lim", true, "", kNotJson},
        {"cut array holding numbers", R"({"data":[10,2)", true, "", kNotHexData},
        {"cut string with a bad letter", R"({"data":["0aqq)", true, "", kNotHexData},
        {"cut after a finished odd string", R"({"data":["0af","0)", true, "", kNotHexData},
    };
    for (const auto& c : cases)
        check(c, &parseAnuAnswer);
}

} // namespace
} // namespace kestrova
