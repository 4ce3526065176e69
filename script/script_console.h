#pragma once

#include <string>

namespace kestrova {

// The Scripting window's side of a run: its console and its Verbose box.
class ScriptConsole {
  public:
    virtual ~ScriptConsole() = default;
    // Appends UTF-8 text at the end of the console and shows the last line.
    virtual void append(const std::string& utf8) = 0;
    // Sets the Verbose check box, so later runs start with the script's choice.
    virtual void setVerboseBox(bool on) = 0;
};

} // namespace kestrova
