#include "app/wkhtmltox_version.h"

#include <dlfcn.h>

namespace kestrova {

namespace {

constexpr std::size_t kMaxVersionChars = 63;

// At most `limit` characters of a UTF-8 text, never cutting one in two.
std::string firstCharacters(const char* text, std::size_t limit) {
    std::string result;
    std::size_t characters = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const bool starts = (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
        if (starts && characters++ == limit)
            break;
        result += *p;
    }
    return result;
}

} // namespace

std::string wkhtmltopdfVersionText(const std::string& libraryPath) {
    void* library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return "DLL Not Found";
    void* symbol = dlsym(library, "wkhtmltopdf_version");
    std::string text = "Version string not found";
    if (symbol != nullptr) {
        using VersionFunction = const char* (*)();
        const auto version = reinterpret_cast<VersionFunction>(symbol);
        const char* result = version();
        text = result ? firstCharacters(result, kMaxVersionChars) : std::string();
    }
    dlclose(library);
    return text;
}

} // namespace kestrova
