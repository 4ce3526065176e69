#include "qt_seams.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

namespace kestrova {

QWidget* messageParent(QWidget* owner) {
    // A box owned by a window not on screen yet (start-up) would be placed and stacked by that
    // hidden window: it stands alone instead, kept on top, with its own task bar entry.
    if (!owner || !owner->window()->isVisible())
        return nullptr;
    return owner;
}

void MessageBoxNotifier::message(const std::string& text, const std::string& caption) {
    // An empty caption stands for the toolkit's default error caption.
    const QString title =
        caption.empty() ? QStringLiteral("Error") : QString::fromStdString(caption);
    QMessageBox box(QMessageBox::NoIcon, title, QString::fromStdString(text), QMessageBox::Ok,
                    messageParent(owner_));
    if (!box.parentWidget())
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

std::unique_ptr<QMessageBox>
MessageBoxQuestioner::makeBox(const std::string& text, const std::string& caption, QWidget* owner) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, QString::fromStdString(caption),
                                             QString::fromStdString(text),
                                             QMessageBox::Yes | QMessageBox::No, owner);
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    return box;
}

bool MessageBoxQuestioner::ask(const std::string& text, const std::string& caption) {
    return makeBox(text, caption, owner_)->exec() == QMessageBox::Yes;
}

std::optional<FileDialogResult> QtFileDialogs::openFile(const FileDialogRequest& request) {
    return run(request, false);
}

std::optional<FileDialogResult> QtFileDialogs::saveFile(const FileDialogRequest& request) {
    return run(request, true);
}

std::optional<FileDialogResult> QtFileDialogs::run(const FileDialogRequest& request, bool save) {
    QFileDialog dialog(owner_);
    QStringList filters;
    for (const auto& f : request.filters)
        filters << QString::fromStdString(f.name + " (" + f.pattern + ")");
    dialog.setNameFilters(filters);
    dialog.setDirectory(QString::fromStdString(request.initialFolder));
    if (!request.initialName.empty())
        dialog.selectFile(QString::fromStdString(request.initialName));
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.overwritePrompt)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    FileDialogResult result;
    result.path = dialog.selectedFiles().first().toStdString();
    result.filterIndex =
        std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    return result;
}

void DesktopShell::open(const std::string& path) {
    // The desktop's opener, started on its own; a desktop without one says nothing otherwise.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty() || !QProcess::startDetached(opener, {QString::fromStdString(path)}))
        notifier_.message("Failed to open " + path + " with the desktop's default program",
                          "Open error");
}

} // namespace kestrova
