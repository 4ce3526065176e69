// kestrova-verify SET.ksv [FILE...]: replays the set's dealing records and checks board files
// written from it and the fingerprint files of the set. Exit 0 when everything matches, 1 on a
// difference, 2 when a file can't be read or the report can't be written.
#include "engine/file_size_signal.h"
#include "kestrova_version.h"
#include "tools/set_verifier.h"
#include "tools/text_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUsage =
    "Usage: kestrova-verify [--first N] [--boards FROM-TO] SET.ksv [BOARDFILE...] [SET.sha256]\n"
    "   or: kestrova-verify --help | --version\n"
    "  Replays every dealing record of the set's log through the deal maker and compares the\n"
    "  boards with those the set holds; checks each board file (.pbn, .dlm, .dup, .csv, .lin)\n"
    "  against the set. --first gives the number of the set's first board (default 1),\n"
    "  --boards the range the board files cover (default: the whole set).\n"
    "  A .sha256 file (the fingerprint file Write files puts beside the set) is checked as\n"
    "  `sha256sum -c` would: every file it lists, found in its folder, must match.\n"
    "  Exit status: 0 everything matches, 1 a difference, 2 a file could not be read.\n";

int usage(const std::string& problem) {
    if (!problem.empty())
        std::fprintf(stderr, "kestrova-verify: %s\n", problem.c_str());
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    kestrova::ignoreFileSizeSignal();
    kestrova::VerifyOptions options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version") {
            // The program's own version line, as its About box and `kestrova --version` show.
            std::printf("%s\n", kestrova::kProgramTitle);
            return 0;
        }
        if (arg == "--first" || arg == "--boards") {
            if (i + 1 >= argc)
                return usage(std::string(arg) + " needs a value");
            const std::string_view value = argv[++i];
            if (arg == "--first") {
                const auto n = kestrova::parseDecimal<int>(value);
                if (!n || *n < 1 || *n > 1001)
                    return usage("--first takes a board number from 1 to 1001");
                options.firstBoard = *n;
            } else {
                const auto dash = value.find('-');
                const auto from = kestrova::parseDecimal<int>(value.substr(0, dash));
                const auto to = dash == std::string_view::npos
                                    ? std::nullopt
                                    : kestrova::parseDecimal<int>(value.substr(dash + 1));
                if (!from || !to || *from < 1 || *to < *from || *to > 1099)
                    return usage("--boards takes a range such as 1-16");
                options.fromBoard = *from;
                options.toBoard = *to;
            }
            continue;
        }
        if (arg.size() > 1 && arg.front() == '-')
            return usage("unknown option " + std::string(arg));
        files.emplace_back(arg);
    }
    if (files.empty())
        return usage("no set file given");
    const std::string set = files.front();
    files.erase(files.begin());
    const auto report = kestrova::verifySet(set, files, options);
    const std::string text = report.text();
    // A report that could not be written whole (a full disk, a file-size limit) is no answer.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        const int error = errno;
        std::fprintf(stderr, "kestrova-verify: the report could not be written: %s\n",
                     error ? std::strerror(error) : "write error");
        return 2;
    }
    return report.exitCode();
}
