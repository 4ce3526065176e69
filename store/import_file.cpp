#include "store/import_file.h"

#include "engine/deal_set.h"
#include "engine/regular_file.h"

#include <algorithm>
#include <filesystem>

namespace kestrova {

std::optional<std::ifstream> openImportFile(const std::string& path) {
    // Folders, pipes and devices are refused before the open (a pipe would wait for a writer).
    if (!isRegularFile(path))
        return std::nullopt;
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in.is_open())
        return std::nullopt;
    return in;
}

int64_t makeRoomForImport(DealSet& deals, int64_t boardsInFile, bool useAll) {
    const int64_t total = deals.count() + boardsInFile;
    if (deals.target() < total) {
        if (useAll)
            deals.setTarget(static_cast<int>(std::min<int64_t>(total, kMaxBoards)));
        if (deals.target() < total)
            return deals.target() - deals.count();
    }
    return boardsInFile;
}

} // namespace kestrova
