/*
 * Opens files named in advance by running the command a user would pick, with its file dialog
 * already answered. openFiles() maps each path to a command by its extension, leaves the path in
 * the AnsweringFileDialogs and runs the command, whose call to openFile() uses the path up. The
 * controller's commands must therefore ask through that same dialogs object, before command()
 * returns.
 */
#include "app/open_files.h"

#include "app/controller.h"
#include "engine/control_ids.h"

#include <algorithm>
#include <cctype>

namespace kestrova {

namespace {

std::string lowerExtension(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/a.b/deal" has no extension, while
    // "/a.b/Deal.PBN" gives ".pbn".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

} // namespace

std::optional<FileDialogResult> AnsweringFileDialogs::openFile(const FileDialogRequest& request) {
    if (!answer_)
        return asks_.openFile(request);
    FileDialogResult result;
    result.path = std::move(*answer_);
    // Moving the string out leaves the optional engaged, so reset() is what makes answerPending()
    // false and lets the next request ask the user.
    answer_.reset();
    // The file type the dialog would have shown it under ("*.pbn" for a PBN file).
    std::string pattern(1, '*');
    pattern += lowerExtension(result.path);
    // The last equal pattern wins; with none, filterIndex keeps its default.
    for (std::size_t i = 0; i < request.filters.size(); ++i)
        if (request.filters[i].pattern == pattern)
            result.filterIndex = static_cast<int>(i);
    return result;
}

std::optional<FileDialogResult> AnsweringFileDialogs::saveFile(const FileDialogRequest& request) {
    return asks_.saveFile(request);
}

int commandOpening(const std::string& path) {
    const std::string ext = lowerExtension(path);
    if (ext == ".ksv" || ext == ".pbn")
        return ids::kImportUseAll;
    if (ext == ".kss")
        return ids::kLoadScript;
    if (ext == ".ksve")
        return ids::kPick;
    return 0;
}

std::vector<std::string> openFiles(Controller& controller, AnsweringFileDialogs& dialogs,
                                   const std::vector<std::string>& files) {
    std::vector<std::string> notOpened;
    for (const std::string& file : files) {
        const int id = commandOpening(file);
        // Asked anew for each file, so a change made by an earlier file's command counts.
        if (id == 0 || !controller.isEnabled(id)) {
            notOpened.push_back(file);
            continue;
        }
        dialogs.answerNextOpen(file);
        controller.command(id);
        // A command that asked for no file leaves the answer: it must not answer a later
        // dialog the user opens.
        if (dialogs.answerPending()) {
            dialogs.dropAnswer();
            notOpened.push_back(file);
        }
    }
    return notOpened;
}

} // namespace kestrova
