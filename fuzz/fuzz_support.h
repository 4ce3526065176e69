#pragma once

#include "engine/deal.h"
#include "engine/deal_set.h"
#include "engine/notifier.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace kestrova::fuzz {

class SilentNotifier : public Notifier {
  public:
    void message(const std::string&, const std::string&) override {}
};

// Stops the run with a report when a property of the set is broken.
inline void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// Every board held must be a valid index whose decoded deal encodes back to it.
inline void checkSet(const DealSet& deals) {
    require(deals.count() >= 0 && deals.count() <= deals.target(), "count within target");
    require(deals.target() >= 1 && deals.target() <= kMaxBoards, "target within limits");
    for (int k = 0; k < deals.count(); ++k) {
        require(isValidIndex(deals.index(k)), "index in range");
        require(encodeDeal(holdingsOf(deals.deal(k))) == deals.index(k), "deal matches index");
    }
}

// One file, rewritten for every input, removed when the run ends.
class InputFile {
  public:
    InputFile() {
        // A memory file system where there is one: rewriting a file on disk thousands of times a
        // second waits on the disk, not on the code under test.
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        const auto folder =
            std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
        path_ = (folder / "kestrova-fuzz-XXXXXX").string();
        const int fd = ::mkstemp(path_.data());
        require(fd >= 0, "temporary input file");
        ::close(fd);
    }
    ~InputFile() { ::unlink(path_.c_str()); }

    const std::string& write(const uint8_t* data, size_t size) {
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        require(f != nullptr, "temporary input file opens");
        require(std::fwrite(data, 1, size, f) == size, "temporary input file written");
        std::fclose(f);
        return path_;
    }

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The states an import meets: an empty set taking what fits, and a partly filled set taking all.
struct ImportCase {
    int target;
    int held;
    bool useAll;
};
constexpr ImportCase kImportCases[] = {{10, 0, false}, {5, 3, true}, {2, 2, false}};

inline void prepare(DealSet& deals, const ImportCase& c) {
    deals.setTarget(c.target);
    for (int k = 0; k < c.held; ++k)
        deals.addDeal({uint64_t(k), uint64_t(k), uint64_t(k)});
}

// An import leaves its record, ending with the file's path, as the last thing in the log.
inline void checkRecord(const DealSet& deals, const std::string& path) {
    const std::string& log = deals.log();
    const std::string tail = "\n" + path + "\n";
    require(log.size() >= tail.size() &&
                log.compare(log.size() - tail.size(), tail.size(), tail) == 0,
            "import record ends the log");
}

} // namespace kestrova::fuzz
