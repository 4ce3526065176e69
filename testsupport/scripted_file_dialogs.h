#pragma once

#include "store/file_dialogs.h"

#include <deque>
#include <optional>
#include <vector>

namespace kestrova::test {

// Answers file dialogs from a queue: a result, or nothing for Cancel. Every request is kept.
class ScriptedFileDialogs : public FileDialogs {
  public:
    void answer(std::string path, int filterIndex = 0) {
        answers.push_back(FileDialogResult{std::move(path), filterIndex});
    }
    void cancel() { answers.push_back(std::nullopt); }

    std::optional<FileDialogResult> openFile(const FileDialogRequest& request) override {
        opened.push_back(request);
        return next();
    }
    std::optional<FileDialogResult> saveFile(const FileDialogRequest& request) override {
        saved.push_back(request);
        return next();
    }

    std::deque<std::optional<FileDialogResult>> answers;
    std::vector<FileDialogRequest> opened;
    std::vector<FileDialogRequest> saved;

  private:
    std::optional<FileDialogResult> next() {
        if (answers.empty())
            return std::nullopt; // an unexpected dialog is cancelled
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

} // namespace kestrova::test
