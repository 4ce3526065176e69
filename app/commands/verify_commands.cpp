#include "app/commands/verify_commands.h"

#include "app/commands/command_registry.h"
#include "app/commands/run_session.h"
#include "app/verify_dialog.h"
#include "engine/control_ids.h"
#include "store/file_dialogs.h"
#include "tools/set_verifier.h"

#include <filesystem>
#include <system_error>

namespace kestrova {
namespace {

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

} // namespace

void VerifyCommands::registerCommands(CommandRegistry& registry) {
    registry.add(ids::kVerifyDealFile, [this](const std::string&) { verifyDealFile(); });
}

void VerifyCommands::verifyDealFile() {
    const RunSession& r = x_.session;
    const FileDialogRequest request =
        openExistingFile({{"Kestrova", "*.ksv"}}, r.settings.workingDirectory);
    const auto chosen = x_.dialogs.openFile(request);
    if (!chosen)
        return;

    QStringList boardFiles;
    for (const std::string& file : setFilesBeside(chosen->path))
        boardFiles << QString::fromStdString(file);
    // The set this window wrote last was written with its own first board and range; any
    // other set is taken as written whole, from the first board its board files print.
    VerifyOptions options;
    if (!r.outputBase.empty() && sameFile(chosen->path, r.outputBase + ".ksv")) {
        options.firstBoard = r.context.firstBoard;
        options.fromBoard = r.context.fromBoard;
        options.toBoard = r.context.toBoard;
    } else {
        std::vector<std::string> files;
        for (const QString& file : boardFiles)
            files.push_back(file.toStdString());
        options.firstBoard = firstBoardInFiles(files).value_or(1);
    }
    const VerifyReport report =
        runSetVerification(QString::fromStdString(chosen->path), boardFiles, options);
    VerifyDialog dialog(report, x_.window);
    if (show_)
        show_(dialog);
    else
        dialog.exec();
}

} // namespace kestrova
