#include "app/commands/analysis_step.h"

#include "app/commands/run_session.h"
#include "app/dd_progress_window.h"
#include "dd/trick_tables.h"
#include "writers/board_conventions.h"
#include "writers/par_contract.h"

namespace kestrova {

namespace {

void analyse(const CommandContext& x) {
    RunSession& r = x.session;
    DdRun run;
    run.helperPath = r.programFolder + "kestrova-dds";
    run.ddsPath = r.settings.ddsDll;
    DdProgressWindow window(QString::fromStdString(ddsVersionLine(run.helperPath, run.ddsPath)),
                            x.window);
    window.showNow();
    r.analysisProgress.clear();
    run.progress = [&](const DdProgress& progress) {
        r.analysisProgress.push_back(progress.text());
        window.setProgress(QString::fromStdString(r.analysisProgress.back()));
    };
    computeTrickTables(r.deals, x.notifier, run);
}

} // namespace

void runAnalysisStep(const CommandContext& x) {
    RunSession& r = x.session;
    WriteContext& w = r.context;
    if (w.solveDoubleDummy && !r.deals.ddValid())
        analyse(x);

    // The par depends on the board's number through its vulnerability, so the lines follow the
    // first board of this capture.
    w.parTexts.assign(static_cast<size_t>(r.deals.count()), std::string());
    if (!w.solveDoubleDummy)
        return;
    for (int k = 0; k < r.deals.count(); ++k) {
        if (r.deals.hasTrickTable(k)) {
            const int vulnerability = vulnerabilityOf(w.firstBoard + k);
            w.parTexts[static_cast<size_t>(k)] =
                parLine(r.deals.boardPar(k)[static_cast<size_t>(vulnerability)]);
        }
    }
}

} // namespace kestrova
