#include "engine/plugin_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

namespace kestrova {
namespace {

struct Plugins {
    std::mutex mutex;
    std::string folder;                // empty: beside the program
    std::map<std::string, void*> open; // by full path; never closed, their objects may live on
};

Plugins& plugins() {
    static Plugins p;
    return p;
}

std::string besideProgram() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return (exe.parent_path() / "dll").string() + "/";
}

} // namespace

std::string pluginFolder() {
    Plugins& p = plugins();
    const std::lock_guard lock(p.mutex);
    return p.folder.empty() ? besideProgram() : p.folder;
}

void setPluginFolder(const std::string& folder) {
    Plugins& p = plugins();
    const std::lock_guard lock(p.mutex);
    p.folder = folder;
}

void* pluginSymbol(const std::string& file, const char* symbol, std::string* error) {
    Plugins& p = plugins();
    const std::lock_guard lock(p.mutex);
    const std::string folder = p.folder.empty() ? besideProgram() : p.folder;
    if (folder.empty()) {
        *error = "the program's folder is unknown";
        return nullptr;
    }
    const std::string path = folder + file;
    void*& handle = p.open[path];
    if (!handle) {
        // A failure is not kept: the next use tries again, and a mended install then works.
        handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            *error = why ? why : "cannot open " + path;
            p.open.erase(path);
            return nullptr;
        }
    }
    ::dlerror();
    void* found = ::dlsym(handle, symbol);
    if (!found) {
        const char* why = ::dlerror();
        *error = why ? why : path + ": no " + symbol;
    }
    return found;
}

} // namespace kestrova
