#include "app/commands/analysis_step.h"

#include "app/commands/run_session.h"
#include "app/dd_progress_window.h"
#include "dd/trick_tables.h"
#include "script/input_gate.h"

#include <QCoreApplication>

namespace kestrova {

namespace {

// How long the event loop may run each time the analysis lets it in.
constexpr int kEventSliceMs = 5;

// False when the user cancelled.
bool analyse(const CommandContext& x) {
    RunSession& r = x.session;
    DdRun run;
    run.helperPath = r.programFolder + "kestrova-dds";
    run.ddsPath = r.settings.ddsDll;
    // Up at once; the helper names the solver's version while the window paints.
    DdProgressWindow window(QString(), x.window);
    // The window paints and moves while the solver works; only the progress window's Cancel
    // is let through.
    InputGate gate({&window});
    // Heard too through the gate of a script that asked for the analysis.
    InputGate::letThrough(&window);
    window.showNow();
    run.keepGoing = [&window] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, kEventSliceMs);
        return !window.cancelled();
    };
    window.setVersionLine(
        QString::fromStdString(ddsVersionLine(run.helperPath, run.ddsPath, run.keepGoing)));
    r.analysisProgress.clear();
    run.firstBoard = r.context.firstBoard;
    run.progress = [&](const DdProgress& progress) {
        r.analysisProgress.push_back(progress.text());
        window.setProgress(QString::fromStdString(r.analysisProgress.back()));
    };
    computeTrickTables(r.deals, x.notifier, run);
    return !window.cancelled();
}

} // namespace

void runAnalysisStep(const CommandContext& x) {
    RunSession& r = x.session;
    WriteContext& w = r.context;
    // Cancelled, this run goes on as if the box were unticked: nothing it writes or shows needs
    // the tables, and the boards solved so far keep theirs for the next analysis.
    if (w.solveDoubleDummy && !r.deals.ddValid() && !analyse(x))
        w.solveDoubleDummy = false;
}

} // namespace kestrova
