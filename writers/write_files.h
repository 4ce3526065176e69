// Runs the writers of the selected output formats for one write.
#pragma once

#include "writers/write_context.h"

#include <functional>

namespace kestrova {

class Notifier;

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

// The outcome of every format of one write; the written paths are in OutputPaths.
struct WriteReport {
    WriteOutcome pbn = WriteOutcome::NotRun;
    WriteOutcome dlm = WriteOutcome::NotRun;
    WriteOutcome dup = WriteOutcome::NotRun;
    WriteOutcome html = WriteOutcome::NotRun;
    WriteOutcome pdf = WriteOutcome::NotRun;
    WriteOutcome csv = WriteOutcome::NotRun;
};

// Told right after each writer has run, before the next one starts, so that whoever shows the
// outcome is right while a later writer's message is on screen.
using FormatWritten = std::function<void(WriteOutcome WriteReport::*format, WriteOutcome)>;

// Writes the HTML hand records, and the PDF from them when makePdf (writeHtml in the program).
using HtmlWriter = std::function<void(const WriteContext&, OutputPaths&, Notifier&, bool makePdf)>;

// Runs the selected writers in the order PBN, CSV, DLM, DUP, then HTML (with PDF when pdf is
// set, which implies HTML). One writer's failure never stops the others. A format that was run is
// Written when it produced a file and Failed otherwise; formats not selected stay NotRun. Without
// an HTML writer given, writeHtml runs.
WriteReport writeFiles(const WriteContext& context, const OutputFormats& formats,
                       OutputPaths& paths, Notifier& notifier, const HtmlWriter& html = {},
                       const FormatWritten& written = {});

} // namespace kestrova
