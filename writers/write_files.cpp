#include "writers/write_files.h"

#include "writers/html_writer.h"

namespace kestrova {

WriteReport writeFiles(const WriteContext& context, const OutputFormats& formats,
                       OutputPaths& paths, const FormatWritten& written, const HtmlWriter& html) {
    WriteReport report;
    const auto record = [&](const OutputFormat& format) {
        report.*format.result =
            (paths.*format.path).empty() ? WriteOutcome::Failed : WriteOutcome::Written;
    };
    const auto finish = [&](const Outcome& outcome) {
        report.failed = report.failed || outcome.failed;
        if (written)
            written(report, outcome);
    };
    if (!formats.any())
        return report;
    // A write's fixed order: PBN, CSV, DLM, DUP, then the page with its PDF.
    for (WriteOutcome WriteReport::*result :
         {&WriteReport::pbn, &WriteReport::csv, &WriteReport::dlm, &WriteReport::dup}) {
        const OutputFormat& format = formatWithResult(result);
        if (!(formats.*format.flag))
            continue;
        const Outcome outcome = format.write(context, paths);
        record(format);
        finish(outcome);
    }
    const bool pdf = formats.pdf;
    if (pdf || formats.html) {
        const Outcome outcome = html
                                    ? html(context, paths, pdf)
                                    : formatWithResult(pdf ? &WriteReport::pdf : &WriteReport::html)
                                          .write(context, paths);
        if (pdf)
            record(formatWithResult(&WriteReport::pdf));
        record(formatWithResult(&WriteReport::html));
        finish(outcome);
    }
    return report;
}

} // namespace kestrova
