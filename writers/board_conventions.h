// Dealer, vulnerability, card texts and output file naming shared by every writer and the hand
// viewer.
#pragma once

#include "engine/deal.h"
#include "engine/outcome.h"
#include "writers/write_context.h"

#include <array>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace kestrova {

// Thirteen texts by rank position, ace first.
using RankTable = std::array<std::string_view, kRanks>;

inline constexpr std::array<std::string_view, 4> HandLetters = {"N", "E", "S", "W"};
inline constexpr std::array<std::string_view, 4> HandNames = {"North", "East", "South", "West"};
inline constexpr std::array<std::string_view, 4> VulnerabilityCodes = {"None", "NS", "EW", "All"};
inline constexpr std::array<std::string_view, 4> VulnerabilityTexts = {"Love all", "N/S", "E/W",
                                                                       "Game all"};
// U+2660, U+2665, U+2666, U+2663 as UTF-8: spades, hearts, diamonds, clubs.
inline constexpr std::array<std::string_view, 4> SuitSymbols = {"\xE2\x99\xA0", "\xE2\x99\xA5",
                                                                "\xE2\x99\xA6", "\xE2\x99\xA3"};

inline constexpr RankTable RankLetters = {"A", "K", "Q", "J", "T", "9", "8",
                                          "7", "6", "5", "4", "3", "2"};

inline constexpr RankTable RankSpans = {
    "<span class='rank ace'></span>",   "<span class='rank king'></span>",
    "<span class='rank queen'></span>", "<span class='rank jack'></span>",
    "<span class='rank ten'></span>",   "<span class='rank'>9</span>",
    "<span class='rank'>8</span>",      "<span class='rank'>7</span>",
    "<span class='rank'>6</span>",      "<span class='rank'>5</span>",
    "<span class='rank'>4</span>",      "<span class='rank'>3</span>",
    "<span class='rank'>2</span>"};

// CardNumbers[suit][rank position]: the two-digit number of card suit * 13 + rank + 1.
inline constexpr std::array<RankTable, kSuits> CardNumbers = {{
    {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13"},
    {"14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26"},
    {"27", "28", "29", "30", "31", "32", "33", "34", "35", "36", "37", "38", "39"},
    {"40", "41", "42", "43", "44", "45", "46", "47", "48", "49", "50", "51", "52"},
}};

// Hand 0..3 that deals the board (board >= 1).
int dealerOf(int board);
// Index into VulnerabilityCodes / VulnerabilityTexts: 0 none, 1 NS, 2 EW, 3 all.
int vulnerabilityOf(int board);

// The entries of `ranks` for the cards of `suit` that `hand` holds, ace first; a void is "".
std::string suitCards(const Deal& deal, int hand, int suit, const RankTable& ranks);

// "2020.05.07": the date as PBN, DLM and CSV write it.
std::string dateText(const RunDate& date);

// Board numbers a format with a board-number limit prints.
struct RenumberedRange {
    int first;
    int from;
    int to;
    friend bool operator==(const RenumberedRange&, const RenumberedRange&) = default;
};

// When toBoard exceeds `limit`, notes a warning (formatName "DLM" or "DUP") and shifts the range
// down by the largest multiple of 16 that keeps the first board at 1 or above, so every board keeps
// its dealer and vulnerability. Otherwise the numbers are returned unchanged and nothing is shown.
RenumberedRange compatibleRenumber(const WriteContext& context, int limit,
                                   const std::string& formatName, Outcome& outcome);

// outputBase + extension, else outputBase + "01" .. "99" + extension: the first candidate at
// which no file system object exists (a dangling symlink counts as present). Empty when all 100
// are taken.
std::optional<std::string> findFreeOutputName(const std::string& outputBase,
                                              const std::string& extension);

// Created or truncated, binary: the writers put their own CR LF line ends.
std::optional<std::ofstream> openOutputText(const std::string& path);

// Where a writer builds its file: the classic locale, so numbers never pick up digit grouping.
std::ostringstream outputText();

// Takes the first free name in findFreeOutputName's order by creating it, empty, with O_EXCL:
// two programs writing beside the same deal store file never take the same name. Empty with
// error 0 when all 100 names are taken; empty with errno's value when a name cannot be created.
std::optional<std::string> reserveFreeOutputName(const std::string& outputBase,
                                                 const std::string& extension, int& error);

// What every writer does with its finished content: takes a free name, records it in `path`
// and puts the content there whole (safe save onto the taken name). On failure the outcome
// fails under "File error" with the format's message, the file and the reason; `path` is
// emptied and nothing new is left behind. The format's name and extension come from its row in
// the formats' table.
Outcome saveWriterOutput(const WriteContext& context, OutputFormatId format,
                         const std::string& content, std::string& path);
// The same into the format's entry of `paths`.
Outcome saveWriterOutput(const WriteContext& context, OutputFormatId format,
                         const std::string& content, OutputPaths& paths);

} // namespace kestrova
