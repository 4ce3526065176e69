#pragma once

#include <cstddef>
#include <cstdint>

// The interpreter's state stays opaque: the library is loaded at run time and only the entry
// points below are ever used, so no header of the interpreter is needed.
struct lua_State;
struct lua_Debug;

namespace kestrova::lua {

using Number = double;     // lua_Number of a default 5.3 build
using Integer = long long; // lua_Integer of a default 5.3 build
using KContext = std::intptr_t;
using CFunction = int (*)(lua_State*);
using KFunction = int (*)(lua_State*, int, KContext);

struct Reg {
    const char* name;
    CFunction func;
};

// Value kinds as lua_type reports them.
constexpr int kTypeNil = 0;
constexpr int kTypeBoolean = 1;
constexpr int kTypeNumber = 3;
constexpr int kTypeString = 4;

// lua_sethook's mask for a call every so many instructions.
constexpr int kMaskCount = 1 << 3;
using Hook = void (*)(lua_State*, lua_Debug*);

// The entry points the host binds by name, with the library's C signatures.
struct Api {
    lua_State* (*newstate)() = nullptr;                                      // luaL_newstate
    void (*openlibs)(lua_State*) = nullptr;                                  // luaL_openlibs
    int (*getglobal)(lua_State*, const char*) = nullptr;                     // lua_getglobal
    void (*setfuncs)(lua_State*, const Reg*, int) = nullptr;                 // luaL_setfuncs
    void (*settop)(lua_State*, int) = nullptr;                               // lua_settop
    int (*loadstring)(lua_State*, const char*) = nullptr;                    // luaL_loadstring
    int (*pcallk)(lua_State*, int, int, int, KContext, KFunction) = nullptr; // lua_pcallk
    void (*pushcclosure)(lua_State*, CFunction, int) = nullptr;              // lua_pushcclosure
    void (*setglobal)(lua_State*, const char*) = nullptr;                    // lua_setglobal
    Number (*tonumberx)(lua_State*, int, int*) = nullptr;                    // lua_tonumberx
    int (*type)(lua_State*, int) = nullptr;                                  // lua_type
    int (*toboolean)(lua_State*, int) = nullptr;                             // lua_toboolean
    Integer (*tointegerx)(lua_State*, int, int*) = nullptr;                  // lua_tointegerx
    void (*pushnumber)(lua_State*, Number) = nullptr;                        // lua_pushnumber
    int (*gettop)(lua_State*) = nullptr;                                     // lua_gettop
    const char* (*tolstring)(lua_State*, int, std::size_t*) = nullptr;       // lua_tolstring
    // Copies a value to the top, so that Lua's own tostring can be called on any argument.
    void (*pushvalue)(lua_State*, int) = nullptr; // lua_pushvalue
    // The handler of an error outside any protected call; optional.
    CFunction (*atpanic)(lua_State*, CFunction) = nullptr; // lua_atpanic
    // A running chunk looks out every so many instructions: the window paints, Stop is heard.
    void (*sethook)(lua_State*, Hook, int, int) = nullptr; // lua_sethook
    int (*error)(lua_State*, const char*, ...) = nullptr;  // luaL_error
};

} // namespace kestrova::lua
