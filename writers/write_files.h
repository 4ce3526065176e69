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

// What a write does to each format's "Open" button.
enum class OpenButton { Unchanged, Enabled, Disabled };

struct OpenButtons {
    OpenButton pbn = OpenButton::Unchanged;
    OpenButton dlm = OpenButton::Unchanged;
    OpenButton dup = OpenButton::Unchanged;
    OpenButton html = OpenButton::Unchanged;
    OpenButton pdf = OpenButton::Unchanged;
    OpenButton csv = OpenButton::Unchanged;
};

// Writes the HTML hand records, and the PDF from them when makePdf (writeHtml in the program).
using HtmlWriter = std::function<void(const WriteContext&, OutputPaths&, Notifier&, bool makePdf)>;

// Runs the selected writers in the order PBN, CSV, DLM, DUP, then HTML (with PDF when pdf is
// set, which implies HTML). One writer's failure never stops the others. Each written format's
// button follows its path: enabled when a file was produced, disabled otherwise; formats not
// written stay Unchanged. Without an HTML writer given, writeHtml runs.
OpenButtons writeFiles(const WriteContext& context, const OutputFormats& formats,
                       OutputPaths& paths, Notifier& notifier, const HtmlWriter& html = {});

} // namespace kestrova
