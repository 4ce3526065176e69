#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;

namespace kestrova {

class FrameGrabber;
class Notifier;

// The Camera dialog: start the camera, watch the preview, snap one frame. OK succeeds only once
// a frame was grabbed in this run of the program (grabbed, which the caller keeps); otherwise
// it acts as Cancel.
class CameraDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kStartId = 1030;
    static constexpr int kSnapId = 1033;
    static constexpr int kStopId = 1035;
    static constexpr int kPreviewSide = 320;

    // lastFrame receives every snapped frame; grabbed is set by the first one.
    CameraDialog(FrameGrabber& grabber, Notifier& notifier, bool& grabbed, QImage& lastFrame,
                 QWidget* parent = nullptr);
    ~CameraDialog() override;

    QPushButton* startButton() const { return start_; }
    QPushButton* snapButton() const { return snap_; }
    QPushButton* stopButton() const { return stop_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* preview() const { return preview_; }
    // What the camera is doing while Start or Snap waits for it; empty otherwise.
    QLabel* status() const { return status_; }

    void accept() override;
    void done(int result) override;

  private:
    void startCamera();
    void snap();
    void stopCamera();
    void showFrame(const QImage& frame);
    // Start on, Stop and Snap off, with the focus moved to Start if it sat on either.
    void showStopped();
    // Start and Snap wait for the camera with the dialog answering: its buttons may stop the
    // camera or close the dialog meanwhile. Counts those, so a wait that was cut short ends
    // quietly.
    void interrupt();

    FrameGrabber& grabber_;
    Notifier& notifier_;
    bool& grabbed_;
    QImage& lastFrame_;
    QPushButton* start_;
    QPushButton* snap_;
    QPushButton* stop_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QLabel* preview_;
    QLabel* status_;
    int stops_ = 0;
};

} // namespace kestrova
