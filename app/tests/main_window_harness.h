#pragma once

#include "app/controller.h"
#include "app/devices/device_seams.h"
#include "app/main_window.h"
#include "app/number_box.h"
#include "app/range_selector.h"
#include "app/shell_opener.h"
#include "app/verify_dialog.h"
#include "engine/control_ids.h"
#include "engine/deal_maker.h"
#include "engine/plugin_library.h"
#include "settings_fixture.h"
#include "testsupport/file_text.h"

#include "testsupport/recording_notifier.h"
#include "testsupport/scripted_file_dialogs.h"
#include "testsupport/scripted_questioner.h"
#include "testsupport/temp_dir.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace kestrova::test {

struct RecordingShell : ShellOpener {
    void open(const std::string& path) override { opened.push_back(path); }
    std::vector<std::string> opened;
};

struct FixedReadings : SeedReadings {
    uint64_t now = 5000000000ULL;
    std::optional<uint64_t> counter() override { return now += 1000; }
    std::optional<uint64_t> freeMemory() override { return 4ULL << 30; }
};

// A main window with every outside answer under the test's control: its settings store, program
// folder and working folder all live in a fresh temporary folder.
class WindowHarness {
  public:
    WindowHarness() { std::filesystem::create_directories(dir.path() / "program"); }

    std::string programFolder() const { return (dir.path() / "program").string() + "/"; }
    std::string outputs() const { return programFolder() + "Outputs/"; }
    std::filesystem::path settingsFile() const { return dir.path() / "settings.json"; }

    // Values under Software > Velmora > Kestrova, e.g. {"Main": {"NumberOfBoards": 150}}.
    void storeSettings(const std::string& kestrovaJson) {
        std::ofstream(settingsFile())
            << R"({"Software":{"Velmora":{"Kestrova":)" << kestrovaJson << "}}}";
    }

    // Every outside answer the harness controls; start() opens a window on it.
    Environment environment() {
        // The real camera, microphone and web requests come from the build's plugins.
        setPluginFolder(KESTROVA_PLUGIN_FOLDER);
        Environment env;
        env.notifier = &notifier;
        env.fileDialogs = &dialogs;
        env.shell = &shell;
        env.readings = &readings;
        env.questioner = &questioner;
        env.showVerifyReport = [this](VerifyDialog& dialog) {
            if (onVerifyReport)
                onVerifyReport(dialog);
            verifyReports.push_back(dialog.reportText());
        };
        env.folderChooser = &folders;
        env.showAboutBox = showAboutBox;
        env.devices = devices;
        env.settingsFile = settingsFile();
        env.programFolder = programFolder();
        return env;
    }

    MainWindow& start() {
        window = std::make_unique<MainWindow>(environment());
        return *window;
    }

    Controller& c() { return window->controller(); }
    const Controls& controls() { return window->controls(); }

    // As a user types into the boards box: the text changes and the box reports it.
    void typeBoards(const QString& text) { controls().boards->edit()->setText(text); }
    void typeFirstBoard(const QString& text) { controls().firstBoard->edit()->setText(text); }

    // Presses a button or toggles a check box as a user would: nothing happens while it is grey.
    void click(int id) {
        auto* b = qobject_cast<QAbstractButton*>(controls().widgets.value(id));
        QVERIFY2(b, qPrintable(QStringLiteral("no button %1").arg(id)));
        b->click();
    }

    // An entropy file of the given bytes, written as the program writes them.
    std::string entropyFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir.file(name);
        std::ofstream out(path);
        out << bytes.size() / 12 << "\n";
        for (size_t g = 0; g + 12 <= bytes.size(); g += 12) {
            char line[40];
            uint32_t w[3];
            for (int k = 0; k < 3; ++k) {
                const uint8_t* b = &bytes[g + 4 * k];
                w[k] = b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24;
            }
            std::snprintf(line, sizeof line, "%10u%11u%11u\n", w[0], w[1], w[2]);
            out << line;
        }
        return path;
    }
    static std::vector<uint8_t> someBytes(int n, int seed = 7) {
        std::vector<uint8_t> v(n);
        uint32_t x = 2463534242u + seed;
        for (auto& b : v) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = static_cast<uint8_t>(x >> 24);
        }
        return v;
    }
    // Picks an entropy file through the Pick button's dialog.
    void pick(const std::string& path) {
        dialogs.answer(path);
        click(ids::kPick);
    }
    // Deals the boards box's count, then writes them as PBN under the given deal store name.
    void dealAndWritePbn(const std::string& name) {
        click(ids::kMakeDeals);
        click(ids::kPbnFormat);
        dialogs.answer(outputs() + name + ".ksv");
        click(ids::kWriteFiles);
    }
    static int boardsIn(const std::string& pbn) { return occurrences(pbn, "[Board \""); }

    TempDir dir;
    RecordingNotifier notifier;
    ScriptedFileDialogs dialogs;
    RecordingShell shell;
    FixedReadings readings;
    ScriptedQuestioner questioner;
    // The reports "Verify deal file..." showed; a test may also work the dialog while it shows.
    std::vector<QString> verifyReports;
    std::function<void(VerifyDialog&)> onVerifyReport;
    ScriptedFolderChooser folders;
    // Empty: the Help menu's boxes run modally.
    std::function<void(AboutBox, const AboutSources&, QWidget*)> showAboutBox;
    const DeviceSeams* devices = nullptr; // the real camera and sound input when null
    std::unique_ptr<MainWindow> window;
};

} // namespace kestrova::test
