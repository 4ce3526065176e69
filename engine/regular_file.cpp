#include "engine/regular_file.h"

#include <sys/stat.h>

namespace kestrova {

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace kestrova
