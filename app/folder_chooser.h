#pragma once

#include <optional>
#include <string>

class QWidget;

namespace kestrova {

// Picks a folder: the window shows the toolkit's chooser, tests answer it. Nothing means the
// user cancelled.
class FolderChooser {
  public:
    virtual ~FolderChooser() = default;
    virtual std::optional<std::string> chooseFolder(const std::string& startFolder) = 0;
};

class QtFolderChooser : public FolderChooser {
  public:
    explicit QtFolderChooser(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }
    std::optional<std::string> chooseFolder(const std::string& startFolder) override;

  private:
    QWidget* owner_;
};

// A chosen folder as the settings keep it: with one trailing "/".
std::string withTrailingSeparator(std::string folder);

} // namespace kestrova
