// Runs one program with an argument vector and hands each line it prints to a callback.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::wk {

// Starts `arguments[0]` (a full path, no shell, no path search) with the calling process's
// environment plus the given overrides ("NAME=value" replaces NAME), both its output streams
// joined in one pipe. Lines end at "\n" or "\r" (progress bars redraw with "\r"); trailing blanks
// are cut and empty lines skipped. Returns the exit status, or -1 when the program could not be
// started or did not end normally.
int runProgram(const std::vector<std::string>& arguments,
               const std::vector<std::string>& environmentOverrides,
               const std::function<void(std::string_view line)>& onLine);

} // namespace kestrova::wk
