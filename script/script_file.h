#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// Script files (".kss") are UTF-8 text with "\n" line ends.

// Turns LF, CR LF and CR CR LF (what older saves hold) each into one "\n".
std::string normaliseLineEnds(std::string_view text);

// The whole file with its line ends normalised; nothing when it cannot be opened or read.
std::optional<std::string> readScriptFile(const std::string& path);

// Replaces the file with the text; an earlier file stays whole when this fails.
bool writeScriptFile(const std::string& path, const std::string& text);

} // namespace kestrova
