#include "app/folder_chooser.h"

#include <QFileDialog>

namespace kestrova {

std::optional<std::string> QtFolderChooser::chooseFolder(const std::string& startFolder) {
    const QString folder = QFileDialog::getExistingDirectory(
        owner_, QStringLiteral("Select Folder"), QString::fromStdString(startFolder));
    if (folder.isEmpty())
        return std::nullopt;
    return folder.toStdString();
}

std::string withTrailingSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace kestrova
