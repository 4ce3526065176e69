#pragma once

#include <string>

namespace kestrova {

// The version text of the wkhtmltox library at `libraryPath` (at most 63 characters), or
// "DLL Not Found" when it cannot be loaded, or "Version string not found" when it has no
// "wkhtmltopdf_version". The library is released before returning.
std::string wkhtmltopdfVersionText(const std::string& libraryPath);

} // namespace kestrova
