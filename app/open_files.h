#pragma once

#include "store/file_dialogs.h"

#include <optional>
#include <string>
#include <vector>

namespace kestrova {

class Controller;

// The file dialogs of the window, with one answer given in advance: files handed over on the
// command line (the desktop's "Open with") go through the same commands a user would choose,
// and the dialog each command shows is answered with the file instead of asking.
class AnsweringFileDialogs : public FileDialogs {
  public:
    explicit AnsweringFileDialogs(FileDialogs& asks) : asks_(asks) {}

    // The next open dialog returns path, with the request's file type that matches its name.
    void answerNextOpen(std::string path) { answer_ = std::move(path); }
    // Whether the answer is still waiting (no command asked for a file).
    bool answerPending() const { return answer_.has_value(); }
    void dropAnswer() { answer_.reset(); }

    std::optional<FileDialogResult> openFile(const FileDialogRequest& request) override;
    std::optional<FileDialogResult> saveFile(const FileDialogRequest& request) override;

  private:
    FileDialogs& asks_;
    std::optional<std::string> answer_;
};

// The command that opens a file of this name: Import > Use all in file for a deal store or PBN
// file, Load script for a script, Pick for an entropy file; 0 for a file of another kind.
int commandOpening(const std::string& path);

// Opens each file through its command, in order. Returns the files no command took (their
// command is turned off, by the settings or the state of the window).
std::vector<std::string> openFiles(Controller& controller, AnsweringFileDialogs& dialogs,
                                   const std::vector<std::string>& files);

} // namespace kestrova
