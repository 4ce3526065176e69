// Checks a set's fingerprint file (the form sha256sum writes) against the files it lists, as
// `sha256sum -c` run in its folder would.
#pragma once

#include "tools/set_verifier.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// One line of a fingerprint file: the digest in lower case and the file's name, unescaped.
struct FingerprintEntry {
    std::string digest;
    std::string name;
    friend bool operator==(const FingerprintEntry&, const FingerprintEntry&) = default;
};

// "<64 hex digits>  <name>" or, binary mode, "<64 hex digits> *<name>"; a line starting with a
// backslash carries a name with "\\", "\n" and "\r" escaped. Nothing for any other line.
std::optional<FingerprintEntry> parseFingerprintLine(std::string_view line);

// What checking one fingerprint file found: its report lines, the worst status, and how many
// files matched their fingerprints.
struct FingerprintCheck {
    std::vector<std::string> lines;
    VerifyStatus status = VerifyStatus::Match;
    int matched = 0;
};

// The SHA-256 of the file at a path in lower-case hex, or nothing with the reason in `failure`.
using DigestOf =
    std::function<std::optional<std::string>(const std::string& path, std::string& failure)>;

// Checks every line of the list: a file that differs is a difference; a file that can't be read,
// a line that is no fingerprint line and a list without any line mean the set is not verified.
// Names are found in the folder of the list's own name unless they are absolute.
FingerprintCheck checkFingerprints(const NamedBytes& list, const DigestOf& digestOf);

// Reads the list and the files it names from disk.
FingerprintCheck checkFingerprintFile(const std::string& path);

// Whether a path given to the verifier names a fingerprint file (it ends in ".sha256").
bool isFingerprintFile(std::string_view path);

} // namespace kestrova
