// The HTML hand records: one page of boards styled by the stylesheets it links and copies.
#pragma once

#include "writers/write_context.h"

#include <string>
#include <vector>

namespace kestrova {

class Notifier;

// The stylesheets a page links, in order, as relative paths ("css/KestrovaLayout6x4.css"):
// layout, language, the print-media sheet unless it is "none", and the ten sheet.
std::vector<std::string> stylesheetList(const HandRecordOptions& options);

// "&", "<" and ">" as entities, so that site and event texts never become markup.
std::string escapeHtml(const std::string& text);

// Writes boards fromBoard..toBoard as a page beside outputBase, copies the linked stylesheets
// from the program's css folder into a css folder beside it (never over an existing copy), and
// when makePdf converts the finished page to PDF. Records the page's path (empty when none).
void writeHtml(const WriteContext& context, OutputPaths& paths, Notifier& notifier, bool makePdf);

} // namespace kestrova
