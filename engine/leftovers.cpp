#include "engine/leftovers.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRandomPart = 6;
// The start time of a process is known to about a second (the boot time is in whole seconds).
constexpr std::time_t kClockSlack = 2;

bool letterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The owner's id in a name <prefix><pid>-<six letters or digits>, a file's perhaps followed by
// kOwnedPdfSuffix, or 0.
long ownerOf(std::string_view name, std::string_view prefix, LeftoverKind kind) {
    if (!name.starts_with(prefix))
        return 0;
    name.remove_prefix(prefix.size());
    if (kind == LeftoverKind::File && name.ends_with(kOwnedPdfSuffix))
        name.remove_suffix(kOwnedPdfSuffix.size());
    const auto dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 != kRandomPart ||
        name[0] == '0')
        return 0;
    for (std::size_t i = dash + 1; i < name.size(); ++i)
        if (!letterOrDigit(name[i]))
            return 0;
    long pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + dash, pid);
    if (ec != std::errc() || end != name.data() + dash || pid <= 0)
        return 0;
    return pid;
}

std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The process's start in seconds since the epoch, or -1 when unknown.
std::time_t startOf(long pid) {
    const std::string stat = firstLine("/proc/" + std::to_string(pid) + "/stat");
    // The name in parentheses may hold spaces and parentheses: the fields follow the last ')'.
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    unsigned long long ticks = 0;
    // State is the 3rd field of the line; the start time the 22nd.
    for (int n = 3; n <= 22; ++n) {
        if (!(fields >> field))
            return -1;
        if (n == 22 &&
            std::from_chars(field.data(), field.data() + field.size(), ticks).ec != std::errc())
            return -1;
    }
    std::ifstream machine("/proc/stat");
    std::string key;
    long long bootTime = -1;
    while (machine >> key) {
        if (key == "btime") {
            machine >> bootTime;
            break;
        }
        machine.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (bootTime < 0 || perSecond <= 0)
        return -1;
    return static_cast<std::time_t>(bootTime + static_cast<long long>(ticks) / perSecond);
}

bool isKestrova(long pid) {
    return firstLine("/proc/" + std::to_string(pid) + "/comm") == "kestrova";
}

} // namespace

std::string ownedNamePrefix(std::string_view prefix) {
    return std::string(prefix) + std::to_string(::getpid()) + "-";
}

bool ownerIsGone(long pid, std::time_t lastChange) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return true;
    if (isKestrova(pid))
        return false;
    const std::time_t started = startOf(pid);
    return started >= 0 && started > lastChange + kClockSlack;
}

int removeLeftovers(const std::string& folder, std::string_view prefix, LeftoverKind kind) {
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const long pid = ownerOf(name, prefix, kind);
        if (pid == 0)
            continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || st.st_uid != ::geteuid())
            continue;
        const bool rightKind =
            kind == LeftoverKind::File ? S_ISREG(st.st_mode) : S_ISDIR(st.st_mode);
        if (!rightKind || !ownerIsGone(pid, st.st_mtim.tv_sec))
            continue;
        std::error_code removeError;
        // remove_all never follows a link inside the folder: only the link goes.
        if (kind == LeftoverKind::File ? fs::remove(it->path(), removeError)
                                       : fs::remove_all(it->path(), removeError) > 0)
            ++removed;
    }
    return removed;
}

} // namespace kestrova
