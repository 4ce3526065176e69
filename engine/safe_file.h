#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kestrova {

enum class FileAccess {
    Private,  // the owner alone may read and write it
    ReadOnly, // anyone the user's umask allows may read it; nobody may write it
    Shared,   // as any new file: what the user's umask allows
};

// Every temporary file replaceFile makes starts with this, followed by the process id, "-" and
// six random characters (see leftovers.h). The name is short, so a target whose name has the
// longest length allowed can still be saved.
inline constexpr std::string_view kReplacementTempPrefix = ".kestrova-";

// Replaces the file at path by content without ever leaving half a file: the content goes to a
// new temporary file in the same folder, created exclusively and never through a link, is
// flushed to disk, and is renamed into place. On failure the temporary file is removed and an
// earlier file at path stays whole, its permissions untouched, and errno tells why.
bool replaceFile(const std::string& path, const std::string& content, FileAccess access);

// The same, with the temporary file names (without folder) taken from nextTempName in turn until
// one can be created. Lets tests plant something at a name the save will try.
bool replaceFile(const std::string& path, const std::string& content, FileAccess access,
                 const std::function<std::string()>& nextTempName);

// Asked before each piece of a save that runs off the window's thread is written, and once more
// before the file is put in place, with the bytes written so far and the whole size (which also
// serves as its progress); false gives the save up.
using SaveGoOn = std::function<bool(size_t written, size_t total)>;
// The content goes out in pieces of this size between two questions.
inline constexpr size_t kSavePieceBytes = 64 * 1024;

// replaceFile that can be given up: when goOn answers false the temporary file is removed, an
// earlier file at path stays as it was, and errno is ECANCELED.
bool replaceFile(const std::string& path, const std::string& content, FileAccess access,
                 const SaveGoOn& goOn);

} // namespace kestrova
