// The PDF step for 99 boards (our binding, our libwkhtmltox.so and the wkhtmltopdf program it
// runs) against running Debian's wkhtmltopdf directly on the same page, timed alternately.
// Prints the medians in seconds and their ratio (target: at most 1.15).
// Usage: pdf_step_bench <program folder with css/ and dll/> [runs]
#include "engine/deal_set.h"
#include "testsupport/recording_notifier.h"
#include "testsupport/temp_dir.h"
#include "writers/html_writer.h"
#include "writers/pdf_converter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The program as a user would run it by hand, with the options our library passes.
bool runDirectly(const std::string& page, const std::string& pdf) {
    std::vector<std::string> args = {"/usr/bin/wkhtmltopdf",
                                     "--enable-local-file-access",
                                     "--orientation",
                                     "Portrait",
                                     "--page-size",
                                     "A4",
                                     "page",
                                     page,
                                     "--print-media-type",
                                     pdf};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 01, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 01, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv) {
    using namespace kestrova;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program folder> [runs]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    test::TempDir dir;
    test::RecordingNotifier notifier;
    DealSet set(notifier);
    set.setTarget(99);
    for (uint64_t k = 1; k <= 99; ++k)
        set.addDeal({(k * 7919000003ULL) % kEastParts, (k * 104729ULL + 17) % kSouthParts,
                     (k * 1299709ULL + 5) % kWestParts});
    WriteContext context;
    context.dealSet = &set;
    context.toBoard = 99;
    context.outputBase = dir.file("Bench");
    context.programFolder = std::string(argv[1]) + "/";
    context.wkhtmltoxDLL = context.programFolder + "dll/libwkhtmltox.so";
    OutputPaths paths;
    tell(writeHtml(context, paths, false), notifier);
    const std::string direct = dir.file("Direct.pdf");

    std::vector<double> ours, theirs;
    for (int i = 0; i <= runs; ++i) { // the first round warms the page cache and is not counted
        auto start = Clock::now();
        PdfLogs logs;
        tell(convertToPdf(context, paths, logs), notifier);
        const double a = seconds(start);
        start = Clock::now();
        if (!runDirectly(paths[OutputFormatId::Html], direct)) {
            std::fprintf(stderr, "wkhtmltopdf failed\n");
            return 1;
        }
        const double b = seconds(start);
        if (i > 0) {
            ours.push_back(a);
            theirs.push_back(b);
        }
    }
    if (!notifier.messages.empty() || paths[OutputFormatId::Pdf].empty()) {
        std::fprintf(stderr, "the PDF step failed: %s\n",
                     notifier.messages.empty() ? "no PDF" : notifier.messages[0].text.c_str());
        return 1;
    }
    const double a = median(ours), b = median(theirs);
    std::printf("PDF step, 99 boards: %.3f s; wkhtmltopdf directly: %.3f s; ratio %.3f "
                "(median of %d)\n",
                a, b, a / b, runs);
    return 0;
}
