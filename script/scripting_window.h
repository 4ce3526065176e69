#pragma once

#include "script/script_console.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <string>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace kestrova {

class FileDialogs;
class Notifier;
class Questioner;
class ScriptHost;
class ScriptWindow;

// The Scripting window's controls, by number.
namespace script_ids {
constexpr int kClose = 2;
constexpr int kEditor = 1073;
constexpr int kConsole = 1074;
constexpr int kRun = 1075;
constexpr int kRunLine = 1076;
constexpr int kRunSelection = 1077;
constexpr int kLoad = 1079;
constexpr int kSave = 1080;
constexpr int kSaveAs = 1081;
constexpr int kClear = 1082;
constexpr int kVerbose = 1083;
constexpr int kStop = 1086; // enabled while a chunk runs
} // namespace script_ids

// What the Scripting window needs from the program. The functions are read at each use, so a
// changed setting counts from then on.
struct ScriptingSetup {
    ScriptWindow* target = nullptr; // the main window, as scripts drive it
    Notifier* notifier = nullptr;   // message boxes
    // Asks before Esc throws away unsaved text; none: Esc closes at once.
    Questioner* questioner = nullptr;
    FileDialogs* fileDialogs = nullptr;
    std::function<std::string()> luaLibraryPath;   // the LuaDLL setting
    std::function<std::string()> workingDirectory; // the WorkingDirectory setting
    bool (*cKeyDown)() = nullptr;                  // empty: the keyboard's real state
};

// The modeless window where scripts are typed, loaded, saved and run, with the console that
// shows their output. It deletes itself when closed.
class ScriptingWindow : public QDialog, private ScriptConsole {
    Q_OBJECT
  public:
    // scriptName is the remembered script file name, which outlives the window.
    ScriptingWindow(QWidget* owner, const ScriptingSetup& setup, std::string& scriptName);
    ~ScriptingWindow() override;

    // Finds or makes the shared host and attaches to it. With no usable library it shows
    // "Failed to load Lua DLL", discards the host, closes the window and answers false.
    bool attachHost();

    // A press of button id, through the same handler as a click.
    void press(int id);

    QPushButton* button(int id) const;
    QPlainTextEdit* editor() const { return editor_; }
    QPlainTextEdit* console() const { return console_; }
    QCheckBox* verboseBox() const { return verbose_; }

    // Esc: with text not yet saved, asks first.
    void reject() override;

  protected:
    // Ctrl+Return in the editor runs rather than breaking the line.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void run(int id);
    void load();
    void save();
    void saveAs();
    void append(const std::string& utf8) override;
    void setVerboseBox(bool on) override;

    const ScriptingSetup& setup_;
    std::string& scriptName_;
    ScriptHost* host_ = nullptr;
    QPlainTextEdit* editor_ = nullptr;
    QPlainTextEdit* console_ = nullptr;
    QCheckBox* verbose_ = nullptr;
    bool running_ = false;
};

// The chunk the Run buttons hand to the interpreter, from the editor's text and selection.
QString scriptChunk(int button, const QString& text, int selectionStart, int selectionEnd);

// The main window's Scripting menu: at most one Scripting window, opened on demand.
class ScriptingMenu {
  public:
    ScriptingMenu(QWidget* mainWindow, ScriptingSetup setup);
    ~ScriptingMenu();
    ScriptingMenu(const ScriptingMenu&) = delete;
    ScriptingMenu& operator=(const ScriptingMenu&) = delete;

    // "&Script &editor": brings the open window to the top, or opens one. Null when no window
    // could be opened (no usable Lua library; the user has been told).
    ScriptingWindow* scriptEditor();
    // "&Load script": as scriptEditor, then Load.
    void loadScript();
    // "&Run script": as scriptEditor, then Load, then Run (also after a cancelled dialog).
    void runScript();

    // The open window, or null.
    ScriptingWindow* window() const { return window_; }
    const std::string& scriptName() const { return scriptName_; }

  private:
    QWidget* mainWindow_;
    ScriptingSetup setup_;
    std::string scriptName_;
    QPointer<ScriptingWindow> window_;
};

} // namespace kestrova
