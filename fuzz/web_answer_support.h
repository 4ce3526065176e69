#pragma once

#include "entropy/web_answer.h"
#include "fuzz/fuzz_support.h"

#include <string_view>

namespace kestrova::fuzz {

inline bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// What every answer reader promises: whole pairs of hexadecimal digits taken from the body, and
// nothing at all from an answer it refuses.
inline void checkPairs(const WebAnswerPairs& got, std::string_view body) {
    require(got.pairs.size() % 2 == 0, "whole pairs");
    require(got.pairs.size() <= body.size(), "no more digits than the body holds");
    for (char c : got.pairs)
        require(isHexDigit(c), "hexadecimal digits only");
    require(got.reason.empty() || got.pairs.empty(), "a refused answer gives nothing");
}

} // namespace kestrova::fuzz
