#include "writers/board_conventions.h"

#include "engine/safe_file.h"
#include "writers/output_formats.h"

#include <cstdio>
#include <filesystem>
#include <locale>
#include <system_error>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kestrova {

namespace fs = std::filesystem;

int dealerOf(int board) {
    const int k = (board - 1) % 16;
    return k % 4;
}

int vulnerabilityOf(int board) {
    const int k = (board - 1) % 16;
    return (k / 4 + k % 4) % 4;
}

std::string suitCards(const Deal& deal, int hand, int suit, const RankTable& ranks) {
    std::string text;
    for (int r = 0; r < kRanks; ++r)
        if (deal[suit * kRanks + r] == hand)
            text += ranks[r];
    return text;
}

std::string dateText(const RunDate& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%u.%02u.%02u", unsigned{date.year}, unsigned{date.month},
                  unsigned{date.day});
    return text;
}

RenumberedRange compatibleRenumber(const WriteContext& context, int limit,
                                   const std::string& formatName, Outcome& outcome) {
    if (context.toBoard <= limit)
        return {context.firstBoard, context.fromBoard, context.toBoard};
    outcome.note(formatName + " does not support board numbers above " + std::to_string(limit) +
                     ": using smallest compatible numbers",
                 formatName + " Warning");
    const int shift = context.firstBoard - ((context.firstBoard - 1) % 16 + 1);
    return {context.firstBoard - shift, context.fromBoard - shift, context.toBoard - shift};
}

namespace {

// outputBase + extension, then outputBase + "01" .. "99" + extension.
std::string candidateName(const std::string& outputBase, const std::string& extension, int n) {
    if (n == 0)
        return outputBase + extension;
    char number[8];
    std::snprintf(number, sizeof number, "%02d", n);
    return outputBase + number + extension;
}

bool isTaken(const std::string& path) {
    std::error_code ec;
    // symlink_status so that a dangling link is seen; a path that cannot be examined is left to
    // the open, which then reports it.
    return fs::exists(fs::symlink_status(path, ec));
}

} // namespace

std::optional<std::string> findFreeOutputName(const std::string& outputBase,
                                              const std::string& extension) {
    for (int n = 0; n <= 99; ++n) {
        std::string candidate = candidateName(outputBase, extension, n);
        if (!isTaken(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> reserveFreeOutputName(const std::string& outputBase,
                                                 const std::string& extension, int& error) {
    error = 0;
    for (int n = 0; n <= 99; ++n) {
        std::string candidate = candidateName(outputBase, extension, n);
        // O_EXCL fails on anything already there, a dangling link included, and never follows
        // a link.
        int fd = -1;
        do {
            fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0666);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST) {
            error = errno;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<std::ofstream> openOutputText(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::out | std::ios::trunc);
    if (!out.is_open())
        return std::nullopt;
    // Numbers must never pick up digit grouping from a global locale.
    out.imbue(std::locale::classic());
    return out;
}

std::ostringstream outputText() {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    return out;
}

Outcome saveWriterOutput(const WriteContext& context, OutputFormatId format,
                         const std::string& content, std::string& path) {
    Outcome outcome;
    const OutputFormat& kind = outputFormat(format);
    const std::string name(kind.name);
    const std::string extension(kind.extension);
    path.clear();
    int error = 0;
    const auto reserved = reserveFreeOutputName(context.outputBase, extension, error);
    if (!reserved) {
        if (error == 0) {
            outcome.fail("Failed to find free filename for " + name, "File error");
        } else {
            // The name the first free candidate would have had.
            outcome.file = findFreeOutputName(context.outputBase, extension)
                               .value_or(context.outputBase + extension);
            outcome.fail("Failed to create " + name + " file\n" + outcome.file + ": " +
                             reasonText(error),
                         "File error");
        }
        return outcome;
    }
    outcome.file = *reserved;
    if (!replaceFile(*reserved, content, FileAccess::Shared)) {
        error = errno;
        // The name was taken empty by this write: give it back rather than leave an empty file.
        ::unlink(reserved->c_str());
        outcome.fail("Failed to write " + name + " file\n" + *reserved + ": " + reasonText(error),
                     "File error");
        return outcome;
    }
    path = *reserved;
    return outcome;
}

Outcome saveWriterOutput(const WriteContext& context, OutputFormatId format,
                         const std::string& content, OutputPaths& paths) {
    return saveWriterOutput(context, format, content, paths[format]);
}

} // namespace kestrova
