#include "app/request_window.h"

#include "script/input_gate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrova {

RequestWindow::RequestWindow(const QString& doing, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Get Entropy"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    doing_ = new QLabel(doing, this);
    layout->addWidget(doing_);
    // No amount is known until the answer is in: the bar only shows that the request runs.
    auto* busy = new QProgressBar(this);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    layout->addWidget(busy);
    auto* row = new QHBoxLayout;
    row->addStretch();
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setAutoDefault(false);
    row->addWidget(cancel_);
    layout->addLayout(row);
    connect(cancel_, &QPushButton::clicked, this, &RequestWindow::reject);
    setMinimumWidth(320);
    // Its Cancel is heard even while a script runs, which keeps the rest of the input out.
    InputGate::letThrough(this);
}

QString RequestWindow::doingText() const {
    return doing_->text();
}

void RequestWindow::reject() {
    if (cancelled_)
        return;
    cancelled_ = true;
    cancel_->setEnabled(false);
    emit cancelRequested();
}

} // namespace kestrova
