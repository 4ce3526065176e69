#include "tools/set_file.h"

#include "engine/deal_set.h"

namespace kestrova {
namespace {

class SetParser {
  public:
    SetParser(std::string_view text, const std::string& path, ReadFailure& failure)
        : lines_(text), failure_(failure) {
        failure_ = ReadFailure{path, 0, {}};
    }

    std::optional<SetFile> parse() {
        SetFile set;
        std::string_view line;
        if (!lines_.next(line))
            return fail(1, "the file is empty");
        const auto words = splitWords(line, 1);
        const auto n = words.size() == 1 ? parseDecimal<int>(words[0]) : std::nullopt;
        if (!n || *n < 1 || *n > kMaxBoards)
            return fail(lines_.lineNumber(),
                        "expected the number of boards (1 to 99), found " + quoted(line));
        for (int k = 0; k < *n; ++k) {
            if (!lines_.next(line))
                return fail(lines_.lineNumber() + 1, "the file ends before board " +
                                                         std::to_string(k + 1) + " of " +
                                                         std::to_string(*n));
            const auto parts = splitWords(line, 3);
            std::optional<uint64_t> e, s, w;
            if (parts.size() == 3) {
                e = parseDecimal<uint64_t>(parts[0]);
                s = parseDecimal<uint64_t>(parts[1]);
                w = parseDecimal<uint64_t>(parts[2]);
            }
            if (!e || !s || !w)
                return fail(lines_.lineNumber(), "expected the three parts of board " +
                                                     std::to_string(k + 1) + ", found " +
                                                     quoted(line));
            const DealIndex index{*e, *s, *w};
            if (!isValidIndex(index))
                return fail(lines_.lineNumber(),
                            "board " + std::to_string(k + 1) + " has a part outside its range");
            set.boards.push_back(index);
        }
        while (lines_.next(line)) {
            // Blank lines between records carry nothing; the program writes none.
            if (splitWords(line, 0).empty())
                continue;
            if (!readRecord(line, set))
                return std::nullopt;
        }
        return set;
    }

  private:
    std::nullopt_t fail(int line, std::string what) {
        failure_.line = line;
        failure_.what = std::move(what);
        return std::nullopt;
    }

    static std::optional<std::array<uint32_t, 3>> wordsOf(std::string_view line) {
        const auto parts = splitWords(line, 3);
        if (parts.size() != 3)
            return std::nullopt;
        std::array<uint32_t, 3> words{};
        for (int i = 0; i < 3; ++i) {
            const auto w = parseDecimal<uint32_t>(parts[static_cast<size_t>(i)]);
            if (!w)
                return std::nullopt;
            words[static_cast<size_t>(i)] = *w;
        }
        return words;
    }

    bool readRecord(std::string_view countLine, SetFile& set) {
        const int recordLine = lines_.lineNumber();
        const auto words = splitWords(countLine, 1);
        const auto n = words.size() == 1 ? parseDecimal<int>(words[0]) : std::nullopt;
        if (!n || *n > kMaxBoards) {
            fail(recordLine,
                 "expected the board count of a log record (0 to 99), found " + quoted(countLine));
            return false;
        }
        std::string_view line;
        if (!lines_.next(line)) {
            fail(recordLine + 1,
                 "the file ends inside the log record of line " + std::to_string(recordLine));
            return false;
        }
        auto first = *n > 0 ? wordsOf(line) : std::nullopt;
        if (!first) {
            set.records.push_back(ImportRecord{recordLine, *n, std::string(line)});
            return true;
        }
        DealingRecord dealing{recordLine, *n, {}, 0};
        dealing.words.assign(first->begin(), first->end());
        for (int k = 1; k < *n; ++k) {
            if (!lines_.next(line)) {
                fail(lines_.lineNumber() + 1,
                     "the dealing record of line " + std::to_string(recordLine) +
                         " ends before its board " + std::to_string(k + 1));
                return false;
            }
            const auto more = wordsOf(line);
            if (!more) {
                fail(lines_.lineNumber(), "expected three entropy words, found " + quoted(line));
                return false;
            }
            dealing.words.insert(dealing.words.end(), more->begin(), more->end());
        }
        if (!lines_.next(line)) {
            fail(lines_.lineNumber() + 1, "the dealing record of line " +
                                              std::to_string(recordLine) +
                                              " ends before its generator state");
            return false;
        }
        const auto stateWords = splitWords(line, 1);
        const auto state =
            stateWords.size() == 1 ? parseDecimal<uint64_t>(stateWords[0]) : std::nullopt;
        if (!state) {
            fail(lines_.lineNumber(), "expected the generator state, found " + quoted(line));
            return false;
        }
        dealing.state = *state;
        set.records.push_back(std::move(dealing));
        return true;
    }

    LineReader lines_;
    ReadFailure& failure_;
};

} // namespace

std::optional<SetFile> parseSetFile(std::string_view text, const std::string& path,
                                    ReadFailure& failure) {
    return SetParser(text, path, failure).parse();
}

} // namespace kestrova
