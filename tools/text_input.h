// Reading the files a verification looks at: whole files under a size bound, lines with any of
// the line ends the program's files carry, and strict decimal numbers.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// Where a file stopped making sense: the file, the line (0 for the whole file) and what was
// wrong.
struct ReadFailure {
    std::string path;
    int line = 0;
    std::string what;
    // "set.ksv line 5: expected three numbers"
    std::string text() const;
};

// The whole file, or a failure naming it when it can't be read or is larger than maxBytes.
std::optional<std::string> readWholeFile(const std::string& path, size_t maxBytes,
                                         ReadFailure& failure);

// Hands out lines one at a time, without their LF, CR LF or CR CR LF ends, counting from 1.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : text_(text) {}
    bool next(std::string_view& line);
    // The line that next() handed out last.
    int lineNumber() const { return line_; }
    bool atEnd() const { return pos_ >= text_.size(); }

  private:
    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 0;
};

// The pieces of a line between spaces and tabs; at most `limit` + 1 of them are collected, so a
// hostile line costs no more than a valid one.
std::vector<std::string_view> splitWords(std::string_view line, size_t limit);

// Plain decimal digits only: no sign, no spaces, nothing after them.
template <typename T> std::optional<T> parseDecimal(std::string_view text) {
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Text taken from a file, safe to print on a terminal or show in a window: C0 controls, DEL
// and the C1 controls (as UTF-8) are written as escapes ("\x1b", "\r", "\n", "\t", "\xc2\x9b");
// everything else is kept.
std::string escapeControls(std::string_view text);

// The text quoted for a report: at most 40 bytes, unprintable bytes shown as "?".
std::string quoted(std::string_view text);

} // namespace kestrova
