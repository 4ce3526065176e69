// The output formats: what the window, the script commands and the write each need of them.
#pragma once

#include "engine/outcome.h"
#include "writers/write_context.h"

#include <array>
#include <string_view>

namespace kestrova {

// The formats ticked in the main window's "Output formats" group.
struct OutputFormats : PerFormat<bool> {
    bool any() const;
};

// How one format fared in a write.
enum class WriteOutcome { NotRun, Written, Failed };

// The outcome of every format of one write; the written paths are in OutputPaths. `failed` also
// holds when a format's file was written but something it brings along was not (a stylesheet).
struct WriteReport : PerFormat<WriteOutcome> {
    bool failed = false;
};

// Writes one format's file for a write (the PDF row writes the page and its PDF).
using FormatWriter = Outcome (*)(const WriteContext&, OutputPaths&);

struct OutputFormat {
    OutputFormatId id;
    std::string_view name;       // "PBN": in messages and the script's lines
    std::string_view scriptName; // "pbn": SetWriteFiles takes this and the name
    std::string_view extension;  // ".pbn"; the PDF is named after its page
    int box;                     // its check box
    int open;                    // its "Open" button
    FormatWriter write;
    int writeStep; // a write runs the formats by rising step; the page and its PDF share one
};

// One row per OutputFormatId, in its order: the order of the window's group, which is also the
// order SetWriteFiles sets the boxes in and lists the formats it confirms.
const std::array<OutputFormat, kOutputFormatCount>& outputFormats();

// The row of a format.
const OutputFormat& outputFormat(OutputFormatId id);

// The row of a format by its check box or its "Open" button; null when none.
const OutputFormat* formatWithBox(int box);
const OutputFormat* formatWithOpen(int open);

} // namespace kestrova
