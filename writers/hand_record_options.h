#pragma once

#include <string>

namespace kestrova {

// The hand-record options in force for the rest of the run.
struct HandRecordOptions {
    std::string layout = "6x4";
    std::string language = "En";
    std::string printMedia = "none";
    bool tenInDigits = false;
    int dealsPerPage = 24;
    // The sheet of paper the PDF and the print stylesheet are made for: "A4" or "Letter".
    std::string paper = "A4";
};

} // namespace kestrova
