// Whole deal store files: hostile counts and numbers must never reach the decoder out of range.
#include "fuzz/fuzz_support.h"
#include "store/deal_store.h"

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::InputFile file;
    const std::string& path = file.write(data, size);
    for (const auto& c : fuzz::kImportCases) {
        fuzz::SilentNotifier notifier;
        DealSet deals(notifier);
        fuzz::prepare(deals, c);
        importDealStore(path, c.useAll, deals, notifier);
        fuzz::checkSet(deals);
        fuzz::require(deals.count() >= c.held, "boards held are kept");
        fuzz::checkRecord(deals, path);
    }
    return 0;
}
