#include "pdf_title.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace kestrova::wk {
namespace {

// The UTF-16BE hex string of a text, with its byte-order mark; bytes that are not UTF-8 become
// U+FFFD.
std::string utf16Hex(std::string_view utf8) {
    std::string hex = "<FEFF";
    auto unit = [&](unsigned u) {
        char four[5];
        std::snprintf(four, sizeof four, "%04X", u & 0xFFFFu);
        hex += four;
    };
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const size_t length = b < 0x80         ? 1
                              : (b >> 5) == 6  ? 2
                              : (b >> 4) == 14 ? 3
                              : (b >> 3) == 30 ? 4
                                               : 0;
        unsigned code = 0xFFFD;
        bool valid = length != 0 && i + length <= utf8.size();
        if (valid) {
            code = length == 1 ? b : b & (0x7Fu >> length);
            for (size_t k = 1; k < length; ++k) {
                const auto c = static_cast<unsigned char>(utf8[i + k]);
                valid = valid && (c >> 6) == 2;
                code = (code << 6) | (c & 0x3Fu);
            }
            static constexpr unsigned kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
            valid = valid && code >= kLeast[length] && code <= 0x10FFFF &&
                    (code < 0xD800 || code > 0xDFFF);
        }
        if (!valid) {
            code = 0xFFFD;
            i += 1;
        } else {
            i += length;
        }
        if (code >= 0x10000) {
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            unit(code);
        }
    }
    return hex + ">";
}

// The number after `key` in a dictionary text ("/Size 30" -> 30).
std::optional<long> numberAfter(std::string_view text, std::string_view key) {
    const auto at = text.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    size_t i = at + key.size();
    while (i < text.size() && text[i] == ' ')
        ++i;
    long value = 0;
    const size_t start = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    if (i == start)
        return std::nullopt;
    return value;
}

// "/Root 2 0 R" -> "2 0 R".
std::optional<std::string> referenceAfter(std::string_view text, std::string_view key) {
    const auto at = text.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    const auto end = text.find('R', at);
    if (end == std::string_view::npos)
        return std::nullopt;
    std::string_view ref = text.substr(at + key.size(), end + 1 - at - key.size());
    while (!ref.empty() && ref.front() == ' ')
        ref.remove_prefix(1);
    return std::string(ref);
}

// The lines of the old information dictionary other than its title, each ending in "\n".
std::string otherInfoLines(std::string_view pdf, long infoObject) {
    std::string head = "\n";
    head += std::to_string(infoObject);
    head += " 0 obj\n<<\n";
    const auto at = pdf.find(head);
    if (at == std::string_view::npos)
        return std::string();
    const auto begin = at + head.size();
    const auto end = pdf.find(">>\nendobj", begin);
    if (end == std::string_view::npos)
        return std::string();
    std::string lines;
    std::string_view body = pdf.substr(begin, end - begin);
    while (!body.empty()) {
        const auto eol = body.find('\n');
        const std::string_view line =
            body.substr(0, eol == std::string_view::npos ? body.size() : eol + 1);
        if (line.substr(0, 6) != "/Title")
            lines += line;
        body.remove_prefix(line.size());
    }
    if (!lines.empty() && lines.back() != '\n')
        lines += '\n';
    return lines;
}

} // namespace

bool setPdfTitle(const std::string& path, const std::string& titleUtf8) {
    std::string pdf;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        pdf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const auto startxref = pdf.rfind("startxref");
    const auto trailer = pdf.rfind("trailer", startxref);
    if (startxref == std::string::npos || trailer == std::string::npos)
        return false;
    const std::string_view dictionary = std::string_view(pdf).substr(trailer, startxref - trailer);
    const auto size = numberAfter(dictionary, "/Size");
    const auto root = referenceAfter(dictionary, "/Root");
    const auto previous = numberAfter(std::string_view(pdf).substr(startxref), "startxref\n");
    if (!size || !root || !previous || *size <= 0)
        return false;
    const auto oldInfo = numberAfter(dictionary, "/Info");

    std::string update = pdf.back() == '\n' ? "" : "\n";
    const size_t objectOffset = pdf.size() + update.size();
    update += std::to_string(*size) + " 0 obj\n<<\n/Title " + utf16Hex(titleUtf8) + "\n" +
              (oldInfo ? otherInfoLines(pdf, *oldInfo) : std::string()) + ">>\nendobj\n";
    const size_t xrefOffset = pdf.size() + update.size();
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", objectOffset);
    update += "xref\n" + std::to_string(*size) + " 1\n" + entry;
    update += "trailer\n<<\n/Size " + std::to_string(*size + 1) + "\n/Info " +
              std::to_string(*size) + " 0 R\n/Root " + *root + "\n/Prev " +
              std::to_string(*previous) + "\n>>\nstartxref\n" + std::to_string(xrefOffset) +
              "\n%%EOF\n";

    // The whole file again beside it, then renamed over it: a failure leaves the PDF as it was.
    pdf += update;
    const std::string temporary = path + ".title";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out)
        return false;
    bool ok = std::fwrite(pdf.data(), 1, pdf.size(), out) == pdf.size();
    ok = std::fflush(out) == 0 && ok;
    ok = fsync(fileno(out)) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace kestrova::wk
