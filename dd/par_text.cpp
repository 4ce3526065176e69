/*
 * Turns the first score line and first contract line of a library par record into a ParResult.
 * parFromRecord() cuts each line at its terminator or field end, trims it and checks its prefix,
 * and returns the untouched result as soon as one does not fit.
 */
#include "par_text.h"

#include <charconv>
#include <string_view>

namespace kestrova {

namespace {

std::string_view field(const char* text, std::size_t size) {
    std::size_t n = 0;
    while (n < size && text[n] != '\0')
        ++n;
    return {text, n};
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

} // namespace

ParResult parFromRecord(const solver::ParResults& record) {
    ParResult result;
    const std::string_view score = trimmed(field(record.score[0], sizeof record.score[0]));
    if (!score.starts_with("NS "))
        return result;
    const std::string_view number = trimmed(score.substr(3));
    int32_t value = 0;
    // A number is accepted if nothing follows it: for "6x0" from_chars succeeds with 6 but stops
    // at the x, so the end has to be compared too.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc{} || end != number.data() + number.size())
        return result;

    std::string_view contracts = trimmed(field(record.contracts[0], sizeof record.contracts[0]));
    if (!contracts.starts_with("NS:"))
        return result;
    contracts.remove_prefix(3);
    // "NS 4S,NS 4H" gives two entries. Nothing after the prefix gives an empty list, which still
    // counts as known.
    while (!contracts.empty()) {
        const auto comma = contracts.find(',');
        const std::string_view one = trimmed(contracts.substr(0, comma));
        if (!one.empty())
            result.contracts.emplace_back(one);
        if (comma == std::string_view::npos)
            break;
        contracts.remove_prefix(comma + 1);
    }
    result.scoreNs = value;
    result.scoreText = std::string(score);
    result.known = true;
    return result;
}

} // namespace kestrova
