#pragma once

#include "engine/run_date.h"
#include "kestrova_version.h"
#include "writers/hand_record_options.h"
#include "writers/output_format_id.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrova {

class DealSet;
class Notifier;

// What one write reads; filled from the main window just before the writers run.
struct WriteContext {
    const DealSet* dealSet = nullptr;
    bool solveDoubleDummy = false;
    int firstBoard = 1;
    int fromBoard = 1;
    int toBoard = 1;
    std::string site;  // UTF-8
    std::string event; // UTF-8
    RunDate date;
    std::string title = kProgramTitle;
    std::string outputBase;    // path of the deal store file less its extension
    std::string programFolder; // ends in "/"
    HandRecordOptions handRecord;
    std::string wkhtmltoxDLL;
};

// The file each writer last produced; empty when it produced none.
struct OutputPaths : PerFormat<std::string> {};

} // namespace kestrova
