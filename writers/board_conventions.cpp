#include "writers/board_conventions.h"

#include "engine/notifier.h"

#include <cstdio>
#include <filesystem>
#include <locale>
#include <system_error>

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
                                   const std::string& formatName, Notifier& notifier) {
    if (context.toBoard <= limit)
        return {context.firstBoard, context.fromBoard, context.toBoard};
    notifier.message(formatName + " does not support board numbers above " + std::to_string(limit) +
                         ": using smallest compatible numbers",
                     formatName + " Warning");
    const int shift = context.firstBoard - ((context.firstBoard - 1) % 16 + 1);
    return {context.firstBoard - shift, context.fromBoard - shift, context.toBoard - shift};
}

namespace {

bool isTaken(const std::string& path) {
    std::error_code ec;
    // symlink_status so that a dangling link is seen; a path that cannot be examined is left to
    // the open, which then reports it.
    return fs::exists(fs::symlink_status(path, ec));
}

} // namespace

std::optional<std::string> findFreeOutputName(const std::string& outputBase,
                                              const std::string& extension) {
    std::string candidate = outputBase + extension;
    if (!isTaken(candidate))
        return candidate;
    for (int n = 1; n <= 99; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", n);
        candidate = outputBase + number + extension;
        if (!isTaken(candidate))
            return candidate;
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

std::optional<std::ofstream> openWriterOutput(const WriteContext& context, const OutputKind& kind,
                                              std::string& path, Notifier& notifier) {
    const std::string name(kind.name);
    auto found = findFreeOutputName(context.outputBase, std::string(kind.extension));
    if (!found) {
        path.clear();
        notifier.message("Failed to find free filename for " + name, "File error");
        return std::nullopt;
    }
    path = *found;
    auto out = openOutputText(path);
    if (!out) {
        notifier.message("Failed to create " + name + " file", "File error");
        path.clear();
        return std::nullopt;
    }
    return out;
}

} // namespace kestrova
