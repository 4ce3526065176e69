// The window shown while the boards are analysed double-dummy: the About DDS box's layout,
// modeless, without its OK button, with the solver's version line and the call in progress.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kestrova {

class DdProgressWindow : public QDialog {
    Q_OBJECT

  public:
    // versionLine: ddsVersionLine's text.
    explicit DdProgressWindow(const QString& versionLine, QWidget* parent = nullptr);

    // Shows the window and paints it before returning, before the analysis starts.
    void showNow();
    // "Boards 33 to 64 of 99"; painted at once.
    void setProgress(const QString& text);

    // The version line, when it is known only after the window is up.
    void setVersionLine(const QString& versionLine);
    QString versionText() const;
    QString progressText() const;

    // Cancel (or Esc, or the window's close) asks the analysis to stop; the window stays until
    // the analysis ends it.
    QPushButton* cancelButton() const { return cancel_; }
    bool cancelled() const { return cancelled_; }
    void reject() override;

  signals:
    // The "Double Dummy Solver" link was clicked.
    void linkActivated(const QString& address);

  private:
    QRect du(int x, int y, int w, int h) const;

    qreal unitX_ = 1;
    qreal unitY_ = 1;
    QLabel* version_ = nullptr;
    QLabel* progress_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool cancelled_ = false;
};

} // namespace kestrova
