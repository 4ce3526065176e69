#include "writers/set_fingerprints.h"

#include "engine/safe_file.h"
#include "engine/sha256.h"

#include <cerrno>
#include <filesystem>
#include <optional>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileError = "File error";

// The name sha256sum -c finds the file by when run in the fingerprint file's folder.
std::string nameInFolder(const std::string& file, const fs::path& folder) {
    const fs::path path(file);
    if (path.has_filename() && path.parent_path() == folder)
        return path.filename().string();
    return file;
}

} // namespace

std::string fingerprintFilePath(const std::string& outputBase) {
    return outputBase + ".sha256";
}

std::string fingerprintLine(std::string_view hexDigest, std::string_view name) {
    std::string escaped;
    bool escapes = false;
    for (char c : name) {
        if (c == '\\' || c == '\n' || c == '\r') {
            escapes = true;
            escaped += '\\';
            escaped += c == '\\' ? '\\' : (c == '\n' ? 'n' : 'r');
        } else {
            escaped += c;
        }
    }
    std::string line;
    if (escapes)
        line += '\\';
    line.append(hexDigest);
    line.append("  ");
    line.append(escaped);
    line += '\n';
    return line;
}

SetFiles::SetFiles(std::string dealStoreFile) {
    if (!dealStoreFile.empty())
        files_.push_back(std::move(dealStoreFile));
}

void SetFiles::follow(const WriteReport& report, const OutputPaths& paths) {
    // The window's order puts the page before its PDF; only those two finish in one step.
    for (const OutputFormat& format : outputFormats()) {
        const WriteOutcome now = report[format.id];
        if (seen_[format.id] != WriteOutcome::NotRun || now == WriteOutcome::NotRun)
            continue;
        if (now == WriteOutcome::Written && !paths[format.id].empty())
            files_.push_back(paths[format.id]);
        else
            whole_ = false;
    }
    seen_ = report;
}

Outcome writeFingerprintFile(const std::string& fingerprintFile,
                             const std::vector<std::string>& files) {
    Outcome outcome;
    outcome.file = fingerprintFile;
    const fs::path folder = fs::path(fingerprintFile).parent_path();
    std::string content;
    for (const std::string& file : files) {
        int error = 0;
        const auto digest = sha256HexOfFile(file, error);
        if (!digest) {
            outcome.fail("Failed to create fingerprint file\n" + fingerprintFile + ": " + file +
                             ": " + (error ? reasonText(error) : "not a regular file"),
                         kFileError);
            return outcome;
        }
        content += fingerprintLine(*digest, nameInFolder(file, folder));
    }
    if (!replaceFile(fingerprintFile, content, FileAccess::Shared))
        outcome.fail("Failed to create fingerprint file\n" + fingerprintFile + ": " +
                         reasonText(errno),
                     kFileError);
    return outcome;
}

Outcome fingerprintSet(const std::string& outputBase, const SetFiles& files,
                       const WriteReport& report) {
    const std::string path = fingerprintFilePath(outputBase);
    if (report.failed || !files.whole()) {
        Outcome outcome;
        outcome.file = path;
        outcome.fail("Fingerprint file not written: not every file of the set was written\n" + path,
                     kFileError);
        return outcome;
    }
    return writeFingerprintFile(path, files.files());
}

} // namespace kestrova
