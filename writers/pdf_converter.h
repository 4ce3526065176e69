// The PDF of an HTML hand-record page, made by the wkhtmltox library loaded for one conversion.
#pragma once

#include "engine/outcome.h"
#include "writers/write_context.h"

#include <string>

namespace kestrova {

// What the library reported during the last conversion, one message and CR LF each.
struct PdfLogs {
    std::string errors;
    std::string warnings;
};

// The program's logs: they outlive each conversion, which empties them when it starts.
PdfLogs& programPdfLogs();

// The library's paper size for the hand-record paper: "Letter", or "A4" for anything else.
std::string paperSizeFor(const HandRecordOptions& options);

// The PDF's Title: the event and the date, "Spring Pairs 2020-05-17"; the date alone when there
// is no event.
std::string pdfTitleFor(const WriteContext& context);

// "Name.html" -> "Name.pdf": everything after the last "." becomes "pdf".
std::string pdfPathFor(const std::string& pagePath);

// A new empty file beside the PDF for the library to write into, named as the safe save names
// its temporary files, with the ".pdf" the library wants: the finished PDF is renamed over the
// real name, so a conversion cut short leaves an earlier PDF whole and no part of a new one.
// Empty when it cannot be created (errno tells why).
std::string makeTempPdf(const std::string& pdfPath);

// Converts the page at paths.html (portrait on the hand-record paper, colour, print media) to pdfPathFor(paths.html),
// with the library at context.wkhtmltoxDLL, through a temporary file renamed into place. Once
// the library is bound, paths.pdf is the new PDF, or empty when none was made; a library that
// cannot be used leaves it as it was. Saves outputBase + "pdfErrors.txt" and "pdfWarnings.txt"
// when the library reported anything of that kind; empty logs leave older files in place.
Outcome convertToPdf(const WriteContext& context, OutputPaths& paths,
                     PdfLogs& logs = programPdfLogs());

} // namespace kestrova
