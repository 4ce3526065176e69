#pragma once

#include <string>

namespace kestrova {

// Every message the program shows goes through this seam: the window shows a modal box with one
// OK button, tests record the calls. An empty caption means the toolkit's default caption.
class Notifier {
  public:
    virtual ~Notifier() = default;
    virtual void message(const std::string& text, const std::string& caption) = 0;
};

} // namespace kestrova
