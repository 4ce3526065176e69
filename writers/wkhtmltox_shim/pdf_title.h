// The document title of a finished PDF, set by an incremental update: the program's own --title
// is lost on systems whose wkhtmltopdf is built on an unpatched Qt.
#pragma once

#include <string>

namespace kestrova::wk {

// Appends to the PDF at `path` a new document-information dictionary holding `titleUtf8` (as
// UTF-16, so any character survives) and the entries of the old one, and a trailer pointing at
// it. False, with the file untouched, when the file does not end in a classic cross-reference
// trailer this can follow, or cannot be read or appended to.
bool setPdfTitle(const std::string& path, const std::string& titleUtf8);

} // namespace kestrova::wk
