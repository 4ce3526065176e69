#include "app/verify_dialog.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrova {
namespace {

std::string localPath(const QString& path) {
    return path.toUtf8().toStdString();
}

QString verdictCaption(VerifyStatus status) {
    switch (status) {
    case VerifyStatus::Match:
        return QStringLiteral("Everything matches.");
    case VerifyStatus::Difference:
        return QStringLiteral("Differences found.");
    case VerifyStatus::Unreadable:
        return QStringLiteral("A file could not be read.");
    }
    return {};
}

} // namespace

VerifyDialog::VerifyDialog(const VerifyReport& report, QWidget* parent)
    : QDialog(parent), text_(new QPlainTextEdit(this)),
      copy_(new QPushButton(QStringLiteral("&Copy"), this)),
      close_(new QPushButton(QStringLiteral("Close"), this)) {
    setWindowTitle(QStringLiteral("Verify deal file"));

    auto* verdict = new QLabel(verdictCaption(report.status), this);
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Fixed pitch keeps the fingerprint and the board numbers in columns.
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QString shown = QString::fromUtf8(report.text());
    shown.chop(1); // no empty line under the verdict
    text_->setPlainText(shown);
    const QFontMetrics metrics(text_->font());
    text_->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('0')) * 100,
                          metrics.lineSpacing() * 16);

    close_->setDefault(true);
    connect(copy_, &QPushButton::clicked, this, &VerifyDialog::copyReport);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copy_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(verdict);
    layout->addWidget(text_);
    layout->addLayout(buttons);
}

QString VerifyDialog::reportText() const {
    return text_->toPlainText() + QLatin1Char('\n');
}

void VerifyDialog::copyReport() {
    QGuiApplication::clipboard()->setText(reportText());
}

VerifyReport runSetVerification(const QString& setPath, const QStringList& boardFiles,
                                const VerifyOptions& options) {
    std::vector<std::string> files;
    for (const QString& file : boardFiles)
        files.push_back(localPath(file));
    return verifySet(localPath(setPath), files, options);
}

VerifyStatus verifyDealFile(QWidget* parent, const QString& setPath, const QStringList& boardFiles,
                            const VerifyOptions& options) {
    const VerifyReport report = runSetVerification(setPath, boardFiles, options);
    VerifyDialog dialog(report, parent);
    dialog.exec();
    return report.status;
}

} // namespace kestrova
