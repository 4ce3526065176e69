#pragma once

#include "script/script_console.h"

#include <optional>
#include <string>
#include <vector>

namespace kestrova::test {

// A console that keeps every piece written to it and the last state of its Verbose box.
struct RecordingConsole : ScriptConsole {
    void append(const std::string& utf8) override {
        pieces.push_back(utf8);
        text += utf8;
    }
    void setVerboseBox(bool on) override { verboseBox = on; }

    std::vector<std::string> pieces;
    std::string text;
    std::optional<bool> verboseBox;
};

} // namespace kestrova::test
