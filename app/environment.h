#pragma once

#include <filesystem>
#include <functional>
#include <string>

class QWidget;

namespace kestrova {

class Notifier;
class FileDialogs;
class ShellOpener;
class SeedReadings;
class Questioner;
class VerifyDialog;
class FolderChooser;
enum class AboutBox;
struct AboutSources;
struct DeviceSeams;

// What the main window talks to outside itself. Anything left empty takes the real one: message
// boxes, the toolkit's file dialogs, the desktop shell, the machine's seed readings, the user's
// settings store and the program's own folder. Tests answer through their own.
struct Environment {
    Notifier* notifier = nullptr;
    FileDialogs* fileDialogs = nullptr;
    ShellOpener* shell = nullptr;
    SeedReadings* readings = nullptr;
    Questioner* questioner = nullptr; // Yes/No questions: a message box with No as default
    // Shows the report of "Verify deal file..."; empty runs the dialog modally.
    std::function<void(VerifyDialog&)> showVerifyReport;
    FolderChooser* folderChooser = nullptr;
    // Shows a Help menu box; empty runs it modally.
    std::function<void(AboutBox, const AboutSources&, QWidget*)> showAboutBox;
    const DeviceSeams* devices = nullptr; // the camera and the sound input
    std::filesystem::path settingsFile;
    std::string programFolder;
};

} // namespace kestrova
