// Sets made by the program's own core: entropy into the pool, dealings, saves and imports, and
// board files written by the program's writers.
#pragma once

#include "engine/deal_maker.h"
#include "engine/deal_set.h"
#include "engine/entropy_pool.h"
#include "store/deal_store.h"
#include "testsupport/recording_notifier.h"
#include "testsupport/temp_dir.h"
#include "tools/set_verifier.h"
#include "writers/csv_writer.h"
#include "writers/dlm_writer.h"
#include "writers/dup_writer.h"
#include "writers/lin_writer.h"
#include "writers/pbn_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace kestrova::test {

struct FixedReadings : SeedReadings {
    uint64_t t = 987654321012ULL;
    std::optional<uint64_t> counter() override { return t++; }
    std::optional<uint64_t> freeMemory() override { return 8ULL << 30; }
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline bool hasLine(const VerifyReport& report, const std::string& line) {
    for (const auto& l : report.lines)
        if (l == line)
            return true;
    return false;
}

inline bool hasLineContaining(const VerifyReport& report, const std::string& part) {
    for (const auto& l : report.lines)
        if (l.find(part) != std::string::npos)
            return true;
    return false;
}

class SetMaker {
  public:
    explicit SetMaker(unsigned seed = 1) : rng_(seed) {}

    // Get Entropy and Make Deals as the main window runs them, for `boards` more boards.
    void deal(int boards) {
        getEntropy(
            set, pool, set.count() + boards,
            [this](EntropyPool& p) {
                while (!p.full())
                    p.addByte(static_cast<int>(rng_() & 0xFF));
            },
            notifier);
        makeDeals(set, pool, 123456789ULL, readings, notifier);
    }

    void importFrom(const std::string& path, int boards) {
        set.setTarget(set.count() + boards);
        tell(importDealStore(path, false, set), notifier);
    }

    std::string save(const std::string& name) {
        const std::string path = dir.file(name);
        EXPECT_TRUE(test::told(saveDealStore(set, path, outputBase), notifier));
        return path;
    }

    // The five board files of boards from..to, numbered from `first`: PBN, DLM, DUP, CSV, LIN.
    std::vector<std::string> writeFiles(int first, int from, int to) {
        WriteContext context;
        context.dealSet = &set;
        context.firstBoard = first;
        context.fromBoard = from;
        context.toBoard = to;
        context.site = "Velmora \"Bridge\" Club";
        context.event = "Spring [Pairs]";
        context.date = {2020, 5, 17, 0};
        context.outputBase = outputBase;
        OutputPaths paths;
        tell(writePbn(context, paths), notifier);
        tell(writeDlm(context, paths), notifier);
        tell(writeDup(context, paths), notifier);
        tell(writeCsv(context, paths), notifier);
        tell(writeLin(context, paths), notifier);
        return {paths[OutputFormatId::Pbn], paths[OutputFormatId::Dlm], paths[OutputFormatId::Dup],
                paths[OutputFormatId::Csv], paths[OutputFormatId::Lin]};
    }

    TempDir dir;
    RecordingNotifier notifier;
    DealSet set{notifier};
    EntropyPool pool;
    FixedReadings readings;
    std::string outputBase;

  private:
    std::mt19937 rng_;
};

} // namespace kestrova::test
