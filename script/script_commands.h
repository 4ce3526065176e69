#pragma once

#include "script/lua_api.h"

#include <span>

namespace kestrova {

// A global Lua function a script calls to drive the main window.
struct ScriptCommand {
    const char* name;
    lua::CFunction function;
};

// The commands, in the order they are registered: the fourteen from SetSite to WriteFiles, then
// SetFirstBoard and SetBoardRange. They find their host through ScriptHost::instance() and act
// on its attached ScriptWindow.
std::span<const ScriptCommand> scriptCommands();

// The radio-noise web service as scripts name it and as the console shows it.
inline constexpr const char* kRadioNoiseKeyword = "random.org";
inline constexpr const char* kRadioNoiseDisplayName = "RANDOM.ORG";

// The longest GetEntropy wait, ten minutes in milliseconds: larger limits are cut to it (the
// console says so) and negative ones count as no wait, so the wait always ends.
inline constexpr long long kMaxEntropyWait = 600000;
// GetEntropy looks at Make Deals this often while it waits, sleeping in between.
inline constexpr unsigned kEntropyPollMilliseconds = 10;

} // namespace kestrova
