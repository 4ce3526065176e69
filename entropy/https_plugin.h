#pragma once

#include "entropy/https_fetch.h"

#include <string>

namespace kestrova {

// What the web plugin (dll/libkestrova_web.so, over libcurl) gives the program: its two
// functions, through one C-style entry so that the program never links libcurl itself.
struct HttpsFunctions {
    HttpsAnswer (*fetch)(const HttpsRequest& request);
    std::string (*hostOf)(const std::string& url);
};

inline constexpr const char* kWebPluginFile = "libkestrova_web.so";
// Its name carries the layout of HttpsFunctions: a change of layout takes a new name.
inline constexpr const char* kWebPluginEntry = "kestrova_https_functions_v1";
using WebPluginEntry = const HttpsFunctions* (*)();

} // namespace kestrova
