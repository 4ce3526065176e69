// Whole PBN files: any content must import within the set's bounds and be recorded.
#include "fuzz/fuzz_support.h"
#include "store/pbn_import.h"

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::InputFile file;
    const std::string& path = file.write(data, size);
    for (const auto& c : fuzz::kImportCases) {
        fuzz::SilentNotifier notifier;
        DealSet deals(notifier);
        fuzz::prepare(deals, c);
        importPbn(path, c.useAll, deals, notifier);
        fuzz::checkSet(deals);
        fuzz::require(deals.count() >= c.held, "boards held are kept");
        fuzz::checkRecord(deals, path);
    }
    return 0;
}
