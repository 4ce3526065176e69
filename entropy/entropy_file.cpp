#include "entropy_file.h"

#include "engine/notifier.h"
#include "engine/regular_file.h"
#include "engine/safe_file.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>

namespace kestrova {
namespace {

// Reads decimal numbers the way formatted stream extraction does: any white space separates them
// (so LF, CR LF and CR CR LF files read alike), a number ends at its last digit, and the first
// item that is not a number in the wanted range ends the reading.
class NumberReader {
  public:
    explicit NumberReader(std::string_view text) : text_(text) {}

    std::optional<int64_t> next(int64_t lowest, int64_t highest) {
        while (pos_ < text_.size() && isSpace(text_[pos_]))
            ++pos_;
        bool negative = false;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-'))
            negative = text_[pos_++] == '-';
        const size_t digitsStart = pos_;
        // Large enough to tell any out-of-range value, small enough never to overflow.
        constexpr int64_t kCap = int64_t{1} << 40;
        int64_t magnitude = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            if (magnitude < kCap)
                magnitude = magnitude * 10 + (text_[pos_] - '0');
            ++pos_;
        }
        if (pos_ == digitsStart)
            return std::nullopt;
        const int64_t value = negative ? -magnitude : magnitude;
        if (value < lowest || value > highest)
            return std::nullopt;
        return value;
    }

  private:
    static bool isSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }

    std::string_view text_;
    size_t pos_ = 0;
};

// Blocks of a header n and 3 n words; a header n <= 0 has no words. Only the words actually read
// are kept, so a block cut short by the end of the file yields exactly what it holds.
std::vector<uint8_t> readBlocks(std::string_view text) {
    std::vector<uint8_t> bytes;
    NumberReader reader(text);
    for (;;) {
        const auto header =
            reader.next(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        if (!header)
            return bytes;
        for (int64_t i = 0; i < 3 * *header; ++i) {
            const auto word = reader.next(0, std::numeric_limits<uint32_t>::max());
            if (!word)
                return bytes;
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<uint8_t>(*word >> shift));
        }
    }
}

// The text after the last "/" and before the last "." that follows it.
std::string fileStem(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    const size_t end = dot == std::string::npos || dot < start ? path.size() : dot;
    return path.substr(start, end - start);
}

} // namespace

Outcome saveEntropyFile(const std::string& path, const EntropyPool& pool) {
    Outcome outcome;
    outcome.file = path;
    const auto failed = [&](int error) {
        outcome.fail("Failed to create Kestrova file\n" + path + ": " + reasonText(error),
                     "File error");
        return outcome;
    };
    // The earlier blocks and the new one are written together as a new file, so a save that
    // fails part way leaves the earlier file exactly as it was, never a block cut short.
    std::string text;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::u8path(path), ec)) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return failed(errno != 0 ? errno : EIO);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad())
            return failed(EIO);
        // A file that lost its last line end (cut by an older program, say) must not glue the
        // new header onto its last number.
        if (!text.empty() && text.back() != '\n')
            text += '\n';
    }
    // Only the groups the pool holds: storage past its count is stale (dealt from already, or
    // never filled) and must not be kept as entropy.
    const int groups = pool.count() / kBytesPerBoard;
    if (groups > 0) {
        text += std::to_string(groups) + "\n";
        for (int k = 0; k < groups; ++k)
            text += poolWordsLine(pool.bytes() + k * kBytesPerBoard);
    }
    if (!replaceFile(path, text, FileAccess::Shared))
        return failed(errno);
    return outcome;
}

int EntropyFile::loadEntropyFile(const std::string& path, Notifier& notifier) {
    release();
    // A pipe or device is refused before it is opened: opening a pipe waits for a writer.
    std::ifstream in;
    if (isRegularFile(path))
        in.open(path, std::ios::binary);
    if (!in.is_open() || !in) {
        notifier.message("Failed to open entropy file", "File error");
    } else {
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        data_ = readBlocks(text);
        remaining_ = static_cast<int>(data_.size());
    }
    std::string status = fileStem(path) + "\r\n";
    statusPosition_ = status.size();
    setStatus(status + std::to_string(remaining_ / kBytesPerBoard));
    return remaining_;
}

int EntropyFile::nextByte() {
    if (remaining_ <= 0)
        return -1;
    --remaining_;
    return data_[cursor_++];
}

void EntropyFile::getEntropyStep(EntropyPool& pool) {
    fillFromStream(pool, *this);
    setStatus(status_.substr(0, statusPosition_) + std::to_string(remaining_ / kBytesPerBoard));
}

void EntropyFile::unload() {
    release();
    statusPosition_ = 0;
    setStatus("");
}

void EntropyFile::release() {
    data_.clear();
    data_.shrink_to_fit();
    cursor_ = 0;
    remaining_ = 0;
}

void EntropyFile::setStatus(std::string text) {
    status_ = std::move(text);
    if (observer_)
        observer_(status_);
}

} // namespace kestrova
