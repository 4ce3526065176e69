#pragma once

#include "engine/outcome.h"
#include "engine/run_date.h"

#include <optional>
#include <string>

namespace kestrova {

class DealSet;
class FileDialogs;

// Writes the deal store file: the target N, N board lines, then the provenance log. The file is
// written beside the path and renamed into place, so a failed save
// leaves an earlier file whole. On success sets outputBase (the path less the file name's
// extension) and savedCount, and marks the file read-only. On failure the outcome fails with
// "Failed to create Kestrova file", the file and the reason, and both are unchanged.
Outcome saveDealStore(DealSet& deals, const std::string& path, std::string& outputBase);

// "2024-03-09 Club night", or "2024-03-09" without an event. In the event, "/", '"', NUL and the
// other control characters become "_", so the name is one file name the dialog takes as it is.
std::string defaultDealStoreName(const RunDate& date, const std::string& eventUtf8);

struct SaveDealsRequest {
    RunDate date;
    std::string event; // UTF-8
    std::string workingDirectory;
};

// The save step of Save Deals (askName true) and of the script's SaveDeals without a path
// (askName false), which saves the default name + ".ksv" in the working directory. A set saved
// before goes back to outputBase + ".ksv". Nothing when the user cancels the dialog, else the
// save's outcome.
std::optional<Outcome> saveDeals(bool askName, DealSet& deals, const SaveDealsRequest& request,
                                 std::string& outputBase, FileDialogs& dialogs);

// Appends the boards of a deal store file, raising the target to take them all when useAll, and
// records the import in the provenance log. A file that cannot be opened, or that gives a
// negative count or ends before the boards its count gives, fails the outcome and leaves the set
// as it was.
Outcome importDealStore(const std::string& path, bool useAll, DealSet& deals);

} // namespace kestrova
