// The window shown while a web request or a save runs off the window's thread: what is done, a
// bar and Cancel.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kestrova {

class RequestWindow : public QDialog {
    Q_OBJECT
  public:
    // doing: "Asking RANDOM.ORG for 1,188 bytes...". The caption is the command's.
    explicit RequestWindow(const QString& doing, QWidget* parent = nullptr,
                           const QString& caption = QStringLiteral("Get Entropy"));

    // The bar shows how far the work is once its size is known; until then it only shows that
    // the work runs.
    void setProgress(qint64 done, qint64 total);
    // The bar's share done in thousandths, or -1 while no size is known.
    int progressPerMille() const;
    QString doingText() const;
    QPushButton* cancelButton() const { return cancel_; }
    bool cancelled() const { return cancelled_; }
    // Cancel, Esc and the window's close all give the request up; the caller closes the window.
    void reject() override;

  signals:
    void cancelRequested();

  private:
    QLabel* doing_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    bool cancelled_ = false;
};

} // namespace kestrova
