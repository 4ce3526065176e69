#include "writers/write_files.h"

#include "writers/csv_writer.h"
#include "writers/dlm_writer.h"
#include "writers/dup_writer.h"
#include "writers/html_writer.h"
#include "writers/pbn_writer.h"

namespace kestrova {

WriteReport writeFiles(const WriteContext& context, const OutputFormats& formats,
                       OutputPaths& paths, Notifier& notifier, const HtmlWriter& html,
                       const FormatWritten& written) {
    WriteReport report;
    const auto record = [&](WriteOutcome WriteReport::*format, const std::string& path) {
        report.*format = path.empty() ? WriteOutcome::Failed : WriteOutcome::Written;
        if (written)
            written(format, report.*format);
    };
    if (!formats.any())
        return report;
    if (formats.pbn) {
        writePbn(context, paths, notifier);
        record(&WriteReport::pbn, paths.pbn);
    }
    if (formats.csv) {
        writeCsv(context, paths, notifier);
        record(&WriteReport::csv, paths.csv);
    }
    if (formats.dlm) {
        writeDlm(context, paths, notifier);
        record(&WriteReport::dlm, paths.dlm);
    }
    if (formats.dup) {
        writeDup(context, paths, notifier);
        record(&WriteReport::dup, paths.dup);
    }
    const HtmlWriter htmlWriter = html ? html : HtmlWriter(writeHtml);
    if (formats.pdf) {
        htmlWriter(context, paths, notifier, true);
        record(&WriteReport::pdf, paths.pdf);
        record(&WriteReport::html, paths.html);
    } else if (formats.html) {
        htmlWriter(context, paths, notifier, false);
        record(&WriteReport::html, paths.html);
    }
    return report;
}

} // namespace kestrova
