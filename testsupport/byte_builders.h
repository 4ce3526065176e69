#pragma once

#include <cstdint>
#include <vector>

namespace kestrova::test {

using Bytes = std::vector<uint8_t>;

// The pattern `times` times over.
inline Bytes repeat(const Bytes& pattern, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), pattern.begin(), pattern.end());
    return out;
}

// a followed by b.
inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace kestrova::test
