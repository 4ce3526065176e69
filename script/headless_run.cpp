#include "script/headless_run.h"

#include "script/script_console.h"
#include "script/script_file.h"
#include "script/script_host.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <ostream>
#include <signal.h>

#ifndef KESTROVA_VERSION
#define KESTROVA_VERSION "unknown"
#endif

namespace kestrova {

namespace {

// The console of a run without a window: standard output, flushed as it goes, so that a
// long script shows its progress.
class StreamConsole : public ScriptConsole {
  public:
    explicit StreamConsole(std::ostream& out) : out_(out) {}
    void append(const std::string& utf8) override { out_ << utf8 << std::flush; }
    void setVerboseBox(bool) override {}

  private:
    std::ostream& out_;
};

} // namespace

void StreamNotifier::message(const std::string& text, const std::string& caption) {
    ++count_;
    out_ << (caption.empty() ? std::string("Kestrova") : caption) << ": " << text << '\n'
         << std::flush;
}

std::optional<FileDialogResult> HeadlessFileDialogs::openFile(const FileDialogRequest&) {
    notifier_.message("A file dialog cannot be answered in a script run", "No file chosen");
    return std::nullopt;
}

std::optional<FileDialogResult> HeadlessFileDialogs::saveFile(const FileDialogRequest&) {
    notifier_.message("A file dialog cannot be answered in a script run", "No file chosen");
    return std::nullopt;
}

namespace {

// A whole number of seconds from 1, or 0.
int secondsOf(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value > 0 ? value : 0;
}

std::atomic<ScriptHost*> g_stoppable{nullptr};

extern "C" void stopOnSignal(int) {
    if (ScriptHost* host = g_stoppable.load())
        host->requestStop("the script was stopped by a signal");
}

// While it lives, SIGINT and SIGTERM stop the host's running chunk instead of ending the
// program, which then ends with the script's failure status after its Lua error.
class StopOnSignals {
  public:
    explicit StopOnSignals(ScriptHost& host) {
        g_stoppable = &host;
        struct sigaction action {};
        action.sa_handler = &stopOnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~StopOnSignals() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
        g_stoppable = nullptr;
    }
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;

  private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--help" || a == "-h") {
            line.action = CommandLineAction::ShowHelp;
            return line;
        }
        if (a == "--version") {
            line.action = CommandLineAction::ShowVersion;
            return line;
        }
        if (a == "--verbose") {
            line.verbose = true;
        } else if (a == "--timeout" || a.starts_with("--timeout=")) {
            std::string value;
            if (a == "--timeout" && i + 1 < arguments.size())
                value = arguments[++i];
            else if (a != "--timeout")
                value = a.substr(std::string("--timeout=").size());
            line.timeoutSeconds = secondsOf(value);
            if (line.timeoutSeconds <= 0) {
                line.action = CommandLineAction::Invalid;
                line.error = "--timeout needs a whole number of seconds from 1";
                return line;
            }
        } else if (a == "--run-script" || a.starts_with("--run-script=")) {
            std::string path;
            if (a == "--run-script") {
                if (i + 1 >= arguments.size()) {
                    line.action = CommandLineAction::Invalid;
                    line.error = "--run-script needs the name of a script file";
                    return line;
                }
                path = arguments[++i];
            } else {
                path = a.substr(std::string("--run-script=").size());
            }
            if (path.empty()) {
                line.action = CommandLineAction::Invalid;
                line.error = "--run-script needs the name of a script file";
                return line;
            }
            line.action = CommandLineAction::RunScript;
            line.scriptPath = path;
        }
    }
    if (line.verbose && line.action != CommandLineAction::RunScript) {
        line.action = CommandLineAction::Invalid;
        line.error = "--verbose goes with --run-script";
    }
    if (line.timeoutSeconds > 0 && line.action != CommandLineAction::RunScript) {
        line.action = CommandLineAction::Invalid;
        line.error = "--timeout goes with --run-script";
    }
    return line;
}

std::string helpText() {
    return "Usage: kestrova [--run-script FILE [--verbose] [--timeout SECONDS]]\n"
           "Deals the boards of a bridge event at random from entropy and writes them as PBN,\n"
           "DLM, DUP, CSV, HTML and PDF files. Without options it opens its window.\n"
           "\n"
           "  --run-script FILE  run the Lua script FILE without opening the window: the\n"
           "                     script's console goes to standard output, messages the window\n"
           "                     would show go to standard error\n"
           "  --verbose          with --run-script: commands report success too, as with the\n"
           "                     Scripting window's Verbose box ticked\n"
           "  --timeout SECONDS  with --run-script: end the script after so many seconds, as\n"
           "                     SIGINT and SIGTERM end it: with a Lua error and status 1\n"
           "  --help             show this text and end\n"
           "  --version          show the program's version and end\n"
           "\n"
           "Exit status of --run-script: 0 when the script ran to its end; 1 after a Lua error,\n"
           "a script command that could not do its work or a message from the program; 2 when\n"
           "the script file or the Lua library could not be loaded.\n";
}

std::string versionText() {
    return std::string("Kestrova ") + KESTROVA_VERSION + "\n";
}

int runScriptHeadless(const HeadlessRun& run, ScriptWindow& window, StreamNotifier& notifier,
                      std::ostream& out) {
    const std::optional<std::string> script = readScriptFile(run.scriptPath);
    if (!script) {
        notifier.message("Failed to open Kestrova script file", "File error");
        return kExitCannotRun;
    }
    ScriptHost host(run.luaLibraryPath, notifier);
    if (!host.usable()) {
        notifier.message("Failed to load Lua DLL", "DLL Error");
        return kExitCannotRun;
    }
    StreamConsole console(out);
    host.attachWindow(console, window);
    host.verbose = run.verbose;
    host.cKeyDown = run.cKeyDown;
    const int messagesBefore = notifier.count();
    const auto start = std::chrono::steady_clock::now();
    const auto limit = std::chrono::seconds(run.timeoutSeconds);
    if (run.timeoutSeconds > 0)
        host.whileRunning = [&host, start, limit] {
            if (std::chrono::steady_clock::now() - start >= limit)
                host.requestStop("the script ran out of time");
        };
    {
        const StopOnSignals signals(host);
        host.runChunk(*script);
    }
    host.whileRunning = nullptr;
    host.detachWindow();
    const bool failed =
        host.luaErrors() > 0 || host.commandFailures() > 0 || notifier.count() > messagesBefore;
    return failed ? kExitScriptFailed : kExitScriptRan;
}

} // namespace kestrova
