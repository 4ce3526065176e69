#include "app/program.h"

#include "app/controller.h"
#include "app/main_window.h"
#include "app/program_icon.h"
#include "script/c_key_state.h"
#include "script/headless_run.h"

#include <QApplication>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace kestrova {

namespace {

void nameApplication() {
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setWindowIcon(programIcon());
}

// The script drives a main window that is never shown: its messages go to standard error and
// its file dialogs are cancelled, so nothing waits for a user.
int runHeadless(const CommandLine& line, int& argc, char** argv) {
    // A cron job has no display; the window's controls still need a platform to live on.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    nameApplication();

    StreamNotifier notifier(std::cerr);
    HeadlessFileDialogs dialogs(notifier);
    Environment environment;
    environment.notifier = &notifier;
    environment.fileDialogs = &dialogs;
    MainWindow window(environment);
    if (!window.startedUp())
        return kExitCannotRun;

    HeadlessRun run;
    run.scriptPath = line.scriptPath;
    run.luaLibraryPath = window.controller().settings().luaDll;
    run.verbose = line.verbose;
    run.timeoutSeconds = line.timeoutSeconds;
    run.cKeyDown = cKeyDownNow;
    return runScriptHeadless(run, window.controller().scriptWindow(), notifier, std::cout);
}

} // namespace

int runProgram(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    const CommandLine line = parseCommandLine(arguments);
    switch (line.action) {
    case CommandLineAction::ShowHelp:
        std::cout << helpText();
        return 0;
    case CommandLineAction::ShowVersion:
        std::cout << versionText();
        return 0;
    case CommandLineAction::Invalid:
        std::cerr << "kestrova: " << line.error << "\nTry 'kestrova --help' for more.\n";
        return kExitCannotRun;
    case CommandLineAction::RunScript:
        return runHeadless(line, argc, argv);
    case CommandLineAction::OpenWindow:
        break;
    }
    QApplication app(argc, argv);
    nameApplication();
    return runMainWindow();
}

} // namespace kestrova
