// Runs the writers of the selected output formats for one write.
#pragma once

#include "writers/output_formats.h"

#include <functional>

namespace kestrova {

// Told right after each writer has run, before the next one starts, with the report so far and
// what that writer left to show, so that whoever shows it is right while its messages are up.
using FormatWritten = std::function<void(const WriteReport& report, const Outcome& outcome)>;

// Writes the HTML hand records, and the PDF from them when makePdf (writeHtml in the program).
using HtmlWriter = std::function<Outcome(const WriteContext&, OutputPaths&, bool makePdf)>;

// Runs the selected writers in the order PBN, CSV, LIN, DLM, DUP, then HTML (with PDF when pdf is
// set, which implies HTML). One writer's failure never stops the others. A format that was run is
// Written when it produced a file and Failed otherwise; formats not selected stay NotRun; the
// report fails when any writer's outcome did. Without an HTML writer given, writeHtml runs.
WriteReport writeFiles(const WriteContext& context, const OutputFormats& formats,
                       OutputPaths& paths, const FormatWritten& written,
                       const HtmlWriter& html = {});

} // namespace kestrova
