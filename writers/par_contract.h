// Par in the notations the writers print.
#pragma once

#include "engine/board_par.h"

#include <string>
#include <string_view>

namespace kestrova {

// A par contract as the solver gives it ("NS 45S", "E 5Cx", "EW 3N") in contract notation:
// the lowest of the levels that score the par (they all score the same), "NT" for no-trumps and
// `doubled` for the solver's "x" ("X" in PBN). Text it cannot read comes back unchanged.
std::string contractNotation(std::string_view solverContract, std::string_view doubled);

// The par line under a board's trick table, the score for the side that gains: "NS 620, NS 4S",
// "EW 400, EW 3NT", "NS 300, E 5Cx, W 5Dx", "NS 0" when every contract fails; empty when the
// par is not known.
std::string parLine(const ParResult& par);

// A par line as the hand record's page shows it: seats and strains as the trick table's labels
// (spans the language stylesheet fills in, "SA" for no trumps in French), the rest as text.
// "NS 620, NS 4S" gives the seat spans, " 620, ", the seat spans, " 4" and the spade span.
std::string parLineHtml(const std::string& line);

} // namespace kestrova
