#include "entropy/https_fetch.h"

#include "engine/plugin_library.h"
#include "entropy/https_plugin.h"

#include <cstdio>

namespace kestrova {
namespace {

// The web plugin's functions, or null with the reason in *error. Looked up on every request, so
// that a plugin put back while the program runs is found.
const HttpsFunctions* webFunctions(std::string* error) {
    void* entry = pluginSymbol(kWebPluginFile, kWebPluginEntry, error);
    if (!entry)
        return nullptr;
    const HttpsFunctions* functions = reinterpret_cast<WebPluginEntry>(entry)();
    if (!functions || !functions->fetch || !functions->hostOf) {
        *error = std::string(kWebPluginFile) + " gives no functions";
        return nullptr;
    }
    return functions;
}

} // namespace

HttpsAnswer fetchHttps(const HttpsRequest& request) {
    std::string error;
    if (const HttpsFunctions* web = webFunctions(&error))
        return web->fetch(request);
    // The user sees that the link could not be opened; why goes to the terminal.
    std::fprintf(stderr, "kestrova: the web requests cannot be made: %s\n", error.c_str());
    HttpsAnswer answer;
    answer.failure = "the web requests cannot be made: " + error;
    return answer;
}

std::string hostOf(const std::string& url) {
    std::string error;
    if (const HttpsFunctions* web = webFunctions(&error))
        return web->hostOf(url);
    return {};
}

} // namespace kestrova
