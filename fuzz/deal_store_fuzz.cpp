// Whole deal store files: hostile counts and numbers must never reach the decoder out of range.
#include "fuzz/fuzz_support.h"
#include "store/deal_store.h"

#include <string>

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::InputFile file;
    const std::string& path = file.write(data, size);
    for (const auto& c : fuzz::kImportCases) {
        fuzz::SilentNotifier notifier;
        DealSet deals(notifier);
        fuzz::prepare(deals, c);
        const std::string before = deals.log();
        const int held = deals.count();
        const Outcome outcome = importDealStore(path, c.useAll, deals);
        fuzz::checkSet(deals);
        fuzz::require(outcome.ok() == (deals.log() != before), "only a failed import is refused");
        fuzz::require(deals.count() >= c.held, "boards held are kept");
        // A refused import (a negative count, or one beyond the boards present) changes
        // nothing; a taken one records exactly the boards it took.
        const int taken = deals.count() - held;
        if (deals.log() == before) {
            fuzz::require(taken == 0, "a refused import takes no board");
        } else {
            fuzz::checkRecord(deals, path);
            fuzz::require(deals.log() == before + std::to_string(taken) + "\n" + path + "\n",
                          "the record tells the boards taken");
        }
    }
    return 0;
}
