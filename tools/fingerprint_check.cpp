#include "tools/fingerprint_check.h"

#include "engine/outcome.h"
#include "engine/sha256.h"
#include "tools/text_input.h"

#include <algorithm>
#include <filesystem>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// A fingerprint file lists a handful of files; anything far larger is not one.
constexpr size_t kMaxFingerprintFileBytes = 1 << 20;
constexpr size_t kDigestDigits = 64;

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::optional<std::string> unescaped(std::string_view name) {
    std::string text;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '\\') {
            text += name[i];
            continue;
        }
        if (++i == name.size())
            return std::nullopt;
        switch (name[i]) {
        case '\\':
            text += '\\';
            break;
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return text;
}

std::optional<std::string> sha256OfFile(const std::string& path, std::string& failure) {
    int error = 0;
    auto digest = sha256HexOfFile(path, error);
    if (!digest)
        failure = error ? reasonText(error) : "not a regular file";
    return digest;
}

} // namespace

std::optional<FingerprintEntry> parseFingerprintLine(std::string_view line) {
    const bool escaped = !line.empty() && line.front() == '\\';
    if (escaped)
        line.remove_prefix(1);
    // The digest, a space, the mode (space for text, "*" for binary), and a name of one byte at
    // least.
    if (line.size() < kDigestDigits + 3 || line[kDigestDigits] != ' ' ||
        (line[kDigestDigits + 1] != ' ' && line[kDigestDigits + 1] != '*'))
        return std::nullopt;
    FingerprintEntry entry;
    for (size_t i = 0; i < kDigestDigits; ++i) {
        const char c = line[i];
        if (!isHexDigit(c))
            return std::nullopt;
        entry.digest += (c >= 'A' && c <= 'F') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const std::string_view name = line.substr(kDigestDigits + 2);
    if (escaped) {
        auto plain = unescaped(name);
        if (!plain)
            return std::nullopt;
        entry.name = std::move(*plain);
    } else {
        entry.name = std::string(name);
    }
    return entry;
}

FingerprintCheck checkFingerprints(const NamedBytes& list, const DigestOf& digestOf) {
    FingerprintCheck check;
    const auto worst = [&](VerifyStatus status) { check.status = std::max(check.status, status); };
    check.lines.push_back("Fingerprints: " + list.name);
    const fs::path folder = fs::path(list.name).parent_path();
    LineReader reader(list.bytes);
    std::string_view line;
    int entries = 0;
    while (reader.next(line)) {
        const auto entry = parseFingerprintLine(line);
        if (!entry) {
            check.lines.push_back(list.name + " line " + std::to_string(reader.lineNumber()) +
                                  ": not a fingerprint line (64 hexadecimal digits, two spaces, "
                                  "a file name): " +
                                  quoted(line));
            worst(VerifyStatus::Unreadable);
            continue;
        }
        ++entries;
        const fs::path name(entry->name);
        const std::string path = name.is_absolute() ? entry->name : (folder / name).string();
        std::string failure;
        const auto digest = digestOf(path, failure);
        if (!digest) {
            check.lines.push_back(entry->name + ": can't be read: " + failure);
            worst(VerifyStatus::Unreadable);
        } else if (*digest != entry->digest) {
            check.lines.push_back(entry->name + ": FINGERPRINT DIFFERS: the file's is " + *digest);
            worst(VerifyStatus::Difference);
        } else {
            check.lines.push_back(entry->name + ": ok");
            ++check.matched;
        }
    }
    if (entries == 0 && check.status == VerifyStatus::Match) {
        check.lines.push_back(list.name + ": holds no fingerprints");
        worst(VerifyStatus::Unreadable);
    }
    return check;
}

FingerprintCheck checkFingerprintFile(const std::string& path) {
    ReadFailure failure;
    const auto bytes = readWholeFile(path, kMaxFingerprintFileBytes, failure);
    if (!bytes) {
        FingerprintCheck check;
        check.lines = {"Fingerprints: " + path, failure.text()};
        check.status = VerifyStatus::Unreadable;
        return check;
    }
    return checkFingerprints({path, *bytes}, sha256OfFile);
}

bool isFingerprintFile(std::string_view path) {
    constexpr std::string_view extension = ".sha256";
    return path.size() > extension.size() && path.ends_with(extension);
}

} // namespace kestrova
