// ANU service answers from anywhere: only the hexadecimal strings of the data array become
// entropy, and a body cut short gives a beginning of what the whole body gives.
#include "fuzz/web_answer_support.h"

#include <string>

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const WebAnswerPairs whole = parseAnuAnswer(body, false);
    fuzz::checkPairs(whole, body);
    fuzz::checkPairs(parseAnuAnswer(body, true), body);

    // With one data key only, spelled without escapes, where the body is cut cannot change which
    // array is read.
    const bool oneDataKey = body.find("\"data\"") == body.rfind("\"data\"") &&
                            body.find('\\') == std::string_view::npos;
    for (const size_t length : {size / 4, size / 2, size - size / 4, size ? size - 1 : 0}) {
        const std::string_view part = body.substr(0, length);
        const WebAnswerPairs cut = parseAnuAnswer(part, true);
        fuzz::checkPairs(cut, part);
        if (whole.reason.empty() && oneDataKey && cut.reason.empty())
            fuzz::require(whole.pairs.compare(0, cut.pairs.size(), cut.pairs) == 0,
                          "a body cut short gives a beginning of the whole body's pairs");
    }
    return 0;
}
