#include "script/library_check.h"

#include "script/lua_api.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace kestrova {

const char* const kLuaEntryPoints[] = {
    "luaL_newstate",   "luaL_openlibs", "lua_getglobal",    "luaL_setfuncs",  "lua_settop",
    "luaL_loadstring", "lua_pcallk",    "lua_pushcclosure", "lua_setglobal",  "lua_tonumberx",
    "lua_type",        "lua_toboolean", "lua_tointegerx",   "lua_pushnumber", "lua_gettop",
    "lua_tolstring",   "lua_pushvalue",
};
const int kLuaEntryPointCount = static_cast<int>(std::size(kLuaEntryPoints));

int luaVersionNumber(const void* versionFunction) {
    using VersionFunction = const lua::Number* (*)(lua_State*);
    const auto version = reinterpret_cast<VersionFunction>(const_cast<void*>(versionFunction));
    const lua::Number* number = version(nullptr);
    return number != nullptr ? static_cast<int>(*number) : 0;
}

namespace {

// The child's whole work; it writes one line "opened hasVersion number missing" and ends.
[[noreturn]] void childCheck(const char* path, int out) {
    char line[256];
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::snprintf(line, sizeof line, "0 0 0 -\n");
    } else {
        void* version = dlsym(library, "lua_version");
        const int number = version != nullptr ? luaVersionNumber(version) : 0;
        const char* missing = "-";
        for (const char* name : kLuaEntryPoints) {
            if (dlsym(library, name) == nullptr) {
                missing = name;
                break;
            }
        }
        std::snprintf(line, sizeof line, "1 %d %d %s\n", version != nullptr ? 1 : 0, number,
                      missing);
    }
    const char* p = line;
    size_t left = std::strlen(line);
    while (left > 0) {
        const ssize_t n = ::write(out, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        p += n;
        left -= static_cast<size_t>(n);
    }
    ::_exit(0); // never the library's exit handlers
}

} // namespace

LibraryCheck checkLuaLibraryInChild(const std::string& path) {
    LibraryCheck check;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        check.childFailed = true;
        return check;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        childCheck(path.c_str(), fds[1]);
    }
    ::close(fds[1]);
    std::string answer;
    if (pid > 0) {
        char buffer[256];
        for (;;) {
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0 || answer.size() > 1024)
                break;
            answer.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        check.childFailed = true;
        return check;
    }
    int opened = 0, hasVersion = 0, number = 0;
    char missing[128] = {};
    if (std::sscanf(answer.c_str(), "%d %d %d %127s", &opened, &hasVersion, &number, missing) !=
        4) {
        check.childFailed = true;
        return check;
    }
    check.opened = opened == 1;
    check.hasVersion = hasVersion == 1;
    check.versionNumber = number;
    if (std::strcmp(missing, "-") != 0)
        check.missing = missing;
    return check;
}

} // namespace kestrova
