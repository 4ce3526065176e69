#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace kestrova {

// Temporary files and run folders are named <prefix><process id>-<six letters or digits>, so a
// later start can tell those whose owner ended without removing them (a crash, a kill, a power
// cut) from those of a copy still running.

// prefix followed by this process's id and "-": the six characters follow.
std::string ownedNamePrefix(std::string_view prefix);

// The one ending a temporary file may have after its six characters: the PDF converter's, whose
// library goes by the extension. Folders and any other ending are never taken for ours.
inline constexpr std::string_view kOwnedPdfSuffix = ".pdf";

enum class LeftoverKind { File, Folder };

// Removes the entries of folder named as above (files also with kOwnedPdfSuffix) that are of
// kind (a plain file, or a folder with everything in it; never a link), belong to this user and
// whose owner is gone. Everything else
// stays. Returns how many were removed.
int removeLeftovers(const std::string& folder, std::string_view prefix, LeftoverKind kind);

// Whether the process that made an entry last changed at lastChange is gone: no process has its
// id, or the one that has it is not a Kestrova program and started after that change (its id was
// given again). When unsure, the owner counts as alive.
bool ownerIsGone(long pid, std::time_t lastChange);

} // namespace kestrova
