#include "writers/par_contract.h"

#include "writers/html_writer.h"

#include <optional>

namespace kestrova {

std::string contractNotation(std::string_view solverContract, std::string_view doubled) {
    const auto space = solverContract.find(' ');
    if (space == std::string_view::npos || space == 0)
        return std::string(solverContract);
    const std::string_view side = solverContract.substr(0, space);
    std::string_view rest = solverContract.substr(space + 1);
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '1' && rest[digits] <= '7')
        ++digits;
    if (digits == 0 || digits == rest.size())
        return std::string(solverContract);
    const char strain = rest[digits];
    if (std::string_view("SHDCN").find(strain) == std::string_view::npos)
        return std::string(solverContract);
    rest.remove_prefix(digits + 1);
    if (rest != "" && rest != "x" && rest != "xx")
        return std::string(solverContract);

    std::string text(side);
    text += ' ';
    text += solverContract[space + 1]; // the lowest level comes first
    if (strain == 'N')
        text += "NT";
    else
        text += strain;
    for (std::size_t i = 0; i < rest.size(); ++i)
        text += doubled;
    return text;
}

std::string parLine(const ParResult& par) {
    if (!par.known)
        return {};
    // The side that gains is named, as players read a par: "EW 400" rather than "NS -400".
    std::string line = par.scoreNs < 0 ? "EW " + std::to_string(-par.scoreNs) : par.scoreText;
    for (const std::string& contract : par.contracts)
        line += ", " + contractNotation(contract, "x");
    return line;
}

namespace {

// The trick table's label classes: the language stylesheet gives their letters and symbols.
std::string_view seatClass(char seat) {
    switch (seat) {
    case 'N':
        return "ddnorth";
    case 'E':
        return "ddeast";
    case 'S':
        return "ddsouth";
    default:
        return "ddwest";
    }
}

std::string_view strainClass(std::string_view strain) {
    if (strain == "S")
        return "ddspades";
    if (strain == "H")
        return "ddhearts";
    if (strain == "D")
        return "dddiamonds";
    if (strain == "C")
        return "ddclubs";
    return "ddnt";
}

std::string span(std::string_view cls) {
    return "<span class = '" + std::string(cls) + "'></span>";
}

// One word of a par line in page form, or nothing when it is neither seats nor a contract.
std::optional<std::string> parWordHtml(std::string_view word) {
    if (word == "N" || word == "E" || word == "S" || word == "W" || word == "NS" || word == "EW") {
        std::string html;
        for (const char seat : word)
            html += span(seatClass(seat));
        return html;
    }
    if (word.size() < 2 || word[0] < '1' || word[0] > '7')
        return std::nullopt;
    std::string_view rest = word.substr(1);
    std::string_view strain;
    for (const std::string_view s : {"NT", "S", "H", "D", "C"})
        if (rest.starts_with(s)) {
            strain = s;
            break;
        }
    if (strain.empty())
        return std::nullopt;
    rest.remove_prefix(strain.size());
    // What may follow: doubling, then the result ("=", "+1", "-3").
    for (const char c : rest)
        if (std::string_view("xX=+-0123456789").find(c) == std::string_view::npos)
            return std::nullopt;
    return std::string(1, word[0]) + span(strainClass(strain)) + std::string(rest);
}

} // namespace

std::string parLineHtml(const std::string& line) {
    std::string html;
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find_first_of(" ,", start);
        if (end == std::string::npos)
            end = line.size();
        const std::string word = line.substr(start, end - start);
        const auto page = parWordHtml(word);
        html += page ? *page : escapeHtml(word);
        if (end < line.size())
            html += line[end];
        start = end + 1;
    }
    return html;
}

} // namespace kestrova
