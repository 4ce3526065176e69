#include "writers/output_formats.h"

#include "engine/control_ids.h"
#include "writers/csv_writer.h"
#include "writers/dlm_writer.h"
#include "writers/dup_writer.h"
#include "writers/html_writer.h"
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

const std::array<OutputFormat, 6>& outputFormats() {
    static const std::array<OutputFormat, 6> formats{{
        {"PBN", "pbn", ".pbn", ids::kPbnFormat, ids::kOpenPbn, writePbn, &OutputPaths::pbn,
         &OutputFormats::pbn, &WriteReport::pbn},
        {"DLM", "dlm", ".dlm", ids::kDlmFormat, ids::kOpenDlm, writeDlm, &OutputPaths::dlm,
         &OutputFormats::dlm, &WriteReport::dlm},
        {"DUP", "dup", ".dup", ids::kDupFormat, ids::kOpenDup, writeDup, &OutputPaths::dup,
         &OutputFormats::dup, &WriteReport::dup},
        {"HTML", "html", ".html", ids::kHtmlFormat, ids::kOpenHtml, writePage, &OutputPaths::html,
         &OutputFormats::html, &WriteReport::html},
        {"PDF", "pdf", ".pdf", ids::kPdfFormat, ids::kOpenPdf, writePageAndPdf, &OutputPaths::pdf,
         &OutputFormats::pdf, &WriteReport::pdf},
        {"CSV", "csv", ".csv", ids::kCsvFormat, ids::kOpenCsv, writeCsv, &OutputPaths::csv,
         &OutputFormats::csv, &WriteReport::csv},
    }};
    return formats;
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

const OutputFormat& formatWithResult(WriteOutcome WriteReport::*result) {
    for (const OutputFormat& format : outputFormats())
        if (format.result == result)
            return format;
    return outputFormats().front(); // every result has its row
}

} // namespace kestrova
