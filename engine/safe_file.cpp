#include "engine/safe_file.h"

#include "engine/leftovers.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova {
namespace {

// How many taken names a save steps over before it gives up.
constexpr int kTempNameAttempts = 100;

bool writeAll(int fd, const char* p, size_t left) {
    while (left > 0) {
        const ssize_t written = ::write(fd, p, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO; // nothing written and no reason given
            return false;
        }
        p += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

std::string randomTempName() {
    static constexpr std::string_view kChars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<size_t> pick(0, kChars.size() - 1);
    // The owner's process id in the name: a later start removes it if this run never could.
    std::string name = ownedNamePrefix(kReplacementTempPrefix);
    for (int i = 0; i < 6; ++i)
        name += kChars[pick(device)];
    return name;
}

// Creates a new file in folder under the first free name nextTempName gives. O_EXCL and
// O_NOFOLLOW: whatever already sits at a name, a link above all, is stepped over, never opened,
// truncated or removed. Returns the open descriptor, or -1.
int createTempFile(const std::filesystem::path& folder, FileAccess access,
                   const std::function<std::string()>& nextTempName, std::string& tempPath) {
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        tempPath = (folder / nextTempName()).string();
        const int fd =
            ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   access == FileAccess::Private ? 0600 : 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST && errno != EINTR)
            return -1;
    }
    return -1;
}

// Writes content to fd piece by piece, asking goOn before each, then flushes it to disk.
bool writePieces(int fd, const std::string& content, const SaveGoOn& goOn) {
    if (!goOn)
        return writeAll(fd, content.data(), content.size());
    for (size_t written = 0; written < content.size(); written += kSavePieceBytes) {
        if (!goOn(written, content.size())) {
            errno = ECANCELED;
            return false;
        }
        if (!writeAll(fd, content.data() + written,
                      std::min(kSavePieceBytes, content.size() - written)))
            return false;
    }
    return true;
}

// Writes content to fd, flushed to disk, with the permissions access asks for.
bool fillTempFile(int fd, const std::string& content, FileAccess access, const SaveGoOn& goOn) {
    bool ok = writePieces(fd, content, goOn) && ::fsync(fd) == 0;
    struct stat st {};
    if (ok && access == FileAccess::ReadOnly && ::fstat(fd, &st) == 0)
        ::fchmod(fd, st.st_mode & 07555); // drop every write permission
    return ok;
}

// replaceFile with every option: goOn may be empty.
bool replaceAsked(const std::string& path, const std::string& content, FileAccess access,
                  const std::function<std::string()>& nextTempName, const SaveGoOn& goOn) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    std::string temp;
    const int fd = createTempFile(folder, access, nextTempName, temp);
    if (fd < 0)
        return false;
    bool ok = fillTempFile(fd, content, access, goOn);
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // The last chance to give up: after the rename the new file is in place.
    if (ok && goOn && !goOn(content.size(), content.size())) {
        ok = false;
        error = ECANCELED;
    }
    // The rename replaces the earlier file as a whole: its own permissions never matter.
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = error; // the caller names the reason
        return false;
    }
    // Make the rename itself durable.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace

bool replaceFile(const std::string& path, const std::string& content, FileAccess access) {
    return replaceAsked(path, content, access, randomTempName, nullptr);
}

bool replaceFile(const std::string& path, const std::string& content, FileAccess access,
                 const std::function<std::string()>& nextTempName) {
    return replaceAsked(path, content, access, nextTempName, nullptr);
}

bool replaceFile(const std::string& path, const std::string& content, FileAccess access,
                 const SaveGoOn& goOn) {
    return replaceAsked(path, content, access, randomTempName, goOn);
}

} // namespace kestrova
