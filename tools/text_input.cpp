#include "tools/text_input.h"

#include "engine/regular_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace kestrova {

std::string ReadFailure::text() const {
    if (line > 0)
        return path + " line " + std::to_string(line) + ": " + what;
    return path + ": " + what;
}

std::optional<std::string> readWholeFile(const std::string& path, size_t maxBytes,
                                         ReadFailure& failure) {
    failure = ReadFailure{path, 0, {}};
    // A pipe is refused before the open, which would wait for a writer; a device or folder too.
    if (!isRegularFile(path)) {
        std::error_code ec;
        failure.what =
            std::filesystem::exists(path, ec) ? "is not a regular file" : "cannot be opened";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        failure.what = "cannot be opened";
        return std::nullopt;
    }
    std::string bytes;
    char chunk[65536];
    // Read in pieces so that a device or a huge file is refused without holding it.
    while (in) {
        in.read(chunk, sizeof chunk);
        const auto got = static_cast<size_t>(in.gcount());
        if (bytes.size() + got > maxBytes) {
            failure.what = "is larger than " + std::to_string(maxBytes) +
                           " bytes, more than any such file the program writes";
            return std::nullopt;
        }
        bytes.append(chunk, got);
    }
    if (in.bad()) {
        failure.what = "cannot be read";
        return std::nullopt;
    }
    return bytes;
}

bool LineReader::next(std::string_view& line) {
    if (pos_ >= text_.size())
        return false;
    const size_t end = text_.find('\n', pos_);
    const size_t stop = end == std::string_view::npos ? text_.size() : end;
    line = text_.substr(pos_, stop - pos_);
    while (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
    ++line_;
    return true;
}

std::vector<std::string_view> splitWords(std::string_view line, size_t limit) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size() && words.size() <= limit) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string escapeControls(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    const auto hex = [&shown](unsigned char c) {
        shown += "\\x";
        shown += kDigits[c >> 4];
        shown += kDigits[c & 0xF];
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else if (c == '\t')
            shown += "\\t";
        else if (c < 0x20 || c == 0x7F)
            hex(c);
        else if (c == 0xC2 && i + 1 < text.size() &&
                 static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                 static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080 to U+009F: a terminal may read U+009B as the start of a control sequence.
            hex(c);
            hex(static_cast<unsigned char>(text[++i]));
        } else
            shown += static_cast<char>(c);
    }
    return shown;
}

std::string quoted(std::string_view text) {
    std::string shown = "\"";
    for (size_t i = 0; i < text.size() && i < 40; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        shown += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    if (text.size() > 40)
        shown += "...";
    return shown + "\"";
}

} // namespace kestrova
