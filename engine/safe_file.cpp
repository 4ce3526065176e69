#include "engine/safe_file.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova {
namespace {

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, p, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        p += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// Writes a new file at path, flushed to disk; removes it again on failure.
bool writeNewFile(const std::string& path, const std::string& content, FileAccess access) {
    // A temporary file left by an interrupted save is replaced; a folder there makes this fail.
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                          access == FileAccess::Private ? 0600 : 0666);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
    struct stat st {};
    if (ok && access == FileAccess::ReadOnly && ::fstat(fd, &st) == 0)
        ::fchmod(fd, st.st_mode & 07555); // drop every write permission
    if (::close(fd) != 0)
        ok = false;
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

} // namespace

std::string replacementTempPath(const std::string& path) {
    return path + ".tmp";
}

bool replaceFile(const std::string& path, const std::string& content, FileAccess access) {
    const std::string temp = replacementTempPath(path);
    if (!writeNewFile(temp, content, access))
        return false;
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace kestrova
