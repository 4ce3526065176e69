#pragma once

#include <string>
#include <vector>

class QComboBox;

namespace kestrova {

class Notifier;

// The style-file names offered for a hand-record list: every file "<prefix><name>.css" in
// cssFolder gives <name>. Sorted by name (case-insensitive first), so the list reads the same
// on every file system.
std::vector<std::string> styleFileNames(const std::string& cssFolder, const std::string& prefix);

// Appends the names to `list` and selects the one equal to `current` (case included); without a
// match the entry already last in the list stays selected (none for an empty list). No file at
// all: "Failed to find css files" under "File error"; the list keeps its entries, none
// selected.
void fillStyleList(QComboBox& list, const std::string& cssFolder, const std::string& prefix,
                   const std::string& current, Notifier& notifier);

inline constexpr const char* kLayoutPrefix = "KestrovaLayout";
inline constexpr const char* kLanguagePrefix = "KestrovaLang";
inline constexpr const char* kPrintPrefix = "KestrovaPrint";

} // namespace kestrova
