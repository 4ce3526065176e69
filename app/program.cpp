#include "app/program.h"

#include "app/controller.h"
#include "app/main_window.h"
#include "app/program_icon.h"
#include "engine/file_size_signal.h"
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

bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

// The toolkit's warnings that say nothing to whoever reads a script run's standard error: the
// window that is never shown cannot be raised, and a cron job has no runtime folder (the
// toolkit makes one of its own). Everything else goes on as before.
QtMessageHandler toolkitHandler = nullptr;

void quietHeadlessMessages(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (type == QtWarningMsg &&
        (message.startsWith(QLatin1String("This plugin does not support raise()")) ||
         (message.startsWith(QLatin1String("QStandardPaths: ")) &&
          message.contains(QLatin1String("XDG_RUNTIME_DIR")))))
        return;
    if (toolkitHandler)
        toolkitHandler(type, context, message);
}

// The script drives a main window that is never shown: its messages go to standard error and
// its file dialogs are cancelled, so nothing waits for a user.
int runHeadless(const CommandLine& line, int& argc, char** argv) {
    // A cron job has no display; the window's controls still need a platform to live on.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    toolkitHandler = qInstallMessageHandler(quietHeadlessMessages);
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

    // A message at start-up (a settings file that could not be read, say) is a message like
    // any other: the run reports it in its exit status.
    const bool startUpMessages = notifier.count() > 0;

    HeadlessRun run;
    run.scriptPath = line.scriptPath;
    run.luaLibraryPath = window.controller().settings().luaDll;
    run.verbose = line.verbose;
    run.timeoutSeconds = line.timeoutSeconds;
    run.cKeyDown = cKeyDownNow;
    const int status =
        runScriptHeadless(run, window.controller().scriptWindow(), notifier, std::cout);
    return status == kExitScriptRan && startUpMessages ? kExitScriptFailed : status;
}

} // namespace

int runProgram(int argc, char** argv) {
    ignoreFileSizeSignal();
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
        return kExitUsage;
    case CommandLineAction::RunScript:
        return runHeadless(line, argc, argv);
    case CommandLineAction::OpenWindow:
        break;
    }
    // Without a display the toolkit would abort; say what to do instead.
    if (!line.platformGiven && !hasDisplay()) {
        std::cerr << "kestrova: no display to open the window on (DISPLAY is not set); "
                     "to deal without the window, run a script with --run-script FILE\n";
        return kExitNoDisplay;
    }
    QApplication app(argc, argv);
    nameApplication();
    return runMainWindow({}, line.files);
}

} // namespace kestrova
