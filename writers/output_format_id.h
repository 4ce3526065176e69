// The output formats by name, and a value for each of them. The formats themselves (names,
// extensions, controls, writers) are rows of one table: writers/output_formats.cpp.
#pragma once

#include <array>
#include <cstddef>

namespace kestrova {

// One per row of the formats' table, in the order of the window's "Output formats" group.
enum class OutputFormatId { Pbn, Dlm, Dup, Html, Pdf, Csv, Lin, Count };

inline constexpr std::size_t kOutputFormatCount = static_cast<std::size_t>(OutputFormatId::Count);

// One T for every output format.
template <typename T> struct PerFormat {
    std::array<T, kOutputFormatCount> values{};

    T& operator[](OutputFormatId id) { return values[static_cast<std::size_t>(id)]; }
    const T& operator[](OutputFormatId id) const { return values[static_cast<std::size_t>(id)]; }
};

} // namespace kestrova
