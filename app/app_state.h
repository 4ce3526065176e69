#pragma once

#include <cstdint>
#include <string>

namespace kestrova {

// What the main window knows between commands.
struct AppState {
    int boardCount = 0; // 0 while the boards box holds no valid number
    int source = 0;     // radio number 1003..1009, 0 for none
    bool sourceReady = false;
    bool entropyFileLoaded = false;
    bool entropyEnough = false;
    bool hasDeals = false;
    bool setComplete = false;
    bool dealsUnsaved = false;
    bool anyFormat = false;
    bool htmlWasChecked = false;
    bool initialising = true;
    bool busy = false; // a web request runs; the commands that would meddle with it are grey
    std::string runFolder;    // private to this run, removed at exit; ends in "/"
    std::string snapshotPath; // inside runFolder
    uint64_t startCounter = 0;
};

} // namespace kestrova
