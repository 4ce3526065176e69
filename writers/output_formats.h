// The six output formats: what the window, the script commands and the write each need of them.
#pragma once

#include "engine/outcome.h"
#include "writers/write_context.h"

#include <array>
#include <string_view>

namespace kestrova {

// The formats ticked in the main window's "Output formats" group.
struct OutputFormats {
    bool pbn = false;
    bool dlm = false;
    bool dup = false;
    bool html = false;
    bool pdf = false;
    bool csv = false;
    bool any() const { return pbn || dlm || dup || html || pdf || csv; }
};

// How one format fared in a write.
enum class WriteOutcome { NotRun, Written, Failed };

// The outcome of every format of one write; the written paths are in OutputPaths. `failed` also
// holds when a format's file was written but something it brings along was not (a stylesheet).
struct WriteReport {
    WriteOutcome pbn = WriteOutcome::NotRun;
    WriteOutcome dlm = WriteOutcome::NotRun;
    WriteOutcome dup = WriteOutcome::NotRun;
    WriteOutcome html = WriteOutcome::NotRun;
    WriteOutcome pdf = WriteOutcome::NotRun;
    WriteOutcome csv = WriteOutcome::NotRun;
    bool failed = false;
};

// Writes one format's file for a write (the PDF row writes the page and its PDF).
using FormatWriter = Outcome (*)(const WriteContext&, OutputPaths&);

struct OutputFormat {
    std::string_view name;       // "PBN": in messages and the script's lines
    std::string_view scriptName; // "pbn": SetWriteFiles takes this and the name
    std::string_view extension;  // ".pbn"; the PDF is named after its page
    int box;                     // its check box
    int open;                    // its "Open" button
    FormatWriter write;
    std::string OutputPaths::*path;
    bool OutputFormats::*flag;
    WriteOutcome WriteReport::*result;
};

// In the order of the window's group, which is also the order SetWriteFiles sets the boxes in
// and lists the formats it confirms: PBN, DLM, DUP, HTML, PDF, CSV.
const std::array<OutputFormat, 6>& outputFormats();

// The row of a format by its check box, its "Open" button or its result; null when none.
const OutputFormat* formatWithBox(int box);
const OutputFormat* formatWithOpen(int open);
const OutputFormat& formatWithResult(WriteOutcome WriteReport::*result);

} // namespace kestrova
