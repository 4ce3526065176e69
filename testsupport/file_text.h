#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace kestrova::test {

// The whole file as bytes; empty when it can't be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates or truncates the file and writes text as it is.
inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace kestrova::test
