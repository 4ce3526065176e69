#pragma once

#include "app/controls.h"
#include "app/environment.h"

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

namespace kestrova {

class Controller;
class DialogLayout;
class MessageBoxNotifier;
class QtFileDialogs;
class DesktopShell;
class SystemSeedReadings;
class MessageBoxQuestioner;
class QtFolderChooser;
class AnsweringFileDialogs;

// Creates the main window, opens the files given (as openFiles() does) and runs the program's
// event loop; a start-up that must end shows nothing and gives a non-zero exit status.
int runMainWindow(Environment environment = {}, const std::vector<std::string>& files = {});

// The program's one main window: every control of a run, laid out in dialog units of its font.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(Environment environment = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    Controller& controller() { return *controller_; }
    // False when start-up found no usable temporary folder: the program must end unshown.
    bool startedUp() const { return startedUp_; }
    const Controls& controls() const { return controls_; }
    // Opens files handed over on the command line through their commands; returns those not
    // opened.
    std::vector<std::string> openFiles(const std::vector<std::string>& files);

  private:
    void buildControls();
    void buildMenus();
    void connectCommands();

    // Dialog units to pixels through the dialog font.
    QRect du(int x, int y, int w, int h) const;

    std::unique_ptr<MessageBoxNotifier> messageBoxes_;
    std::unique_ptr<QtFileDialogs> fileDialogs_;
    std::unique_ptr<DesktopShell> shell_;
    std::unique_ptr<SystemSeedReadings> readings_;
    std::unique_ptr<MessageBoxQuestioner> questions_;
    std::unique_ptr<QtFolderChooser> folderChooser_;
    std::unique_ptr<AnsweringFileDialogs> answering_;
    Environment environment_;
    Controls controls_;
    std::unique_ptr<Controller> controller_;
    DialogLayout* layout_ = nullptr;
    bool startedUp_ = true;
    double unitX_ = 1.5;
    double unitY_ = 1.625;
};

} // namespace kestrova
