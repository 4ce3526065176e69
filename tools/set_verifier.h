// Checks a set anyone holds: replays the dealing records of a deal store file through the deal
// maker, compares the boards they give with the boards the file holds, and checks board files
// written from the set against it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// Worst first: a file that can't be read outranks a difference.
enum class VerifyStatus { Match = 0, Difference = 1, Unreadable = 2 };

struct VerifyOptions {
    int firstBoard = 1; // the number of the set's first board in the board files
    int fromBoard = 0;  // the range the board files cover; 0 for the whole set
    int toBoard = 0;
};

struct VerifyReport {
    std::vector<std::string> lines;
    VerifyStatus status = VerifyStatus::Match;
    // The lines, each ended by "\n".
    std::string text() const;
    int exitCode() const { return static_cast<int>(status); }
};

// A file's name as the report shows it, and its bytes.
struct NamedBytes {
    std::string name;
    std::string bytes;
};

// Everything from bytes already read: the set, then each board file (format by its name's
// extension).
VerifyReport verifyContents(const NamedBytes& set, const std::vector<NamedBytes>& boardFiles,
                            const VerifyOptions& options = {});

// Reads the files, then as verifyContents; a file that can't be read is reported by name.
VerifyReport verifySet(const std::string& setPath, const std::vector<std::string>& boardFiles,
                       const VerifyOptions& options = {});

// The board files and the fingerprint file written beside a deal store file under its own name
// (the path less its extension, then .pbn, .dlm, .dup, .csv, .lin, .sha256) that exist, in that
// order. Files numbered 01 to 99 by a later write are not guessed at.
std::vector<std::string> setFilesBeside(const std::string& setPath);

// The lowest board number the board files that can be read print (for DLM and DUP, the first of
// the range their header states); nothing when none can be read or none holds a board. Board files
// say their numbers, so a set written with another first board is verified without being told it.
std::optional<int> firstBoardInFiles(const std::vector<std::string>& boardFiles);

} // namespace kestrova
