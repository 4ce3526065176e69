#include "app/commands/output_commands.h"

#include "app/commands/command_registry.h"
#include "app/commands/control_panel.h"
#include "app/commands/control_state.h"
#include "app/commands/dealing_commands.h"
#include "app/commands/run_session.h"
#include "app/shell_opener.h"
#include "engine/control_ids.h"
#include "writers/set_fingerprints.h"

namespace kestrova {

void OutputCommands::registerCommands(CommandRegistry& registry) {
    for (const OutputFormat& format : outputFormats()) {
        const int box = format.box;
        const int open = format.open;
        registry.add(box, [this, box](const std::string&) { formatChanged(box); });
        registry.add(open, [this, open](const std::string&) { openOutput(open); });
    }
    registry.add(ids::kWriteFiles, [this](const std::string& from) { writeFiles(from); });
}

OutputFormats OutputCommands::formats() const {
    OutputFormats f;
    for (const OutputFormat& format : outputFormats())
        f[format.id] = x_.panel.isChecked(format.box);
    return f;
}

void OutputCommands::formatChanged(int id) {
    AppState& s = x_.session.state;
    // Only a change of the PDF box moves HTML: a script sets every box in turn, and an unticked
    // PDF box that stays unticked must not take back an HTML tick it never gave.
    if (id == ids::kPdfFormat) {
        const bool pdf = x_.panel.isChecked(ids::kPdfFormat);
        if (pdf && !s.pdfChecked) {
            s.htmlWasChecked = x_.panel.isChecked(ids::kHtmlFormat);
            x_.panel.setChecked(ids::kHtmlFormat, true); // and grey while PDF stays ticked
        } else if (!pdf && s.pdfChecked && !s.htmlWasChecked) {
            x_.panel.setChecked(ids::kHtmlFormat, false);
        }
        s.pdfChecked = pdf;
    }
    // HTML set while PDF holds it ticked (only a script can) is what unticking PDF gives back.
    if (id == ids::kHtmlFormat && s.pdfChecked)
        s.htmlWasChecked = x_.panel.isChecked(ids::kHtmlFormat);
    s.anyFormat = formats().any();
    if (s.setComplete || s.entropyEnough)
        s.decided.writeFiles = s.anyFormat;
}

void OutputCommands::writeFiles(const std::string& from) {
    RunSession& r = x_.session;
    if (r.state.boardCount == 0 || !dealing_.mayDeal(from)) {
        r.commandFailed = true; // nothing written
        return;
    }
    r.deals.setTarget(r.state.boardCount);
    if (r.missingBoards() > 0)
        dealing_.dealBeforeSaving();
    // Every set that is written is first in a deal store file, which names the outputs. A
    // failed save skips the writers as a cancelled one does.
    dealing_.captureRunSettings();
    if (r.setSaved() || dealing_.saveCurrentSet()) {
        // Each button follows its own writer at once, so it is right while that writer's
        // messages are on screen: enabled only when its file is there whole.
        SetFiles setFiles(r.dealStoreFile);
        const auto written = [this, &setFiles](const WriteReport& report, const Outcome& outcome) {
            setFiles.follow(report, x_.session.paths);
            for (const OutputFormat& format : outputFormats()) {
                if (report[format.id] != WriteOutcome::NotRun)
                    x_.session.state.decided.openable[format.open] =
                        report[format.id] == WriteOutcome::Written;
            }
            updateControls(x_.session, x_.panel);
            tell(outcome, x_.notifier);
        };
        const WriteReport report = kestrova::writeFiles(r.context, formats(), r.paths, written);
        // The fingerprints of the set, once every file of it is there.
        const Outcome fingerprints = fingerprintSet(r.context.outputBase, setFiles, report);
        tell(fingerprints, x_.notifier);
        if (report.failed || fingerprints.failed)
            r.commandFailed = true;
    } else {
        r.commandFailed = true;
    }
    dealing_.afterSaving();
}

void OutputCommands::openOutput(int id) {
    const OutputPaths& paths = x_.session.paths;
    // The path as held, even if the file has gone since; the desktop then says so.
    if (const OutputFormat* format = formatWithOpen(id); format && !paths[format->id].empty())
        x_.shell.open(paths[format->id]);
}

} // namespace kestrova
