// The report of a set verification, shown in a dialog that can copy it.
#pragma once

#include "tools/set_verifier.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;

namespace kestrova {

class VerifyDialog : public QDialog {
    Q_OBJECT

  public:
    explicit VerifyDialog(const VerifyReport& report, QWidget* parent = nullptr);

    // The report as the verifier gave it, line ends included.
    QString reportText() const;
    QPushButton* copyButton() const { return copy_; }
    QPushButton* closeButton() const { return close_; }

  private:
    void copyReport();

    QPlainTextEdit* text_;
    QPushButton* copy_;
    QPushButton* close_;
};

// Runs the verifier in this process on a deal store file and any board files written from it.
VerifyReport runSetVerification(const QString& setPath, const QStringList& boardFiles,
                                const VerifyOptions& options = {});

// Runs it and shows the report modally over `parent`; returns the verdict.
VerifyStatus verifyDealFile(QWidget* parent, const QString& setPath, const QStringList& boardFiles,
                            const VerifyOptions& options = {});

} // namespace kestrova
