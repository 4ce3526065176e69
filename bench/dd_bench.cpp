// Times the double-dummy analysis through the kestrova-dds helper against the same solver calls
// made directly in this process, and the re-analysis after one more board. One run; prints
// seconds and ratios. Loads the solver library itself for the direct path, so it ends with _exit
// (the library crashes in its exit handlers).
//
//   dd_bench [program folder]     default: the build's program folder
#include "dd/helper_protocol.h"
#include "dd/tests/test_deals.h"
#include "dd/trick_tables.h"
#include "engine/deal_set.h"
#include "testsupport/recording_notifier.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace kestrova;
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU seconds of this process (all its threads) or of its reaped children (the helpers): the
// machine is shared, so wall time alone mostly measures the other work on it.
double cpuSeconds(int who) {
    rusage u{};
    ::getrusage(who, &u);
    auto s = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return s(u.ru_utime) + s(u.ru_stime);
}

constexpr int kBoards = 99;

struct Direct {
    void* library = nullptr;
    solver::CalcAllTablesFn calc = nullptr;
    solver::ParFn par = nullptr;
};

// The calls the helper makes, made here: CalcAllTables per 32 boards, Par for each board and
// vulnerability.
bool solveDirect(const Direct& d, const std::vector<DealIndex>& deals) {
    static solver::TableDeals in;
    static solver::TablesResult out;
    for (std::size_t first = 0; first < deals.size(); first += helper::kBatchBoards) {
        const std::size_t last = std::min(deals.size(), first + helper::kBatchBoards);
        in = {};
        in.count = static_cast<int>(last - first);
        for (std::size_t i = first; i < last; ++i) {
            const Holdings h = holdingsOf(decodeDeal(deals[i]));
            for (std::size_t hand = 0; hand < 4; ++hand)
                for (std::size_t suit = 0; suit < 4; ++suit)
                    in.deals[i - first].cards[hand][suit] = h[hand][suit];
        }
        int filter[5] = {0, 0, 0, 0, 0};
        if (d.calc(&in, -1, filter, &out, nullptr) != solver::kStatusOk)
            return false;
        for (int b = 0; b < in.count; ++b)
            for (int v : helper::kLibraryVulnerability) {
                solver::ParResults p{};
                d.par(&out.results[b], &p, v);
            }
    }
    return true;
}

double throughHelper(const DdRun& run, const std::vector<DealIndex>& deals) {
    test::RecordingNotifier notifier;
    DealSet set(notifier);
    set.setTarget(kBoards);
    for (const auto& d : deals)
        set.addDeal(d);
    const auto start = Clock::now();
    const bool ok = computeTrickTables(set, notifier, run);
    const double s = seconds(start);
    if (!ok)
        std::printf("helper analysis failed\n");
    return s;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : KESTROVA_PROGRAM_DIR;
    DdRun run;
    run.helperPath = folder + "kestrova-dds";
    run.ddsPath = folder + "dll/libdds.so";

    std::vector<DealIndex> deals;
    for (uint64_t k = 0; k < kBoards; ++k)
        deals.push_back(test::mixedDeal(1000 + k));

    // Direct: the library loaded into this process (its load counted, as the helper's is).
    const auto loadStart = Clock::now();
    Direct direct;
    direct.library = ::dlopen(run.ddsPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!direct.library) {
        std::printf("cannot load %s\n", run.ddsPath.c_str());
        _exit(1);
    }
    direct.calc =
        reinterpret_cast<solver::CalcAllTablesFn>(::dlsym(direct.library, "CalcAllTables"));
    direct.par = reinterpret_cast<solver::ParFn>(::dlsym(direct.library, "Par"));
    const double load = seconds(loadStart);

    // Alternate the two paths so that load from other work on the machine falls on both.
    std::vector<double> helperTimes;
    std::vector<double> directTimes;
    double helperCpu = 0;
    double directCpu = 0;
    for (int round = 0; round < 2; ++round) {
        const double children = cpuSeconds(RUSAGE_CHILDREN);
        const double own = cpuSeconds(RUSAGE_SELF);
        helperTimes.push_back(throughHelper(run, deals));
        helperCpu += cpuSeconds(RUSAGE_CHILDREN) - children + cpuSeconds(RUSAGE_SELF) - own;
        const double before = cpuSeconds(RUSAGE_SELF);
        const auto start = Clock::now();
        if (!solveDirect(direct, deals))
            std::printf("direct analysis failed\n");
        directTimes.push_back(seconds(start) + (round == 0 ? load : 0.0));
        directCpu += cpuSeconds(RUSAGE_SELF) - before;
    }
    const double helperBest = *std::min_element(helperTimes.begin(), helperTimes.end());
    const double directBest = *std::min_element(directTimes.begin(), directTimes.end());
    std::printf("99 boards through the helper: %.3f s, %.3f s (best %.3f s)\n", helperTimes[0],
                helperTimes[1], helperBest);
    std::printf("99 boards directly:           %.3f s, %.3f s (best %.3f s)\n", directTimes[0],
                directTimes[1], directBest);
    std::printf("ratio helper / direct (best):  %.3f (target <= 1.05)\n", helperBest / directBest);
    std::printf("CPU seconds, both rounds: helper %.3f (its processes and ours), direct %.3f; "
                "ratio %.3f\n",
                helperCpu, directCpu, helperCpu / directCpu);

    // One more board after an analysis of 98: only that board is solved.
    test::RecordingNotifier notifier;
    DealSet set(notifier);
    set.setTarget(kBoards);
    for (int k = 0; k < kBoards - 1; ++k)
        set.addDeal(deals[static_cast<std::size_t>(k)]);
    computeTrickTables(set, notifier, run);
    set.addDeal(deals.back());
    const auto again = Clock::now();
    int calls = 0;
    run.progress = [&calls](const DdProgress&) { ++calls; };
    computeTrickTables(set, notifier, run);
    const double reanalysis = seconds(again);
    const auto oneStart = Clock::now();
    solveDirect(direct, {deals.back()});
    const double one = seconds(oneStart);
    std::printf("re-analysis after one more board: %.3f s in %d call(s); that board alone "
                "directly: %.3f s; ratio %.2f; full analysis %.3f s\n",
                reanalysis, calls, one, reanalysis / one, helperBest);
    std::fflush(stdout);
    _exit(0);
}
