// Looks at a Lua library in a child process before the program loads it: loading runs the
// library's constructors, and a library that then fails its check (the solver library chosen by
// mistake, say) could still crash the program in its exit handlers. Only a library that has
// every entry point is loaded into the program itself.
#pragma once

#include <string>

namespace kestrova {

struct LibraryCheck {
    bool opened = false;      // the library could be loaded at all
    bool hasVersion = false;  // it has lua_version
    int versionNumber = 0;    // what lua_version reported, major * 100 + minor
    std::string missing;      // the first entry point it lacks; empty when it has them all
    bool childFailed = false; // the child ended by a signal or said nothing
};

// The entry points the host binds, in the order it binds them.
extern const char* const kLuaEntryPoints[];
extern const int kLuaEntryPointCount;

// Loads the library in a child process, looks up lua_version and every entry point there, and
// reports what it found. The child ends with _exit, so no exit handler of the library runs.
LibraryCheck checkLuaLibraryInChild(const std::string& path);

// The version number lua_version reports through its pointer, as the host reads it.
int luaVersionNumber(const void* versionFunction);

} // namespace kestrova
