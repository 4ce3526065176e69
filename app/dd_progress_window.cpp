/*
 * Lays out and updates a small progress window for a caller that runs a long analysis and does the
 * work itself. The caller shows it with showNow(), reports each step through setProgress() and
 * polls cancelled(), since nothing here stops the analysis or closes the window. Text changes are
 * painted synchronously, because the caller may not return to the event loop between steps.
 */
#include "dd_progress_window.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace kestrova {

namespace {
const QString kSolverAddress = QStringLiteral("https://github.com/dds-bridge/dds");
}

DdProgressWindow::DdProgressWindow(const QString& versionLine, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Calculating Double-Dummy Results..."));
    setModal(false);

    // Dialog units: a quarter of the average character width, an eighth of the line height.
    const QFontMetricsF metrics(font());
    // Averages over the 52 letters. If they advance 364 pixels and the line is 16 high, unitX_ is
    // 364 / 52 / 4 = 1.75 and unitY_ is 2, so the window becomes 334 by 126 pixels. Both units
    // must be set before the first du() call below.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    unitX_ = metrics.horizontalAdvance(letters) / static_cast<qreal>(letters.size()) / 4.0;
    unitY_ = metrics.height() / 8.0;
    setFixedSize(du(0, 0, 191, 63).size());

    auto* icon = new QLabel(this);
    const int iconSide = qRound(20 * unitX_);
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(iconSide, iconSide));
    icon->setGeometry(du(14, 14, 20, 20));

    version_ = new QLabel(versionLine, this);
    version_->setObjectName(QStringLiteral("versionLine"));
    version_->setGeometry(du(42, 14, 114, 8));

    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("progressLine"));
    progress_->setGeometry(du(42, 26, 142, 8));

    auto* link = new QLabel(this);
    link->setObjectName(QStringLiteral("link"));
    link->setText(QStringLiteral("<a href=\"%1\">Double Dummy Solver</a>").arg(kSolverAddress));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setGeometry(du(42, 40, 74, 14));
    // The click is only passed on as a signal; opening the address is left to whoever connects to
    // it.
    connect(link, &QLabel::linkActivated, this, &DdProgressWindow::linkActivated);

    // The box's OK button stays, hidden: the analysis ends the window, not the user.
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("ok"));
    ok_->setGeometry(du(134, 42, 50, 14));
    ok_->hide();
    // In its place, the way out of a long analysis.
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    cancel_->setGeometry(du(134, 42, 50, 14));
    connect(cancel_, &QPushButton::clicked, this, &DdProgressWindow::reject);
}

// Doesn't call QDialog::reject(), which would hide the window. cancelled_ is never cleared again,
// so one window serves one analysis.
void DdProgressWindow::reject() {
    cancelled_ = true;
    cancel_->setEnabled(false);
}

QRect DdProgressWindow::du(int x, int y, int w, int h) const {
    return QRect(qRound(x * unitX_), qRound(y * unitY_), qRound(w * unitX_), qRound(h * unitY_));
}

void DdProgressWindow::showNow() {
    show();
    // User input is left in the queue here, so a click on Cancel takes effect only when the caller
    // next processes events.
    raise();
    // Map and paint now, before the first call of the solver.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

void DdProgressWindow::setProgress(const QString& text) {
    progress_->setText(text);
    progress_->repaint();
}

void DdProgressWindow::setVersionLine(const QString& versionLine) {
    version_->setText(versionLine);
    version_->repaint();
}

QString DdProgressWindow::versionText() const {
    return version_->text();
}

QString DdProgressWindow::progressText() const {
    return progress_->text();
}

} // namespace kestrova
