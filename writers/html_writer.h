// The HTML hand records: one page of boards styled by the stylesheets it links and copies.
#pragma once

#include "engine/outcome.h"
#include "writers/write_context.h"

#include <string>
#include <vector>

namespace kestrova {

// The stylesheets a page links, in order, as relative paths ("css/KestrovaLayout6x4.css"):
// layout, language, the print-media sheet unless it is "none", the paper sheet for Letter, and
// the ten sheet.
std::vector<std::string> stylesheetList(const HandRecordOptions& options);

// How many boards one page box holds: the deals per page, but no more than a layout named
// "<rows>x<columns>" prints on one sheet, so that every sheet carries its heading.
int boardsPerPageBox(const HandRecordOptions& options);

// The page's lang attribute: the language sheet's name in lower case ("Fr" -> "fr"); empty when
// the name is not a language tag of letters and hyphens.
std::string pageLanguage(const std::string& language);

// "&", "<" and ">" as entities, so that site and event texts never become markup.
std::string escapeHtml(const std::string& text);

// Writes boards fromBoard..toBoard as a page beside outputBase, puts the program's copies of the
// linked stylesheets into a css folder beside it (replacing a copy that is missing, empty or
// different), and when makePdf converts the finished page to PDF. With double-dummy results each
// board's box shows its trick table and, when known, its par under the board's vulnerability.
// Records the page's path (empty when none); the outcome's file is the page.
Outcome writeHtml(const WriteContext& context, OutputPaths& paths, bool makePdf);

} // namespace kestrova
