#include "writers/text_limit.h"

namespace kestrova {

std::string cutToUtf16Units(std::string_view utf8, std::size_t maxUnits) {
    std::size_t units = 0;
    std::size_t end = 0;
    while (end < utf8.size()) {
        // A four-byte sequence is the only one outside the basic plane.
        const std::size_t needed = static_cast<unsigned char>(utf8[end]) >= 0xF0 ? 2 : 1;
        if (units + needed > maxUnits)
            break;
        units += needed;
        ++end;
        // The continuation bytes of the character go with its lead byte.
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            ++end;
    }
    return std::string(utf8.substr(0, end));
}

std::string controlsAsSpaces(std::string_view utf8) {
    std::string text(utf8);
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = ' ';
    }
    return text;
}

} // namespace kestrova
