#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrova {

struct FileFilter {
    std::string name;    // "Kestrova"
    std::string pattern; // "*.ksv"
};

struct FileDialogRequest {
    std::vector<FileFilter> filters;
    std::string defaultExtension; // without the dot; empty for none
    std::string initialFolder;
    std::string initialName;
    bool overwritePrompt = false;
    bool mustExist = false;
};

// An open dialog for an existing file of the given types, starting in folder.
inline FileDialogRequest openExistingFile(std::vector<FileFilter> filters, std::string folder) {
    FileDialogRequest request;
    request.filters = std::move(filters);
    request.initialFolder = std::move(folder);
    request.mustExist = true;
    return request;
}

struct FileDialogResult {
    std::string path;
    int filterIndex = 0; // index into the request's filters
};

// Open and save dialogs: the window shows the toolkit's dialogs, tests answer them.
// Nothing means the user cancelled.
class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    virtual std::optional<FileDialogResult> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<FileDialogResult> saveFile(const FileDialogRequest& request) = 0;
};

} // namespace kestrova
