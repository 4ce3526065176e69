#include "deal_store.h"

#include "engine/deal_set.h"
#include "engine/safe_file.h"
#include "file_dialogs.h"
#include "import_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <locale>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace kestrova {
namespace {

constexpr const char* kFileError = "File error";

std::string dealStoreText(const DealSet& deals) {
    const int n = deals.target();
    std::string text = std::to_string(n) + "\n";
    // Slots past count (a set that is not full) hold their earlier parts, as the count line says.
    for (int k = 0; k < n; ++k)
        text += DealSet::numberText(deals.index(k)) + "\n";
    text += deals.log();
    return text;
}

// Cuts the file name's extension; a dot in a folder's name is left alone.
std::string withoutExtension(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    const bool inName = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return inName ? path.substr(0, dot) : path;
}

} // namespace

Outcome saveDealStore(DealSet& deals, const std::string& path, std::string& outputBase) {
    Outcome outcome;
    outcome.file = path;
    if (!replaceFile(path, dealStoreText(deals), FileAccess::ReadOnly)) {
        outcome.fail("Failed to create Kestrova file\n" + path + ": " + reasonText(errno),
                     kFileError);
        return outcome;
    }
    outputBase = withoutExtension(path);
    deals.markSaved();
    return outcome;
}

std::string defaultDealStoreName(const RunDate& date, const std::string& eventUtf8) {
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", unsigned{date.year}, unsigned{date.month},
                  unsigned{date.day});
    if (eventUtf8.empty())
        return text;
    // The event names a file here, not a path: "/" would make folders of it, the file dialog
    // reads double quotes as separators between names, control characters and NUL can't be
    // typed back. Each becomes "_"; the event itself is kept as typed everywhere else.
    std::string event = eventUtf8;
    for (char& c : event) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '"' || u < 0x20 || u == 0x7F)
            c = '_';
    }
    return std::string(text) + " " + event;
}

std::optional<Outcome> saveDeals(bool askName, DealSet& deals, const SaveDealsRequest& request,
                                 std::string& outputBase, FileDialogs& dialogs) {
    const std::string name = defaultDealStoreName(request.date, request.event);
    if (deals.savedCount() != 0) {
        // The read-only earlier file is replaced by a rename, which needs no write permission on
        // it: a failed save leaves it exactly as it was, read-only included.
        return saveDealStore(deals, outputBase + ".ksv", outputBase);
    } else if (askName) {
        FileDialogRequest dialog;
        dialog.filters = {{"Kestrova", "*.ksv"}};
        dialog.defaultExtension = "ksv";
        dialog.initialFolder = request.workingDirectory;
        dialog.initialName = name;
        dialog.overwritePrompt = true;
        const auto chosen = dialogs.saveFile(dialog);
        if (!chosen)
            return std::nullopt;
        return saveDealStore(deals, chosen->path, outputBase);
    } else {
        // Without a dialog the default name goes to the working folder, not to whatever folder
        // the process happens to run in, with the extension the dialog would have given it.
        const std::string file = name + ".ksv";
        const std::string path = request.workingDirectory.empty()
                                     ? file
                                     : (fs::path(request.workingDirectory) / file).string();
        return saveDealStore(deals, path, outputBase);
    }
}

Outcome importDealStore(const std::string& path, bool useAll, DealSet& deals) {
    Outcome outcome;
    outcome.file = path;
    auto in = openImportFile(path);
    if (!in) {
        outcome.fail("Failed to open Kestrova file", kFileError);
        return outcome;
    }
    // Numbers are separated by any white space, so CR before LF needs no special care.
    in->imbue(std::locale::classic());

    // The count must be what the file holds: a negative one or one beyond its boards would
    // leave a record that no longer tells the set's boards. A count that is no number reads as
    // 0; one that overflows is beyond any file's boards.
    int n = 0;
    if (!(*in >> n)) {
        if (n == std::numeric_limits<int>::max() || n == std::numeric_limits<int>::min())
            in->clear(); // an overflow: the boards after it are still counted
        else
            n = 0;
    }
    if (n < 0) {
        outcome.fail("Failed to import Kestrova file: it gives a negative number of boards (" +
                         std::to_string(n) + ")",
                     kFileError);
        return outcome;
    }
    // The boards up to the first unreadable or out-of-range line, and whether the file ended
    // before its count. Only as many as a set can take are kept.
    std::vector<DealIndex> boards;
    int present = 0;
    bool ended = false;
    while (present < n) {
        if ((*in >> std::ws).eof()) {
            ended = true;
            break;
        }
        DealIndex index;
        if (!(*in >> index.east >> index.south >> index.west) || !isValidIndex(index))
            break;
        if (boards.size() < static_cast<size_t>(kMaxBoards))
            boards.push_back(index);
        ++present;
    }
    if (ended) {
        outcome.fail("Failed to import Kestrova file: it gives " + std::to_string(n) +
                         " boards and holds " + std::to_string(present),
                     kFileError);
        return outcome;
    }
    const int taken = static_cast<int>(makeRoomForImport(deals, present, useAll));
    for (int i = 0; i < taken; ++i)
        deals.addDeal(boards[static_cast<size_t>(i)]);
    deals.appendImportRecord(taken, path);
    return outcome;
}

} // namespace kestrova
