// The reader of each format; readBoardFile picks one.
#pragma once

#include "tools/board_file.h"

namespace kestrova {

// More boards than any file of a set holds (99 boards, or 99 machine slots and a few past them).
constexpr size_t kMaxFileBoards = 1000;

// Notes where a reader stopped (line 0: the file as a whole) and why; the reader returns this.
inline std::optional<BoardFile> readFailed(ReadFailure& failure, int line, std::string what) {
    failure.line = line;
    failure.what = std::move(what);
    return std::nullopt;
}

std::optional<BoardFile> readPbn(std::string_view bytes, ReadFailure& failure);
std::optional<BoardFile> readCsv(std::string_view bytes, ReadFailure& failure);
std::optional<BoardFile> readLin(std::string_view bytes, ReadFailure& failure);
std::optional<BoardFile> readDlm(std::string_view bytes, ReadFailure& failure);
std::optional<BoardFile> readDup(std::string_view bytes, ReadFailure& failure);

} // namespace kestrova
