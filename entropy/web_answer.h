#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// What one answer of a web random service gives the pool: hexadecimal digit pairs, fed in order
// to EntropyPool::addHexPair, or the reason the answer gives nothing.
struct WebAnswerPairs {
    std::string pairs;  // an even number of hexadecimal digits
    std::string reason; // empty when the answer had the service's form
};

// cutShort: the body ended before the service finished it (time-out, closed connection, full
// buffer), so a pair or a string cut at the end is dropped instead of spoiling the answer.

// The radio-noise service answers hexadecimal byte pairs separated by white space. Anything else
// (an error page, a quota text) gives no pairs at all.
WebAnswerPairs parseRadioNoiseAnswer(std::string_view body, bool cutShort);

// The ANU service answers a JSON object whose "data" array holds strings of hexadecimal digits.
// Only the digits of that array count; nothing after it is read.
WebAnswerPairs parseAnuAnswer(std::string_view body, bool cutShort);

} // namespace kestrova
