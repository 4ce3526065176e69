#include "writers/par_contract.h"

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

} // namespace kestrova
