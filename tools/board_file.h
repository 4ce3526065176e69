// What a board file says, read independently of the writers that made it.
#pragma once

#include "engine/deal.h"
#include "tools/text_input.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// Board files of 99 boards are well under a megabyte even with trick tables.
constexpr size_t kMaxBoardFileBytes = 8 << 20;

enum class BoardFormat { Pbn, Dlm, Dup, Csv, Lin };

// By the file's extension, in any case; nothing for any other.
std::optional<BoardFormat> boardFormatOf(const std::string& path);
std::string_view formatName(BoardFormat format);

struct FileBoard {
    int number = 0;    // as the file prints it
    std::string where; // "line 12" or "record 3"
    std::optional<Deal> deal;
    std::string problem; // the first thing the file gets wrong about this board itself
    int dealer = -1;     // -1 where the format carries none
    int vulnerability = -1;
};

struct BoardFile {
    BoardFormat format = BoardFormat::Pbn;
    std::vector<FileBoard> boards; // in file order
    // DLM header and DUP record fields: the range the file says it covers.
    std::optional<int> from, to, checksum;
    std::string problem; // a difference that concerns the whole file
};

// Reads one board file. Nothing when it can't be read as its format; failure then names the
// line (or 0 for the whole file).
std::optional<BoardFile> readBoardFile(std::string_view bytes, BoardFormat format,
                                       const std::string& path, ReadFailure& failure);

// Hands as "AKQJ.T98.765.432" (spades to clubs). Nothing when the text is not four suits of
// rank letters.
std::optional<std::array<uint32_t, kSuits>> parseHandText(std::string_view text);

// The deal the four hands make, or a text saying which card is missing or given twice.
struct DealOrProblem {
    std::optional<Deal> deal;
    std::string problem;
};
DealOrProblem dealFromHoldings(const Holdings& holdings);

// "AKQJ.T98.765.432"
std::string handText(const Deal& deal, int hand);

// The first hand that differs, as "North holds AKQJ.T98.765.432 in the file, ... in the set".
std::string describeDealDifference(const Deal& inFile, const Deal& inSet);

} // namespace kestrova
