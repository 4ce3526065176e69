// The deal store file as a verification reads it: the boards, then every record of the log.
#pragma once

#include "engine/deal.h"
#include "tools/text_input.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrova {

// A deal store file is a few kilobytes; this leaves room for a long log of imports.
constexpr size_t kMaxSetFileBytes = 1 << 20;

struct DealingRecord {
    int line = 0; // of its count line
    int boards = 0;
    std::vector<uint32_t> words; // 3 per board, in pool order
    uint64_t state = 0;          // the generator state when the dealing began
};

struct ImportRecord {
    int line = 0;
    int boards = 0;
    std::string path;
};

using LogRecord = std::variant<DealingRecord, ImportRecord>;

struct SetFile {
    std::vector<DealIndex> boards; // slot order
    std::vector<LogRecord> records;
};

// Reads the text of a deal store file. A record whose first line after the count is three
// 32-bit numbers is a dealing record and must then be whole; any other is an import record
// (count, then the path the boards came from). Nothing when the text does not read that way;
// failure then names the line.
std::optional<SetFile> parseSetFile(std::string_view text, const std::string& path,
                                    ReadFailure& failure);

} // namespace kestrova
