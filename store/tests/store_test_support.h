#pragma once

#include "engine/deal_set.h"
#include "testsupport/file_text.h"

#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace kestrova {

inline void PrintTo(const DealIndex& i, std::ostream* os) {
    *os << "{" << i.east << ", " << i.south << ", " << i.west << "}";
}

} // namespace kestrova

namespace kestrova::test {

inline std::string dataFile(const std::string& name) {
    return std::string(KESTROVA_TEST_DATA) + "/" + name;
}

inline std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The board lines of a deal store file, read line by line as the file was generated.
inline std::vector<DealIndex> boardsOfStoreFile(const std::string& path) {
    std::istringstream in(readFile(path));
    std::string line;
    std::getline(in, line);
    const int n = std::stoi(line);
    std::vector<DealIndex> boards;
    for (int i = 0; i < n && std::getline(in, line); ++i) {
        unsigned long long e = 0, s = 0, w = 0;
        if (std::sscanf(line.c_str(), "%llu %llu %llu", &e, &s, &w) != 3)
            break;
        boards.push_back({e, s, w});
    }
    return boards;
}

inline std::vector<DealIndex> boardsOf(const DealSet& deals, int from = 0) {
    std::vector<DealIndex> boards;
    for (int k = from; k < deals.count(); ++k)
        boards.push_back(deals.index(k));
    return boards;
}

inline std::vector<DealIndex> firstOf(const std::vector<DealIndex>& boards, size_t n) {
    return {boards.begin(), boards.begin() + static_cast<std::ptrdiff_t>(n)};
}

} // namespace kestrova::test
