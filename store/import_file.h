#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace kestrova {

class DealSet;

// Opens a file an import reads; nothing for a file that cannot be opened or is not a regular file.
std::optional<std::ifstream> openImportFile(const std::string& path);

// Makes room for the boards of a file: with useAll the target rises, to 99 at most, to take them
// all. Returns how many of them the set takes.
int64_t makeRoomForImport(DealSet& deals, int64_t boardsInFile, bool useAll);

} // namespace kestrova
