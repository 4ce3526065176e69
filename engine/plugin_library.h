#pragma once

#include <string>

namespace kestrova {

// The program's own plugins: small shared libraries in dll/ beside the program holding the
// adapters whose libraries take long to load (Qt Multimedia, libcurl), so that a start that
// never uses a camera, a microphone or the Internet never loads them.

// The symbol of the plugin dll/<file>, opened the first time it is asked for and kept open to
// the end of the process; null, with why in *error, when it cannot be opened or lacks the
// symbol. Safe from any thread.
void* pluginSymbol(const std::string& file, const char* symbol, std::string* error);

// The folder the plugins are opened from, ending in "/": the dll/ folder beside the program
// (found through /proc/self/exe, never through the environment) unless set.
std::string pluginFolder();
// Tests run from their own folders: they point at the build's program folder, or at one
// without the plugins.
void setPluginFolder(const std::string& folder);

} // namespace kestrova
