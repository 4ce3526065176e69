// Double-dummy analysis of the deal set through the solver helper (kestrova-dds).
#pragma once

#include "engine/deal.h"

#include <chrono>
#include <functional>
#include <string>

namespace kestrova {

class DealSet;
class Notifier;

// Where the analysis stands, told before each call of the solver.
struct DdProgress {
    int firstSlot = 0; // slots of the boards in this call (0-based)
    int lastSlot = 0;
    int boards = 0;     // boards in the set
    int firstBoard = 1; // the number of the board in slot 0
    // By the numbers the user sees: "Boards 33 to 64 of 99", "Board 99 of 99" for a set from
    // board 1, "Boards 950 to 981 of 950 to 1048" otherwise.
    std::string text() const;
};

struct DdRun {
    std::string helperPath;                          // the program folder + "kestrova-dds"
    std::string ddsPath;                             // the DDSDLL setting
    std::function<void(const DdProgress&)> progress; // may be empty
    int firstBoard = 1;                              // for the progress texts
    // Asked between calls of the solver and every few milliseconds while one runs; false stops
    // the analysis at once. May be empty.
    std::function<bool()> keepGoing = {};
    // How long one call of the solver, or the helper's start, may take before the helper is
    // killed and its boards count as failed.
    std::chrono::milliseconds batchTimeout{std::chrono::minutes(2)};
};

// Solves every board of `set` that has no trick table yet, in calls of at most 32 boards, and
// stores each board's table and par by slot. Reports "Failed to load DDS dll" /
// "Failed to find CalcAllTables function in DDS dll" (caption "DLL error") and, for a call that
// fails or whose helper dies, "DD gone wrong" (caption "DDS error"); the other calls go on.
// Sets and returns ddValid: true when every board has its table. Stopped by keepGoing, it keeps
// the tables of the calls already done, drops the call in progress, leaves ddValid false and
// returns false.
bool computeTrickTables(DealSet& set, Notifier& notifier, const DdRun& run);

// "DDS " and the solver's version text (at most 59 characters), "DDS DLL Not Found", or
// "DDS version string not found"; asked of the helper, never of a library in this process.
// whileWaiting, if given, is called every few milliseconds while the helper answers.
std::string ddsVersionLine(const std::string& helperPath, const std::string& ddsPath,
                           const std::function<bool()>& whileWaiting = {});

} // namespace kestrova
