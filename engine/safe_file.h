#pragma once

#include <string>

namespace kestrova {

enum class FileAccess {
    Private,  // the owner alone may read and write it
    ReadOnly, // anyone the user's umask allows may read it; nobody may write it
};

// Replaces the file at path by content without ever leaving half a file: the content goes to
// replacementTempPath(path) beside it, is flushed to disk, and is renamed into place. On failure
// the temporary file is removed and an earlier file at path stays whole.
bool replaceFile(const std::string& path, const std::string& content, FileAccess access);

// Where replaceFile writes before renaming.
std::string replacementTempPath(const std::string& path);

} // namespace kestrova
