// The fingerprint file of a written set: "<stem>.sha256" beside the set, in the form sha256sum
// writes, so that the fingerprints can be published before play and checked by anyone after
// with `sha256sum -c`.
#pragma once

#include "engine/outcome.h"
#include "writers/output_formats.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// outputBase + ".sha256".
std::string fingerprintFilePath(const std::string& outputBase);

// One line as sha256sum writes it in text mode: the digest, two spaces, the name, "\n". A name
// holding a backslash, a line feed or a carriage return is escaped as sha256sum escapes it ("\\",
// "\n", "\r") and the line then starts with a backslash.
std::string fingerprintLine(std::string_view hexDigest, std::string_view name);

// The files one write produced, in the order they were written: the deal store file first, then
// each writer's files as it finishes (the page before its PDF).
class SetFiles {
  public:
    explicit SetFiles(std::string dealStoreFile);
    // Called after each writer with the report so far: takes the files of the formats that have
    // run since the last call.
    void follow(const WriteReport& report, const OutputPaths& paths);
    const std::vector<std::string>& files() const { return files_; }
    // Whether every format run so far produced its file.
    bool whole() const { return whole_; }

  private:
    std::vector<std::string> files_;
    WriteReport seen_;
    bool whole_ = true;
};

// Writes the fingerprint file over the given files through the safe save; each name is relative
// to the fingerprint file's folder when the file lies in it. Fails naming the file and the reason
// when a listed file can't be read or the fingerprint file can't be saved.
Outcome writeFingerprintFile(const std::string& fingerprintFile,
                             const std::vector<std::string>& files);

// The step after the writers: the fingerprint file of the set when the write is whole (every
// writer succeeded, stylesheets included). A set that is not whole gets none, since it would
// vouch for a set that is not there, and the outcome says so; an earlier fingerprint file is
// left as it is.
Outcome fingerprintSet(const std::string& outputBase, const SetFiles& files,
                       const WriteReport& report);

} // namespace kestrova
