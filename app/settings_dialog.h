#pragma once

#include "settings/settings.h"

#include <QDialog>

#include <array>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kestrova {

class FileDialogs;
class FolderChooser;
class HandRecordPanel;
class Notifier;
class NumberBox;

// What the Settings dialog edits and whom it asks.
struct SettingsDialogContext {
    Settings& settings;
    AppliedSettings& applied; // the hand-record options in force are shown and replaced
    SettingsStore& store;
    std::string programFolder; // with its trailing "/"
    Notifier& notifier;
    FileDialogs& fileDialogs;     // the library choosers
    FolderChooser& folderChooser; // the working folder
};

// The only place where the settings are edited and saved. OK writes every field, saves the
// store, and puts the settings in force; Cancel changes nothing. Either way the main window
// re-applies the security flags from the settings afterwards.
class SettingsDialog : public QDialog {
    Q_OBJECT
  public:
    SettingsDialog(SettingsDialogContext context, QWidget* owner = nullptr);

    void accept() override;
    // After OK: whether the store took the values (false after "Failed to access registry").
    bool saved() const { return saved_; }

    enum SecurityBox {
        FullSourceSave,
        SourceFileLoad,
        EntropyFileLoad,
        DealsLoad,
        SecurityChanges
    };
    enum LibraryBox { Dds, Lua, Wkhtmltox };

    NumberBox* numberOfBoards() const { return boards_; }
    QRadioButton* radioNoiseRadio() const { return radioNoise_; }
    QRadioButton* anuRadio() const { return anu_; }
    QLineEdit* siteBox() const { return site_; }
    QCheckBox* doubleDummyBox() const { return doubleDummy_; }
    HandRecordPanel* handRecord() const { return handRecord_; }
    QCheckBox* securityBox(SecurityBox which) const { return security_[which]; }
    QCheckBox* healthChecksBox() const { return healthChecks_; }
    QLineEdit* workingDirectoryBox() const { return workingDirectory_; }
    QPushButton* workingDirectoryChange() const { return workingDirectoryChange_; }
    QLineEdit* libraryBox(LibraryBox which) const { return libraries_[which]; }
    QPushButton* libraryChange(LibraryBox which) const { return libraryChanges_[which]; }

  private:
    void load();
    void chooseWorkingDirectory();
    void chooseLibrary(LibraryBox which);

    SettingsDialogContext c_;
    bool saved_ = false;
    NumberBox* boards_;
    QRadioButton* radioNoise_;
    QRadioButton* anu_;
    QLineEdit* site_;
    QCheckBox* doubleDummy_;
    HandRecordPanel* handRecord_;
    std::array<QCheckBox*, 5> security_{};
    QCheckBox* healthChecks_;
    QLineEdit* workingDirectory_;
    QPushButton* workingDirectoryChange_;
    std::array<QLineEdit*, 3> libraries_{};
    std::array<QPushButton*, 3> libraryChanges_{};
};

// Runs the Settings dialog modally over `owner`. True when confirmed with OK: the settings are
// then written, saved and put in force (the hand-record options in force replaced). Either way
// the caller re-applies the security flags of context.settings to its controls afterwards.
bool editSettings(const SettingsDialogContext& context, QWidget* owner);

// The radio-noise web service as the program names it.
inline constexpr const char* kRadioNoiseDisplayName = "RANDOM.ORG";

} // namespace kestrova
