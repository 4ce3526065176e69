#pragma once

#include "app/app_state.h"
#include "app/environment.h"
#include "settings/settings.h"
#include "engine/deal_set.h"
#include "engine/entropy_pool.h"
#include "entropy/entropy_file.h"
#include "writers/write_context.h"
#include "writers/write_files.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class QWidget;

namespace kestrova {

struct Controls;
class BoxMirror;

// Every button, box and menu command of the main window ends up here, under the window's
// enabling rules. Buttons, menus and script commands all come through command().
class Controller : public QObject {
    Q_OBJECT
  public:
    Controller(Controls& controls, QWidget* window, const Environment& environment);
    ~Controller() override;

    // Brings every control into its start state; returns false when the program must end.
    bool startUp();
    // Removes what the run left in the temporary folder; settings are never saved at exit.
    void shutDown();

    void command(int id, const std::string& argument = {});
    bool isEnabled(int id) const;
    bool isChecked(int id) const;
    QString text(int id) const;

    // After the Settings dialog closes, whatever its result.
    void reapplySecurityFlags();

    const AppState& state() const { return state_; }
    DealSet& deals() { return deals_; }
    EntropyPool& pool() { return pool_; }
    Settings& settings() { return settings_; }
    const AppliedSettings& applied() const { return applied_; }
    const WriteContext& writeContext() const { return context_; }
    const OutputPaths& outputPaths() const { return paths_; }
    const std::string& programFolder() const { return programFolder_; }

  private:
    void setEnabled(int id, bool on);
    void setChecked(int id, bool on);
    void flushBoxes();

    // Commands.
    void boardCountChanged();
    void firstBoardChanged();
    void sourceSelected(int id);
    void sourceGainedMaterial(int id);
    void uncheckSource(int id);
    void pickEntropyFile();
    void loadEntropyFile(const std::string& path);
    void getEntropy();
    void clearEntropy();
    void makeDealsCommand();
    void saveDealsCommand();
    void writeFilesCommand();
    void clearDeals();
    void viewDeals();
    void outputFormatChanged(int id);
    void openOutput(int id);
    void saveEntropy();
    void resetCommand();
    void deleteRegistryEntries();
    void importDeals(bool useAll);

    // Shared steps.
    void captureRunSettings();
    // Deals the missing boards and raises the boards box's lower bound to what is held.
    void dealMissingBoards();
    void afterDealing();
    void dealBeforeSaving();
    // Saves the set, asking for a name unless it was saved before; true when it is now saved.
    bool saveCurrentSet();
    void afterSaving();
    void applyOpenButtons(const OpenButtons& buttons);
    bool sourceIsReady(int source) const;
    OutputFormats formats() const;

    Controls& c_;
    QWidget* window_;
    Notifier& notifier_;
    FileDialogs& dialogs_;
    ShellOpener& shell_;
    SeedReadings& readings_;

    AppState state_;
    Settings settings_;
    AppliedSettings applied_;
    std::unique_ptr<SettingsStore> store_;
    std::string programFolder_;
    EntropyPool pool_;
    DealSet deals_;
    EntropyFile entropyFile_;
    WriteContext context_;
    OutputPaths paths_;
    std::string outputBase_;
    std::unique_ptr<BoxMirror> entropyMirror_;
    std::unique_ptr<BoxMirror> dealsMirror_;
    // Commands whose features are not in this build yet stay disabled whatever the rules say.
    QSet<int> unavailable_;
};

} // namespace kestrova
