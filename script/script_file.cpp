#include "script/script_file.h"

#include "engine/regular_file.h"
#include "engine/safe_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kestrova {

std::string normaliseLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            const bool crLf = i + 1 < text.size() && text[i + 1] == '\n';
            const bool crCrLf = i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n';
            if (crLf || crCrLf)
                continue; // the LF that follows stands for the whole line end
        }
        out += text[i];
    }
    return out;
}

std::optional<std::string> readScriptFile(const std::string& path) {
    if (!isRegularFile(path)) // a pipe's open would wait for a writer
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return std::nullopt;
    return normaliseLineEnds(text);
}

bool writeScriptFile(const std::string& path, const std::string& text) {
    return replaceFile(path, text, FileAccess::Private);
}

} // namespace kestrova
