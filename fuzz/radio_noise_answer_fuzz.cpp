// Radio-noise service answers from anywhere: only byte pairs between white space become entropy.
#include "fuzz/web_answer_support.h"

#include <string>

using namespace kestrova;

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The words of the body, read the plain way, for comparison with the reader's own walk.
std::string words(std::string_view body) {
    std::string joined;
    size_t i = 0;
    while (i < body.size()) {
        if (isSpace(body[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < body.size() && !isSpace(body[i]))
            ++i;
        if (i - start == 2)
            joined += body.substr(start, 2);
    }
    return joined;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const WebAnswerPairs whole = parseRadioNoiseAnswer(body, false);
    const WebAnswerPairs cut = parseRadioNoiseAnswer(body, true);
    fuzz::checkPairs(whole, body);
    fuzz::checkPairs(cut, body);
    if (whole.reason.empty()) {
        fuzz::require(whole.pairs == words(body), "an accepted body gives its words in order");
        fuzz::require(cut.reason.empty() && cut.pairs == whole.pairs,
                      "a body cut short is read no stricter than a whole one");
    }
    if (cut.reason.empty())
        fuzz::require(cut.pairs == words(body), "a body cut short gives its whole words");
    return 0;
}
