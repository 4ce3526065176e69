// The window shown while a web request runs: what is asked, a busy bar and Cancel.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kestrova {

class RequestWindow : public QDialog {
    Q_OBJECT
  public:
    // doing: "Asking RANDOM.ORG for 1,188 bytes...".
    explicit RequestWindow(const QString& doing, QWidget* parent = nullptr);

    QString doingText() const;
    QPushButton* cancelButton() const { return cancel_; }
    bool cancelled() const { return cancelled_; }
    // Cancel, Esc and the window's close all give the request up; the caller closes the window.
    void reject() override;

  signals:
    void cancelRequested();

  private:
    QLabel* doing_;
    QPushButton* cancel_;
    bool cancelled_ = false;
};

} // namespace kestrova
