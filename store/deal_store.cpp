#include "deal_store.h"

#include "engine/deal_set.h"
#include "engine/notifier.h"
#include "engine/safe_file.h"
#include "file_dialogs.h"
#include "import_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <locale>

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

void importDealStore(const std::string& path, bool useAll, DealSet& deals, Notifier& notifier) {
    auto in = openImportFile(path);
    if (!in) {
        notifier.message("Failed to open Kestrova file", kFileError);
        return;
    }
    // Numbers are separated by any white space, so CR before LF needs no special care.
    in->imbue(std::locale::classic());

    int n = 0;
    *in >> n; // an unreadable count reads as 0, an overflowing one as the nearest limit
    n = static_cast<int>(makeRoomForImport(deals, n, useAll));
    for (int i = 0; i < n; ++i) {
        DealIndex index;
        if (!(*in >> index.east >> index.south >> index.west) || !isValidIndex(index))
            break;
        deals.addDeal(index);
    }
    deals.appendImportRecord(n, path);
}

} // namespace kestrova
