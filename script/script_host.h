#pragma once

#include "script/lua_api.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kestrova {

class Notifier;
class ScriptConsole;
class ScriptWindow;

// Owns the run-time loaded Lua library and the one interpreter state of the program. The state
// and its globals live as long as the host, across any number of Scripting windows.
class ScriptHost {
  public:
    // Loads the library at libraryPath and prepares the state. Never throws: the outcome is
    // versionNumber() (0 = unusable) and versionText().
    ScriptHost(const std::string& libraryPath, Notifier& notifier);
    ~ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    // major * 100 + minor (503 for 5.3); 0 when the host cannot run scripts.
    int versionNumber() const { return versionNumber_; }
    // "5.3", "DLL Not Found" or "Version string not found".
    const std::string& versionText() const { return versionText_; }
    bool usable() const { return versionNumber_ > 0; }
    // The entry point the library lacks, when that made the host unusable; else empty.
    const std::string& missingFunction() const { return missingFunction_; }

    // Called each time a Scripting window opens: where output goes, what commands act on, and
    // the program's print installed into the globals again.
    void attachWindow(ScriptConsole& console, ScriptWindow& window);
    // Called when that window goes: nothing may write to it afterwards.
    void detachWindow();
    // Compiles and runs one chunk; errors go to the console. True when it ran to its end.
    bool runChunk(const std::string& text);
    // Appends UTF-8 text to the console (in pieces when it is long; never cut).
    void consoleWrite(std::string_view utf8);
    // Appends a number as unsigned decimal of its low 16 bits.
    void consoleWriteNumber(long long value);
    // Closes the state and releases the library; the owner then discards the host.
    void tearDown();

    // While a chunk runs, every few milliseconds: the window lets its event loop in here.
    std::function<void()> whileRunning;
    // Asks the running chunk to end at its next look, with a Lua error whose text is why
    // (static text). Safe to call from a signal handler; the next runChunk forgets it.
    void requestStop(const char* why) { stopWhy_.store(why); }

    // When set, script commands report success as well as errors.
    bool verbose = false;

    // Seams the commands read: a 64-bit millisecond tick, a pause of some milliseconds and the C
    // key's state now.
    std::function<std::uint64_t()> tickMilliseconds;
    std::function<void(unsigned)> sleepMilliseconds;
    bool (*cKeyDown)() = nullptr;

    // Run outcome, for callers that must know whether a script did its work.
    int luaErrors() const { return luaErrors_; }
    int commandFailures() const { return commandFailures_; }
    void noteCommandFailure() { ++commandFailures_; }

    // For the command functions, which Lua calls with nothing but the state.
    static ScriptHost* instance();
    const lua::Api& api() const { return api_; }
    ScriptWindow* window() const { return window_; }
    ScriptConsole* console() const { return console_; }
    // The text of a value as Lua's tostring gives it (strings and numbers as they are).
    std::string valueText(lua_State* state, int index);

  private:
    void load(const std::string& libraryPath, Notifier& notifier);
    bool bindAll();
    void registerCommands(lua_State* state);
    static int print(lua_State* state);
    // Protected C functions: each runs inside lua_pcallk, so whatever it raises is caught.
    static int openState(lua_State* state);
    static int installPrint(lua_State* state);
    static int protectedToString(lua_State* state);
    static void lookOut(lua_State* state, lua_Debug* debug);

    void* library_ = nullptr;
    std::string versionText_;
    int versionNumber_ = 0;
    lua_State* state_ = nullptr;
    lua::Api api_;
    std::string missingFunction_;
    ScriptConsole* console_ = nullptr;
    ScriptWindow* window_ = nullptr;
    int luaErrors_ = 0;
    int commandFailures_ = 0;
    std::atomic<const char*> stopWhy_{nullptr};
    std::chrono::steady_clock::time_point lastLook_;
};

// The host that the Scripting window and the About Lua box share: made on first use, kept
// until discarded (which an unusable host is, so the next use loads the library afresh).
ScriptHost& sharedScriptHost(const std::string& libraryPath, Notifier& notifier);
ScriptHost* currentSharedScriptHost();
void discardSharedScriptHost();

} // namespace kestrova
