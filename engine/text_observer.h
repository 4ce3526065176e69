#pragma once

#include <string_view>

namespace kestrova {

// The core keeps the texts of the boxes and labels it owns; a window mirrors them through this.
class TextObserver {
  public:
    virtual ~TextObserver() = default;
    virtual void boxAppended(std::string_view text) = 0;
    virtual void boxCleared() = 0;
    virtual void labelChanged(std::string_view text) = 0;
};

} // namespace kestrova
