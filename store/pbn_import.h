#pragma once

#include <string>
#include <string_view>

namespace kestrova {

class DealSet;
class Notifier;

// Parses one PBN deal string ("N:AKQJ.T98.765.432 ..."), checks that it is a complete deal and
// adds it to the set. False, with the set unchanged, when it is not.
bool parseDealText(std::string_view text, DealSet& deals);

// Appends the boards of the Deal tags of a PBN file, raising the target to take them all when
// useAll, and records the import in the provenance log.
void importPbn(const std::string& path, bool useAll, DealSet& deals, Notifier& notifier);

} // namespace kestrova
