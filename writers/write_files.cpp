#include "writers/write_files.h"

#include "writers/csv_writer.h"
#include "writers/dlm_writer.h"
#include "writers/dup_writer.h"
#include "writers/html_writer.h"
#include "writers/pbn_writer.h"

namespace kestrova {
namespace {

OpenButton buttonFor(const std::string& path) {
    return path.empty() ? OpenButton::Disabled : OpenButton::Enabled;
}

} // namespace

OpenButtons writeFiles(const WriteContext& context, const OutputFormats& formats,
                       OutputPaths& paths, Notifier& notifier, const HtmlWriter& html) {
    OpenButtons buttons;
    if (!formats.any())
        return buttons;
    if (formats.pbn) {
        writePbn(context, paths, notifier);
        buttons.pbn = buttonFor(paths.pbn);
    }
    if (formats.csv) {
        writeCsv(context, paths, notifier);
        buttons.csv = buttonFor(paths.csv);
    }
    if (formats.dlm) {
        writeDlm(context, paths, notifier);
        buttons.dlm = buttonFor(paths.dlm);
    }
    if (formats.dup) {
        writeDup(context, paths, notifier);
        buttons.dup = buttonFor(paths.dup);
    }
    const HtmlWriter& htmlWriter = html ? html : HtmlWriter(writeHtml);
    if (formats.pdf) {
        htmlWriter(context, paths, notifier, true);
        buttons.pdf = buttonFor(paths.pdf);
        buttons.html = buttonFor(paths.html);
    } else if (formats.html) {
        htmlWriter(context, paths, notifier, false);
        buttons.html = buttonFor(paths.html);
    }
    return buttons;
}

} // namespace kestrova
