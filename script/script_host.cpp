#include "script/script_host.h"

#include "engine/notifier.h"
#include "script/library_check.h"
#include "script/script_commands.h"
#include "script/script_console.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace kestrova {

namespace {

ScriptHost* g_instance = nullptr;

// Console text is staged through a buffer of this many characters, terminator included;
// longer text goes through in several pieces.
constexpr std::size_t kMessageBuffer = 260;
// A running chunk looks out every so many instructions (a few microseconds of work), and lets
// the window in when this long has passed since it last did.
constexpr int kLookInstructions = 1000;
constexpr auto kLookInterval = std::chrono::milliseconds(5);

template <typename F> bool bind(void* library, const char* name, F& out, std::string& missing) {
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) {
        if (missing.empty())
            missing = name;
        return false;
    }
    out = reinterpret_cast<F>(symbol);
    return true;
}

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The last line only: every call that can raise runs protected, so reaching this is a fault of
// ours. Lua aborts the program once it returns; the reason is at least told.
int panicked(lua_State*) {
    static const char text[] = "Lua: unprotected error in a call to the library\n";
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, text, sizeof text - 1);
    return 0;
}

} // namespace

ScriptHost* ScriptHost::instance() {
    return g_instance;
}

ScriptHost::ScriptHost(const std::string& libraryPath, Notifier& notifier) {
    load(libraryPath, notifier);
}

ScriptHost::~ScriptHost() {
    tearDown();
}

void ScriptHost::load(const std::string& libraryPath, Notifier& notifier) {
    versionNumber_ = 0;
    if (g_instance != nullptr) {
        notifier.message("Only one instance of script class allowed", "Progam Error");
        return;
    }
    // An empty name would make dlopen hand back the program itself.
    if (libraryPath.empty()) {
        versionText_ = "DLL Not Found";
        return;
    }
    // A library is looked at in a child first and loaded here only with every entry point: one
    // that fails is never loaded into the program, so neither its constructors nor its exit
    // handlers run here.
    const LibraryCheck check = checkLuaLibraryInChild(libraryPath);
    if (!check.opened) {
        versionText_ = "DLL Not Found";
        return;
    }
    const auto setVersionText = [this](bool hasVersion, int number) {
        versionNumber_ = hasVersion ? number : 0;
        char text[64];
        std::snprintf(text, sizeof text, "%i.%i", versionNumber_ / 100, versionNumber_ % 100);
        versionText_ = hasVersion ? std::string(text) : std::string("Version string not found");
    };
    if (!check.missing.empty()) {
        setVersionText(check.hasVersion, check.versionNumber);
        missingFunction_ = check.missing;
        versionNumber_ = 0; // calling through a missing entry point is not an option
        return;
    }
    library_ = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        versionText_ = "DLL Not Found";
        return;
    }

    void* version = dlsym(library_, "lua_version");
    setVersionText(version != nullptr, version != nullptr ? luaVersionNumber(version) : 0);

    if (!bindAll()) {
        versionNumber_ = 0; // calling through a missing entry point is not an option
        return;
    }
    state_ = api_.newstate();
    if (state_ == nullptr) {
        versionNumber_ = 0;
        return;
    }
    if (api_.atpanic != nullptr)
        api_.atpanic(state_, &panicked);
    g_instance = this;
    // The standard libraries and the commands go in under protection: running out of memory
    // there must not reach the panic handler.
    api_.pushcclosure(state_, &ScriptHost::openState, 0);
    if (api_.pcallk(state_, 0, 0, 0, 0, nullptr) != 0) {
        api_.settop(state_, 0);
        tearDown();
        versionText_ = "DLL Not Found";
    }
}

int ScriptHost::openState(lua_State* state) {
    ScriptHost* host = instance();
    host->api_.openlibs(state);
    host->registerCommands(state);
    return 0;
}

bool ScriptHost::bindAll() {
    std::string& m = missingFunction_;
    bool ok = bind(library_, "luaL_newstate", api_.newstate, m);
    ok = bind(library_, "luaL_openlibs", api_.openlibs, m) && ok;
    ok = bind(library_, "lua_getglobal", api_.getglobal, m) && ok;
    ok = bind(library_, "luaL_setfuncs", api_.setfuncs, m) && ok;
    ok = bind(library_, "lua_settop", api_.settop, m) && ok;
    ok = bind(library_, "luaL_loadstring", api_.loadstring, m) && ok;
    ok = bind(library_, "lua_pcallk", api_.pcallk, m) && ok;
    ok = bind(library_, "lua_pushcclosure", api_.pushcclosure, m) && ok;
    ok = bind(library_, "lua_setglobal", api_.setglobal, m) && ok;
    ok = bind(library_, "lua_tonumberx", api_.tonumberx, m) && ok;
    ok = bind(library_, "lua_type", api_.type, m) && ok;
    ok = bind(library_, "lua_toboolean", api_.toboolean, m) && ok;
    ok = bind(library_, "lua_tointegerx", api_.tointegerx, m) && ok;
    ok = bind(library_, "lua_pushnumber", api_.pushnumber, m) && ok;
    ok = bind(library_, "lua_gettop", api_.gettop, m) && ok;
    ok = bind(library_, "lua_tolstring", api_.tolstring, m) && ok;
    ok = bind(library_, "lua_pushvalue", api_.pushvalue, m) && ok;
    // Not an entry point the host needs: without it there is only Lua's own panic.
    std::string optional;
    bind(library_, "lua_atpanic", api_.atpanic, optional);
    ok = bind(library_, "lua_sethook", api_.sethook, m) && ok;
    ok = bind(library_, "luaL_error", api_.error, m) && ok;
    return ok;
}

void ScriptHost::registerCommands(lua_State* state) {
    for (const ScriptCommand& c : scriptCommands()) {
        api_.pushcclosure(state, c.function, 0);
        api_.setglobal(state, c.name);
    }
}

void ScriptHost::attachWindow(ScriptConsole& console, ScriptWindow& window) {
    console_ = &console;
    window_ = &window;
    if (state_ == nullptr)
        return;
    // A script may have made _G raise on any look-up; the print is then simply not installed.
    const int top = api_.gettop(state_);
    api_.pushcclosure(state_, &ScriptHost::installPrint, 0);
    api_.pcallk(state_, 0, 0, 0, 0, nullptr);
    api_.settop(state_, top);
}

int ScriptHost::installPrint(lua_State* state) {
    static const lua::Reg printEntry[] = {{"print", &ScriptHost::print}, {nullptr, nullptr}};
    const lua::Api& api = instance()->api_;
    api.getglobal(state, "_G");
    api.setfuncs(state, printEntry, 0);
    return 0;
}

int ScriptHost::protectedToString(lua_State* state) {
    // The value is argument 1. Look-ups and the call may raise; the caller's pcall catches it.
    const lua::Api& api = instance()->api_;
    api.getglobal(state, "tostring");
    api.pushvalue(state, 1);
    if (api.pcallk(state, 1, 1, 0, 0, nullptr) != 0)
        return 0; // an error object is no text of the value
    return 1;
}

void ScriptHost::detachWindow() {
    console_ = nullptr;
    window_ = nullptr;
}

int ScriptHost::print(lua_State* state) {
    ScriptHost* host = instance();
    if (host == nullptr)
        return 0;
    try {
        const int count = host->api_.gettop(state);
        for (int i = 1; i <= count; ++i)
            host->consoleWrite(host->valueText(state, i));
    } catch (...) {
        // Nothing may unwind through the interpreter's C frames.
    }
    return 0;
}

void ScriptHost::lookOut(lua_State* state, lua_Debug*) {
    ScriptHost* host = instance();
    if (host == nullptr)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (host->whileRunning && now - host->lastLook_ >= kLookInterval) {
        host->lastLook_ = now;
        try {
            host->whileRunning();
        } catch (...) {
            // Nothing may unwind through the interpreter's C frames.
        }
    }
    // Once stopped, this thread (the script's or a coroutine's) is looked at before every
    // instruction, and each look raises again: a pcall in the script catches the error, but the
    // very next instruction after it raises anew, so the stop unwinds every protected call in
    // turn. Otherwise each look sets the usual spacing again, also for a coroutine that a stopped
    // run left behind.
    if (const char* why = host->stopWhy_.load()) {
        host->api_.sethook(state, &ScriptHost::lookOut, lua::kMaskCount, 1);
        host->api_.error(state, "%s", why);
    }
    host->api_.sethook(state, &ScriptHost::lookOut, lua::kMaskCount, kLookInstructions);
}

std::string ScriptHost::valueText(lua_State* state, int index) {
    const int top = api_.gettop(state);
    if (index < 0)
        index = top + index + 1;
    const int kind = api_.type(state, index);
    std::size_t length = 0;
    if (kind == lua::kTypeString || kind == lua::kTypeNumber) {
        const char* text = api_.tolstring(state, index, &length);
        return text != nullptr ? std::string(text, length) : std::string();
    }
    // Tables, booleans, nil and the rest: ask the script's own tostring, which also honours
    // __tostring. Should that fail, the value shows as nothing. Finding tostring can itself
    // raise (a script may give _G a raising __index), so all of it runs protected.
    std::string result;
    if (instance() != this)
        return result;
    api_.pushcclosure(state, &ScriptHost::protectedToString, 0);
    api_.pushvalue(state, index);
    if (api_.pcallk(state, 1, 1, 0, 0, nullptr) == 0 && api_.type(state, -1) == lua::kTypeString) {
        const char* text = api_.tolstring(state, -1, &length);
        if (text != nullptr)
            result.assign(text, length);
    }
    api_.settop(state, top);
    return result;
}

bool ScriptHost::runChunk(const std::string& text) {
    if (state_ == nullptr)
        return false;
    // Editors on other systems often start a UTF-8 file with a byte-order mark; Lua reads it as
    // an unexpected symbol.
    std::string_view chunk = text;
    if (chunk.starts_with("\xEF\xBB\xBF"))
        chunk.remove_prefix(3);
    stopWhy_ = nullptr;
    lastLook_ = std::chrono::steady_clock::now();
    api_.sethook(state_, &ScriptHost::lookOut, lua::kMaskCount, kLookInstructions);
    const bool ran = api_.loadstring(state_, std::string(chunk).c_str()) == 0 &&
                     api_.pcallk(state_, 0, 0, 0, 0, nullptr) == 0;
    api_.sethook(state_, nullptr, 0, 0);
    if (ran)
        return true;
    const std::string message = valueText(state_, -1);
    api_.settop(state_, -2);
    ++luaErrors_;
    consoleWrite("Lua error: ");
    consoleWrite(message);
    consoleWrite("\n");
    return false;
}

void ScriptHost::consoleWrite(std::string_view utf8) {
    if (console_ == nullptr)
        return;
    constexpr std::size_t room = kMessageBuffer - 1;
    while (utf8.size() > room) {
        // Cut before a character's first byte, so that every piece is whole UTF-8.
        std::size_t cut = room;
        while (cut > 0 && isContinuationByte(utf8[cut]))
            --cut;
        if (cut == 0)
            cut = room;
        console_->append(std::string(utf8.substr(0, cut)));
        utf8.remove_prefix(cut);
    }
    if (!utf8.empty())
        console_->append(std::string(utf8));
}

void ScriptHost::consoleWriteNumber(long long value) {
    consoleWrite(std::to_string(static_cast<unsigned long long>(value) & 0xFFFFu));
}

void ScriptHost::tearDown() {
    // Objects collected while the state closes may call commands: they must find no window.
    if (g_instance == this)
        g_instance = nullptr;
    detachWindow();
    if (library_ != nullptr) {
        using CloseFunction = void (*)(lua_State*);
        CloseFunction close = nullptr;
        std::string ignored;
        if (state_ != nullptr && bind(library_, "lua_close", close, ignored))
            close(state_);
        dlclose(library_);
    }
    library_ = nullptr;
    state_ = nullptr;
    versionNumber_ = 0;
}

namespace {
std::unique_ptr<ScriptHost>& sharedSlot() {
    static std::unique_ptr<ScriptHost> host;
    return host;
}
} // namespace

ScriptHost& sharedScriptHost(const std::string& libraryPath, Notifier& notifier) {
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<ScriptHost>(libraryPath, notifier);
    return *slot;
}

ScriptHost* currentSharedScriptHost() {
    return sharedSlot().get();
}

void discardSharedScriptHost() {
    auto& slot = sharedSlot();
    if (slot) {
        slot->tearDown();
        slot.reset();
    }
}

} // namespace kestrova
