// A deal set, a write context pointing into a fresh folder, and a recording notifier.
#pragma once

#include "engine/deal.h"
#include "engine/deal_set.h"
#include "testsupport/deal_builders.h"
#include "testsupport/file_text.h"
#include "testsupport/recording_notifier.h"
#include "testsupport/temp_dir.h"
#include "writers/write_context.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kestrova::test {

// Lines split at CR LF; a lone LF stays inside its line so that it shows up in comparisons.
inline std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// A distinct, valid deal for each k.
inline DealIndex sampleIndex(int k) {
    const auto u = static_cast<uint64_t>(k);
    return {(u * 7919000003ULL) % kEastParts, (u * 104729ULL + 17) % kSouthParts,
            (u * 1299709ULL + 5) % kWestParts};
}

// A par the solver could give: North-South's score, its line ("NS 620", "NS -100") and the par
// contracts ("NS 4S", "E 5Cx").
inline ParResult knownPar(int32_t scoreNs, std::vector<std::string> contracts) {
    ParResult par;
    par.known = true;
    par.scoreNs = scoreNs;
    par.scoreText = "NS " + std::to_string(scoreNs);
    par.contracts = std::move(contracts);
    return par;
}

struct WriterRun {
    WriterRun() {
        context.dealSet = &set;
        context.outputBase = dir.file("2020-05-17 Club");
        context.site = "Velmora Bridge Club";
        context.event = "Spring Pairs";
        context.date = {2020, 5, 17, 0};
    }

    // Boards firstBoard, firstBoard + 1, ...; the range covers them all.
    void setBoards(int firstBoard, const std::vector<DealIndex>& deals) {
        set.clear();
        set.setTarget(static_cast<int>(deals.size()));
        for (const DealIndex& d : deals)
            set.addDeal(d);
        context.firstBoard = firstBoard;
        context.fromBoard = firstBoard;
        context.toBoard = firstBoard + static_cast<int>(deals.size()) - 1;
    }

    void setSampleBoards(int firstBoard, int count) {
        std::vector<DealIndex> deals;
        for (int k = 0; k < count; ++k)
            deals.push_back(sampleIndex(k + 1));
        setBoards(firstBoard, deals);
    }

    TempDir dir;
    RecordingNotifier notifier;
    DealSet set{notifier};
    WriteContext context;
    OutputPaths paths;
};

} // namespace kestrova::test
