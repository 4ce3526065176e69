#pragma once

#include "app/shell_opener.h"
#include "engine/notifier.h"
#include "engine/questioner.h"
#include "store/file_dialogs.h"

#include <memory>

class QMessageBox;
class QWidget;

namespace kestrova {

// The owner a message box gets: the window when it is on screen, else none.
QWidget* messageParent(QWidget* owner);

// Modal message box with one OK button, owned by the main window once it is shown; before
// that a top-level box kept above other windows.
class MessageBoxNotifier : public Notifier {
  public:
    explicit MessageBoxNotifier(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }
    void message(const std::string& text, const std::string& caption) override;

  private:
    QWidget* owner_;
};

class QtFileDialogs : public FileDialogs {
  public:
    explicit QtFileDialogs(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }
    std::optional<FileDialogResult> openFile(const FileDialogRequest& request) override;
    std::optional<FileDialogResult> saveFile(const FileDialogRequest& request) override;

  private:
    std::optional<FileDialogResult> run(const FileDialogRequest& request, bool save);
    QWidget* owner_;
};

// A modal Yes/No message box over the main window, with No as its default button so that a
// stray Enter never says Yes.
class MessageBoxQuestioner : public Questioner {
  public:
    explicit MessageBoxQuestioner(QWidget* owner = nullptr) : owner_(owner) {}
    bool ask(const std::string& text, const std::string& caption) override;
    // The box ask() runs, built apart so that its buttons can be seen without running it.
    static std::unique_ptr<QMessageBox> makeBox(const std::string& text, const std::string& caption,
                                                QWidget* owner);

  private:
    QWidget* owner_;
};

// Opens a file with the desktop's default application, and says so when the desktop can't.
class DesktopShell : public ShellOpener {
  public:
    explicit DesktopShell(Notifier& notifier) : notifier_(notifier) {}
    void open(const std::string& path) override;

  private:
    Notifier& notifier_;
};

} // namespace kestrova
