// One call of a script command: what every command body works with.
#pragma once

#include "script/lua_api.h"
#include "script/script_host.h"
#include "script/script_window.h"

#include <climits>
#include <exception>
#include <string>

namespace kestrova {

// One command call: its arguments and the ways it may report.
struct Call {
    ScriptHost& host;
    ScriptWindow& window;
    lua_State* state;
    int count; // arguments passed

    const lua::Api& api() const { return host.api(); }

    // Lines written whatever the verbose flag says; they mean the command did not do its work.
    void fail(const std::string& line) const {
        host.noteCommandFailure();
        host.consoleWrite(line);
    }
    bool verbose() const { return host.verbose; }
    void confirm(const std::string& line) const {
        if (host.verbose)
            host.consoleWrite(line);
    }

    std::string text(int index) const { return host.valueText(state, index); }
    // A number argument truncated toward zero; anything not a number gives 0.
    long long truncated(int index) const {
        const double v = api().tonumberx(state, index, nullptr);
        if (!(v == v))
            return 0;
        if (v >= 9.0e18)
            return LLONG_MAX;
        if (v <= -9.0e18)
            return LLONG_MIN;
        return static_cast<long long>(v);
    }
};

using Body = void (*)(Call&);

// Lua calls commands through C frames: nothing may unwind through them.
template <Body body> int entry(lua_State* state) {
    ScriptHost* host = ScriptHost::instance();
    if (host == nullptr || host->window() == nullptr)
        return 0;
    try {
        Call call{*host, *host->window(), state, host->api().gettop(state)};
        body(call);
    } catch (const std::exception& e) {
        host->noteCommandFailure();
        host->consoleWrite(std::string("Error: script command failed: ") + e.what() + "\n");
    } catch (...) {
        host->noteCommandFailure();
        host->consoleWrite("Error: script command failed\n");
    }
    return 0;
}

} // namespace kestrova
