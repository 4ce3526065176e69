#include "tools/set_verifier.h"

#include "engine/deal_maker.h"
#include "engine/deal_set.h"
#include "engine/notifier.h"
#include "engine/sha256.h"
#include "tools/board_file.h"
#include "tools/board_file_check.h"
#include "tools/fingerprint_check.h"
#include "tools/set_file.h"
#include "tools/text_input.h"

#include <algorithm>
#include <filesystem>
#include <variant>

namespace kestrova {
namespace {

class SilentNotifier : public Notifier {
  public:
    void message(const std::string&, const std::string&) override {}
};

std::string boardsText(int from, int to) {
    if (to < from)
        return "no boards";
    return from == to ? "board " + std::to_string(from)
                      : "boards " + std::to_string(from) + " to " + std::to_string(to);
}

std::string countOf(int n, const char* thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string partsText(const DealIndex& i) {
    return std::to_string(i.east) + " " + std::to_string(i.south) + " " + std::to_string(i.west);
}

// With state 0 the generator gives 0 forever: whitening changes nothing and a word triple that
// is no deal number would be redrawn without end. Such a record can be checked without the
// deal maker: it ends only when every triple, drawn as the maker draws them, is a deal number.
bool zeroStateEnds(std::vector<uint32_t> words) {
    size_t live = words.size();
    while (live >= 3) {
        uint32_t drawn[3];
        for (auto& w : drawn) {
            w = words[0]; // next mod c is always 0
            words[0] = words[live - 1];
            --live;
        }
        const DealNumber n = (DealNumber(drawn[1]) << 64) | (DealNumber(drawn[0]) << 32) | drawn[2];
        if (!indexOfDealNumber(n))
            return false;
    }
    return true;
}

// A board file as given: its bytes, or why they could not be read.
struct FileInput {
    NamedBytes file;
    std::string failure;
};

class Verification {
  public:
    Verification(const VerifyOptions& options) : options_(options) {}

    VerifyReport run(const NamedBytes& set, const std::vector<FileInput>& boardFiles,
                     const std::vector<FingerprintCheck>& fingerprints = {}) {
        check(set, boardFiles);
        addFingerprints(fingerprints);
        return finish();
    }

    // The fingerprint files stand on their own: they are checked whatever the set showed.
    void addFingerprints(const std::vector<FingerprintCheck>& fingerprints) {
        for (const FingerprintCheck& f : fingerprints) {
            for (const std::string& text : f.lines)
                line(text);
            worst(f.status);
            fingerprintsMatched_ += f.matched;
            ++fingerprintFiles_;
        }
    }

    void check(const NamedBytes& set, const std::vector<FileInput>& boardFiles) {
        line("Set: " + set.name);
        line("SHA256 (" + set.name + ") = " + sha256Hex(set.bytes));
        ReadFailure failure;
        const auto parsed = parseSetFile(set.bytes, set.name, failure);
        if (!parsed) {
            unreadable(failure.text());
            if (!boardFiles.empty())
                line("Board files not checked: the set could not be read.");
            return;
        }
        const int boards = static_cast<int>(parsed->boards.size());
        for (const auto& index : parsed->boards)
            deals_.push_back(decodeDeal(index));
        replay(*parsed);
        if (boardFiles.empty())
            return;
        BoardRange range;
        if (!rangeOf(boards, range))
            return;
        for (const auto& file : boardFiles) {
            if (file.failure.empty())
                checkFile(file.file, range);
            else
                unreadable(file.failure);
        }
    }

    void unreadable(const std::string& text) {
        line(text);
        worst(VerifyStatus::Unreadable);
    }
    // Paths and texts in a line may come from the files themselves: a terminal or the dialog
    // must not take their control bytes as commands (a false "ok", a hidden verdict).
    void line(const std::string& text) { report_.lines.push_back(escapeControls(text)); }
    VerifyReport finish() {
        if (report_.status == VerifyStatus::Match)
            line("Verdict: everything matches (" + countOf(replayed_, "board") +
                 " replayed from their dealing records, " + std::to_string(imported_) +
                 " imported, " + countOf(filesChecked_, "board file") + " checked" +
                 (fingerprintFiles_ > 0
                      ? ", " + countOf(fingerprintsMatched_, "fingerprint") + " matched"
                      : std::string()) +
                 ").");
        else if (report_.status == VerifyStatus::Difference)
            line("Verdict: DIFFERENCES FOUND.");
        else
            line("Verdict: NOT VERIFIED: a file could not be read.");
        return std::move(report_);
    }

  private:
    void worst(VerifyStatus status) { report_.status = std::max(report_.status, status); }
    int number(int slot) const { return options_.firstBoard + slot; }

    void replay(const SetFile& set) {
        const int held = static_cast<int>(set.boards.size());
        int slot = 0;
        int recordNumber = 0;
        for (const auto& record : set.records) {
            ++recordNumber;
            if (const auto* import = std::get_if<ImportRecord>(&record)) {
                const int taken = std::clamp(import->boards, 0, held - slot);
                line("Record " + std::to_string(recordNumber) + " (line " +
                     std::to_string(import->line) + "): import of " +
                     countOf(import->boards, "board") + " from " + import->path + ", " +
                     boardsText(number(slot), number(slot + taken - 1)) + ": imported");
                imported_ += taken;
                slot += taken;
                continue;
            }
            const auto& dealing = std::get<DealingRecord>(record);
            const int n = dealing.boards;
            std::string head = "Record " + std::to_string(recordNumber) + " (line " +
                               std::to_string(dealing.line) + "): dealing of " +
                               countOf(n, "board") + ", " +
                               boardsText(number(slot), number(slot + n - 1)) + ": ";
            if (slot + n > held) {
                line(head + "the file holds only " + std::to_string(held) + " boards");
                worst(VerifyStatus::Difference);
                slot = held;
                continue;
            }
            if (dealing.state == 0 && !zeroStateEnds(dealing.words)) {
                line(head + "generator state 0 can never deal these words");
                worst(VerifyStatus::Difference);
                slot += n;
                continue;
            }
            std::vector<uint8_t> bytes;
            for (uint32_t w : dealing.words)
                for (int b = 0; b < 4; ++b)
                    bytes.push_back(static_cast<uint8_t>(w >> (8 * b)));
            SilentNotifier silent;
            DealSet dealt(silent);
            dealt.setTarget(n);
            dealFromWords(dealt, n, bytes.data(), dealing.state);
            std::string difference;
            for (int k = 0; k < n && difference.empty(); ++k) {
                const DealIndex inFile = set.boards[static_cast<size_t>(slot + k)];
                if (!(dealt.index(k) == inFile))
                    difference = "board " + std::to_string(number(slot + k)) +
                                 " differs: the file holds " + partsText(inFile) +
                                 ", the dealing gives " + partsText(dealt.index(k));
            }
            if (difference.empty()) {
                line(head + "ok");
                replayed_ += n;
            } else {
                line(head + difference);
                worst(VerifyStatus::Difference);
            }
            slot += n;
        }
        if (slot < held) {
            line(boardsText(number(slot), number(held - 1)) +
                 ": no record of the log tells how they came to be");
            worst(VerifyStatus::Difference);
        }
    }

    bool rangeOf(int boards, BoardRange& range) {
        range.first = options_.firstBoard;
        range.from = options_.fromBoard ? options_.fromBoard : range.first;
        range.to = options_.toBoard ? options_.toBoard : range.first + boards - 1;
        if (range.first < 1 || range.first > 1001 || range.from < range.first ||
            range.to < range.from || range.to > range.first + boards - 1) {
            unreadable("The board range " + std::to_string(range.from) + " to " +
                       std::to_string(range.to) + " is not within the set's " +
                       boardsText(range.first, range.first + boards - 1) + ".");
            return false;
        }
        return true;
    }

    void checkFile(const NamedBytes& file, const BoardRange& range) {
        const auto format = boardFormatOf(file.name);
        if (!format) {
            unreadable(file.name + ": not a board file the program writes (.pbn, .dlm, .dup, "
                                   ".csv or .lin)");
            return;
        }
        ReadFailure failure;
        const auto read = readBoardFile(file.bytes, *format, file.name, failure);
        if (!read) {
            unreadable(failure.text());
            return;
        }
        std::string summary;
        const std::string difference = checkBoardFile(*read, deals_, range, summary);
        const std::string head = file.name + " (" + std::string(formatName(*format)) + "): ";
        if (difference.empty()) {
            line(head + "ok, " + summary);
            ++filesChecked_;
        } else {
            line(head + difference);
            worst(VerifyStatus::Difference);
        }
    }

    const VerifyOptions& options_;
    VerifyReport report_;
    std::vector<Deal> deals_;
    int replayed_ = 0;
    int imported_ = 0;
    int filesChecked_ = 0;
    int fingerprintFiles_ = 0;
    int fingerprintsMatched_ = 0;
};

} // namespace

std::string VerifyReport::text() const {
    std::string all;
    for (const auto& l : lines)
        all += l + "\n";
    return all;
}

VerifyReport verifyContents(const NamedBytes& set, const std::vector<NamedBytes>& boardFiles,
                            const VerifyOptions& options) {
    std::vector<FileInput> inputs;
    for (const auto& file : boardFiles)
        inputs.push_back({file, {}});
    return Verification(options).run(set, inputs);
}

VerifyReport verifySet(const std::string& setPath, const std::vector<std::string>& boardFiles,
                       const VerifyOptions& options) {
    ReadFailure failure;
    const auto setBytes = readWholeFile(setPath, kMaxSetFileBytes, failure);
    Verification verification(options);
    std::vector<FingerprintCheck> fingerprints;
    for (const auto& path : boardFiles)
        if (isFingerprintFile(path))
            fingerprints.push_back(checkFingerprintFile(path));
    if (!setBytes) {
        verification.line("Set: " + setPath);
        verification.unreadable(failure.text());
        verification.addFingerprints(fingerprints);
        return verification.finish();
    }
    std::vector<FileInput> inputs;
    for (const auto& path : boardFiles) {
        if (isFingerprintFile(path))
            continue;
        auto bytes = readWholeFile(path, kMaxBoardFileBytes, failure);
        inputs.push_back({{path, bytes ? std::move(*bytes) : std::string()},
                          bytes ? std::string() : failure.text()});
    }
    return verification.run({setPath, *setBytes}, inputs, fingerprints);
}

std::vector<std::string> setFilesBeside(const std::string& setPath) {
    // As the writers name their files: everything from the path's last "." on is dropped.
    const auto dot = setPath.rfind('.');
    const std::string base = dot == std::string::npos ? setPath : setPath.substr(0, dot);
    std::vector<std::string> files;
    for (const char* extension : {".pbn", ".dlm", ".dup", ".csv", ".lin", ".sha256"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(base + extension, ec))
            files.push_back(base + extension);
    }
    return files;
}

std::optional<int> firstBoardInFiles(const std::vector<std::string>& boardFiles) {
    std::optional<int> first;
    for (const auto& path : boardFiles) {
        const auto format = boardFormatOf(path);
        ReadFailure failure;
        const auto bytes = format ? readWholeFile(path, kMaxBoardFileBytes, failure) : std::nullopt;
        const auto read = bytes ? readBoardFile(*bytes, *format, path, failure) : std::nullopt;
        if (!read)
            continue;
        // The machines' files number their slots from 1 and state their range in a header.
        if (read->from) {
            if (*read->from >= 1 && (!first || *read->from < *first))
                first = *read->from;
            continue;
        }
        for (const auto& board : read->boards)
            if (board.number >= 1 && (!first || board.number < *first))
                first = board.number;
    }
    return first;
}

} // namespace kestrova
