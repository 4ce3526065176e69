// Deal strings from anywhere: the parser must stay inside the text and add only complete deals.
#include "fuzz/fuzz_support.h"
#include "store/pbn_import.h"

#include <string_view>

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SilentNotifier notifier;
    DealSet deals(notifier);
    deals.setTarget(2);
    const bool ok =
        parseDealText(std::string_view(reinterpret_cast<const char*>(data), size), deals);
    fuzz::require(deals.count() == (ok ? 1 : 0), "one board exactly when the parse succeeds");
    fuzz::checkSet(deals);
    return 0;
}
