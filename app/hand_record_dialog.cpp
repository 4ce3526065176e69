#include "app/hand_record_dialog.h"

#include "app/hand_record_panel.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace kestrova {

HandRecordDialog::HandRecordDialog(HandRecordOptions& options, const std::string& programFolder,
                                   Notifier& notifier, QWidget* owner)
    : QDialog(owner), options_(options), panel_(new HandRecordPanel(this)) {
    setWindowTitle(QStringLiteral("Hand record settings"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &HandRecordDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &HandRecordDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel_);
    layout->addWidget(buttons);
    panel_->load(options_, options_.tenInDigits, programFolder, notifier);
}

void HandRecordDialog::accept() {
    options_ = panel_->read(options_);
    QDialog::accept();
}

void editHandRecordOptions(HandRecordOptions& options, const std::string& programFolder,
                           Notifier& notifier, QWidget* owner) {
    HandRecordDialog dialog(options, programFolder, notifier, owner);
    dialog.exec();
}

} // namespace kestrova
