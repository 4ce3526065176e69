// Get Entropy of 99 boards (1188 bytes) from an entropy file into the shown entropy box.
#include "engine/control_ids.h"
#include "app/controller.h"
#include "app/main_window.h"
#include "app/number_box.h"
#include "app/tests/main_window_harness.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

using namespace kestrova;

static void BM_GetEntropy99BoardsFromFile(benchmark::State& state) {
    test::WindowHarness h;
    h.start();
    h.window->show();
    QApplication::processEvents();
    const std::string file = h.entropyFile("bench.ksve", test::WindowHarness::someBytes(12 * 99));
    h.typeBoards(QStringLiteral("99"));
    for (auto _ : state) {
        state.PauseTiming();
        h.c().command(ids::kClearEntropy);
        h.c().command(ids::kScriptLoadEntropyFile, file);
        QApplication::processEvents();
        state.ResumeTiming();
        h.c().command(ids::kGetEntropy);
        QApplication::processEvents(); // the box repaints
        state.PauseTiming();
        if (h.c().pool().count() != 1188)
            state.SkipWithError("the pool did not fill");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GetEntropy99BoardsFromFile)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
