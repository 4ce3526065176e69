#include "writers/write_files.h"

#include "writers/html_writer.h"

#include <algorithm>

namespace kestrova {

WriteReport writeFiles(const WriteContext& context, const OutputFormats& formats,
                       OutputPaths& paths, const FormatWritten& written, const HtmlWriter& html) {
    using enum OutputFormatId;
    WriteReport report;
    const auto record = [&](OutputFormatId id) {
        report[id] = paths[id].empty() ? WriteOutcome::Failed : WriteOutcome::Written;
    };
    const auto finish = [&](const Outcome& outcome) {
        report.failed = report.failed || outcome.failed;
        if (written)
            written(report, outcome);
    };
    if (!formats.any())
        return report;
    // A write's fixed order is the formats' write steps; the page and its PDF are one step.
    std::array<const OutputFormat*, kOutputFormatCount> order{};
    std::ranges::transform(outputFormats(), order.begin(),
                           [](const OutputFormat& format) { return &format; });
    std::ranges::stable_sort(order, {}, &OutputFormat::writeStep);
    bool pageWritten = false;
    for (const OutputFormat* format : order) {
        if (format->id == Html || format->id == Pdf) {
            const bool pdf = formats[Pdf];
            if (pageWritten || !(pdf || formats[Html]))
                continue;
            pageWritten = true;
            const Outcome outcome = html ? html(context, paths, pdf)
                                         : outputFormat(pdf ? Pdf : Html).write(context, paths);
            if (pdf)
                record(Pdf);
            record(Html);
            finish(outcome);
            continue;
        }
        if (!formats[format->id])
            continue;
        const Outcome outcome = format->write(context, paths);
        record(format->id);
        finish(outcome);
    }
    return report;
}

} // namespace kestrova
