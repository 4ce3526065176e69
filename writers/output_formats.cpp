#include "writers/output_formats.h"

#include "engine/control_ids.h"
#include "writers/csv_writer.h"
#include "writers/dlm_writer.h"
#include "writers/dup_writer.h"
#include "writers/html_writer.h"
#include "writers/lin_writer.h"
#include "writers/pbn_writer.h"

namespace kestrova {

namespace {

Outcome writePage(const WriteContext& context, OutputPaths& paths) {
    return writeHtml(context, paths, false);
}

Outcome writePageAndPdf(const WriteContext& context, OutputPaths& paths) {
    return writeHtml(context, paths, true);
}

} // namespace

const std::array<OutputFormat, kOutputFormatCount>& outputFormats() {
    using enum OutputFormatId;
    // A write's fixed order: PBN, CSV, LIN, DLM, DUP, then the page with its PDF.
    static constexpr std::array<OutputFormat, kOutputFormatCount> formats{{
        {Pbn, "PBN", "pbn", ".pbn", ids::kPbnFormat, ids::kOpenPbn, writePbn, 0},
        {Dlm, "DLM", "dlm", ".dlm", ids::kDlmFormat, ids::kOpenDlm, writeDlm, 3},
        {Dup, "DUP", "dup", ".dup", ids::kDupFormat, ids::kOpenDup, writeDup, 4},
        {Html, "HTML", "html", ".html", ids::kHtmlFormat, ids::kOpenHtml, writePage, 5},
        {Pdf, "PDF", "pdf", ".pdf", ids::kPdfFormat, ids::kOpenPdf, writePageAndPdf, 5},
        {Csv, "CSV", "csv", ".csv", ids::kCsvFormat, ids::kOpenCsv, writeCsv, 1},
        {Lin, "LIN", "lin", ".lin", ids::kLinFormat, ids::kOpenLin, writeLin, 2},
    }};
    static_assert(
        [] {
            for (std::size_t i = 0; i < formats.size(); ++i)
                if (formats[i].id != static_cast<OutputFormatId>(i))
                    return false;
            return true;
        }(),
        "every format's row sits at its id");
    return formats;
}

const OutputFormat& outputFormat(OutputFormatId id) {
    return outputFormats()[static_cast<std::size_t>(id)];
}

const OutputFormat* formatWithBox(int box) {
    for (const OutputFormat& format : outputFormats())
        if (format.box == box)
            return &format;
    return nullptr;
}

const OutputFormat* formatWithOpen(int open) {
    for (const OutputFormat& format : outputFormats())
        if (format.open == open)
            return &format;
    return nullptr;
}

bool OutputFormats::any() const {
    for (bool on : values)
        if (on)
            return true;
    return false;
}

} // namespace kestrova
