#pragma once

#include <filesystem>
#include <string>

namespace kestrova {

class Notifier;
class FileDialogs;
class ShellOpener;
class SeedReadings;
struct DeviceSeams;

// What the main window talks to outside itself. Anything left empty takes the real one: message
// boxes, the toolkit's file dialogs, the desktop shell, the machine's seed readings, the user's
// settings store and the program's own folder. Tests answer through their own.
struct Environment {
    Notifier* notifier = nullptr;
    FileDialogs* fileDialogs = nullptr;
    ShellOpener* shell = nullptr;
    SeedReadings* readings = nullptr;
    const DeviceSeams* devices = nullptr; // the camera and the sound input
    std::filesystem::path settingsFile;
    std::string programFolder;
};

} // namespace kestrova
