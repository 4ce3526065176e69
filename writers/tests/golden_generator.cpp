// Rewrites the expected output of every golden case folder under the given folder. Run through
// regenerate_golden.sh only, and review the difference before committing it.
#include "golden_case.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <golden data folder>\n", argv[0]);
        return 2;
    }
    try {
        for (const auto& entry : fs::directory_iterator(argv[1])) {
            const fs::path caseFile = entry.path() / "case.txt";
            if (!fs::is_regular_file(caseFile))
                continue;
            const auto output =
                kestrova::test::runGoldenCase(kestrova::test::loadGoldenCase(caseFile));
            std::ofstream(entry.path() / ("expected" + output.extension), std::ios::binary)
                << output.file;
            std::ofstream(entry.path() / "expected_messages.txt", std::ios::binary)
                << output.messages;
            std::printf("%s\n", entry.path().filename().c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
