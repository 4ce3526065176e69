// The one question every reader asks before it opens a file a user named.
#pragma once

#include <string>

namespace kestrova {

// Whether the path names a regular file (symbolic links followed). Opening a pipe waits for a
// writer that may never come and a device can give bytes without end, so readers take only
// regular files.
bool isRegularFile(const std::string& path);

} // namespace kestrova
