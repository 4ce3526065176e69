#include "script/headless_run.h"

#include "script/script_console.h"
#include "script/script_file.h"
#include "script/script_host.h"

#include "kestrova_version.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <ostream>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string_view>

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

// The toolkit's options that take a value in the next argument, and those that stand alone.
// Qt reads them with one dash or two.
constexpr std::string_view kToolkitValueOptions[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "style",  "stylesheet",
    "display",     "geometry",           "title",         "name",   "visual"};
constexpr std::string_view kToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The option's name without its dashes. The toolkit takes a value from the next argument
// only, so "-platform=x" is no option of its.
std::string_view optionName(std::string_view a) {
    a.remove_prefix(a.starts_with("--") ? 2 : 1);
    return a;
}

bool opensInWindow(std::string_view file) {
    const auto dot = file.rfind('.');
    if (dot == std::string_view::npos || file.find('/', dot) != std::string_view::npos)
        return false;
    std::string ext(file.substr(dot + 1));
    for (char& ch : ext)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return ext == "ksv" || ext == "pbn" || ext == "kss" || ext == "ksve";
}

// What stops a script file from being read, in the system's words.
std::string whyUnreadable(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return std::strerror(EISDIR);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::strerror(errno);
    std::fclose(f);
    return std::strerror(EIO);
}

CommandLine invalid(std::string error) {
    CommandLine line;
    line.action = CommandLineAction::Invalid;
    line.error = std::move(error);
    return line;
}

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
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (optionsEnded || a.size() < 2 || a.front() != '-') {
            positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
        } else if (a == "--help" || a == "-h") {
            line.action = CommandLineAction::ShowHelp;
            return line;
        } else if (a == "--version") {
            line.action = CommandLineAction::ShowVersion;
            return line;
        } else if (a == "--verbose") {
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
                if (i + 1 >= arguments.size())
                    return invalid("--run-script needs the name of a script file");
                path = arguments[++i];
            } else {
                path = a.substr(std::string("--run-script=").size());
            }
            if (path.empty())
                return invalid("--run-script needs the name of a script file");
            line.action = CommandLineAction::RunScript;
            line.scriptPath = path;
        } else if (const std::string_view name = optionName(a);
                   std::find(std::begin(kToolkitValueOptions), std::end(kToolkitValueOptions),
                             name) != std::end(kToolkitValueOptions)) {
            if (i + 1 >= arguments.size())
                return invalid("option '" + a + "' needs a value");
            ++i;
            line.platformGiven = line.platformGiven || name == "platform";
        } else if (std::find(std::begin(kToolkitFlags), std::end(kToolkitFlags), name) ==
                   std::end(kToolkitFlags)) {
            return invalid("unrecognized option '" + a + "'");
        }
    }
    if (line.verbose && line.action != CommandLineAction::RunScript) {
        line.action = CommandLineAction::Invalid;
        line.error = "--verbose goes with --run-script";
        return line;
    }
    for (const std::string& p : positional) {
        if (line.action == CommandLineAction::RunScript || !opensInWindow(p))
            return invalid("unexpected argument '" + p + "'");
        line.files.push_back(p);
    }
    if (line.timeoutSeconds > 0 && line.action != CommandLineAction::RunScript) {
        line.action = CommandLineAction::Invalid;
        line.error = "--timeout goes with --run-script";
    }
    return line;
}

std::string helpText() {
    return "Usage: kestrova [FILE...]\n"
           "   or: kestrova --run-script FILE [--verbose] [--timeout SECONDS]\n"
           "Deals the boards of a bridge event at random from entropy and writes them as PBN,\n"
           "DLM, DUP, CSV, HTML and PDF files. Without options it opens its window; a FILE\n"
           "given is opened there: a deal store (.ksv) or PBN file (.pbn) is imported with all\n"
           "its boards, a script (.kss) is loaded into the Scripting window and an entropy\n"
           "file (.ksve) is picked as the entropy source.\n"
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
           "the script file or the Lua library could not be loaded. An unknown option or\n"
           "argument gives 2; the window without a display to open on gives 1.\n";
}

std::string versionText() {
    // The About box's version line, so that a report quoting either names the same build.
    return std::string(kProgramTitle) + "\n";
}

int runScriptHeadless(const HeadlessRun& run, ScriptWindow& window, StreamNotifier& notifier,
                      std::ostream& out) {
    const std::optional<std::string> script = readScriptFile(run.scriptPath);
    if (!script) {
        notifier.message("Failed to open Kestrova script file '" + run.scriptPath +
                             "': " + whyUnreadable(run.scriptPath),
                         "File error");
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
