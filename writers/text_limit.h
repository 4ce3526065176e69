#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrova {

// How many UTF-16 units a typed site or event may hold.
inline constexpr std::size_t kMaxTypedTextUnits = 255;

// The longest start of utf8 that takes at most maxUnits UTF-16 units and ends on a character
// boundary: a character outside the basic plane takes two units and is dropped whole when only
// one is left, never split into half a surrogate pair.
std::string cutToUtf16Units(std::string_view utf8, std::size_t maxUnits = kMaxTypedTextUnits);

// The text with CR, LF, NUL, the other C0 controls and DEL each replaced by a space: site and
// event go into line-based files, where a line break would start a line of their own.
std::string controlsAsSpaces(std::string_view utf8);

} // namespace kestrova
