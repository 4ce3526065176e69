#include "app/request_window.h"

#include "script/input_gate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrova {

namespace {
constexpr int kPerMille = 1000;
} // namespace

RequestWindow::RequestWindow(const QString& doing, QWidget* parent, const QString& caption)
    : QDialog(parent) {
    setWindowTitle(caption);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    doing_ = new QLabel(doing, this);
    layout->addWidget(doing_);
    // No amount is known until the answer is in: the bar only shows that the request runs.
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 0);
    bar_->setTextVisible(false);
    layout->addWidget(bar_);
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

void RequestWindow::setProgress(qint64 done, qint64 total) {
    if (total <= 0)
        return;
    bar_->setRange(0, kPerMille);
    bar_->setValue(static_cast<int>(std::clamp<qint64>(done, 0, total) * kPerMille / total));
}

int RequestWindow::progressPerMille() const {
    return bar_->maximum() == 0 ? -1 : bar_->value();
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
