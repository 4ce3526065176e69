#pragma once

#include <string>

namespace kestrova {

// The desktop's "open" action for a written file.
class ShellOpener {
  public:
    virtual ~ShellOpener() = default;
    virtual void open(const std::string& path) = 0;
};

} // namespace kestrova
