#pragma once

#include "app/folder_chooser.h"
#include "settings/settings.h"

#include "testsupport/recording_notifier.h"
#include "testsupport/scripted_file_dialogs.h"
#include "testsupport/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <vector>

namespace kestrova::test {

// Answers the folder chooser: a folder, or nothing for Cancel. Every start folder is kept.
struct ScriptedFolderChooser : FolderChooser {
    std::optional<std::string> chooseFolder(const std::string& startFolder) override {
        starts.push_back(startFolder);
        return answer;
    }
    std::optional<std::string> answer;
    std::vector<std::string> starts;
};

// A program folder with the given style files in its css folder, and a settings store of its
// own, both in a fresh temporary folder.
struct SettingsFixture {
    explicit SettingsFixture(std::initializer_list<const char*> cssFiles = {
                                 "KestrovaLayout6x4.css", "KestrovaLayout4x4.css",
                                 "KestrovaLangEn.css", "KestrovaLangFr.css",
                                 "KestrovaPrintMono.css"}) {
        std::filesystem::create_directories(dir.path() / "program" / "css");
        for (const char* name : cssFiles)
            std::ofstream(dir.path() / "program" / "css" / name) << "body {}\n";
        resetSettings(settings, programFolder());
        applySettings(settings, applied);
    }
    std::string programFolder() const { return (dir.path() / "program").string() + "/"; }
    // The settings as the next start reads them from the store.
    Settings stored() {
        Settings s;
        RecordingNotifier quiet;
        SettingsStore(store.file(), quiet).loadSettings(s);
        return s;
    }

    TempDir dir;
    RecordingNotifier notifier;
    ScriptedFileDialogs files;
    ScriptedFolderChooser folders;
    Settings settings;
    AppliedSettings applied;
    SettingsStore store{dir.path() / "settings.json", notifier};
};

} // namespace kestrova::test
