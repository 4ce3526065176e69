#pragma once

#include <cstdint>
#include <map>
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
    bool pdfChecked = false; // as the PDF box was after its last command
    bool initialising = true;

    // The buttons whose state follows what the run did rather than what it holds now: each is
    // decided by the commands the rules name and kept until one of them decides again (Save
    // Deals, say, stays grey after Get Entropy until a deal command or the boards box decides).
    struct Decided {
        bool makeDeals = false;
        bool saveDeals = false;
        bool clearDeals = false; // stays enabled after Clear Deals itself
        bool writeFiles = false;
        std::map<int, bool> openable; // an "Open" button: whether its writer last succeeded
    } decided;
    // What the security settings allowed when the window last applied them (at start-up and
    // when the Settings dialog closes), which a Reset alone does not change.
    struct Allowed {
        bool dealsLoad = true;
        bool sourceFiles = true;
        bool entropyFiles = true;
        bool securityChanges = true;
    } allowed;

    bool busy = false; // a web request runs; the commands that would meddle with it are grey
    std::string runFolder;    // private to this run, removed at exit; ends in "/"
    std::string snapshotPath; // inside runFolder
    uint64_t startCounter = 0;
};

} // namespace kestrova
