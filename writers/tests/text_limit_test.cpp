#include "writers/text_limit.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

// U+1F0A1, the ace of spades playing card: two UTF-16 units, four UTF-8 bytes.
const std::string kAce = "\xF0\x9F\x82\xA1";

TEST(CutToUtf16Units, CutsOnlyAtCharacterBoundaries) {
    struct Case {
        std::string text;
        std::string kept;
    };
    const std::string a253(253, 'a');
    const std::string a254(254, 'a');
    const std::string a255(255, 'a');
    const Case cases[] = {
        {"", ""},
        {"Club night", "Club night"},
        {a255 + "b", a255},
        // The pair straddles the limit: it goes whole, never half of it.
        {a254 + kAce, a254},
        {a254 + kAce + "b", a254},
        {a253 + kAce + "b", a253 + kAce},
        {a253 + kAce, a253 + kAce},
        // Characters of two and three UTF-8 bytes take one unit each.
        {a254 + "é" + "z", a254 + "é"},
        {a254 + "\xE2\x99\xA0" + "z", a254 + "\xE2\x99\xA0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cutToUtf16Units(c.text), c.kept) << c.text.size() << " bytes";
}

TEST(CutToUtf16Units, CountsUnitsNotBytesOrCharacters) {
    std::string aces;
    for (int i = 0; i < 200; ++i)
        aces += kAce;
    std::string expected;
    for (int i = 0; i < 127; ++i) // 254 units; a 128th ace would need 256
        expected += kAce;
    EXPECT_EQ(cutToUtf16Units(aces), expected);
    EXPECT_EQ(cutToUtf16Units("é" + kAce + "b", 3), "é" + kAce);
    EXPECT_EQ(cutToUtf16Units("é" + kAce + "b", 2), "é");
    EXPECT_EQ(cutToUtf16Units(kAce, 1), "");
    EXPECT_EQ(cutToUtf16Units("abc", 0), "");
}

TEST(ControlsAsSpaces, EveryC0ControlAndDelBecomesASpace) {
    std::string all;
    for (int c = 0; c < 0x20; ++c)
        all += static_cast<char>(c);
    all += '\x7F';
    EXPECT_EQ(controlsAsSpaces(all), std::string(33, ' '));
    // Printable text, the tab's neighbours and multi-byte characters stay as they are.
    EXPECT_EQ(controlsAsSpaces("Club ~ night é " + kAce), "Club ~ night é " + kAce);
    EXPECT_EQ(controlsAsSpaces("Club\r\nBoard 01=x"), "Club  Board 01=x");
}

} // namespace
} // namespace kestrova
