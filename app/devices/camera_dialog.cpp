/*
 * Drives a camera through a FrameGrabber and hands the snapped picture back through references
 * that the caller owns. The grabber's start() and grab() may run the event loop while they wait,
 * so another button's slot can run inside startCamera() or snap(). Both therefore note stops_
 * before the call and compare it afterwards. Every way of closing goes through done(), which also
 * stops the camera.
 */
#include "app/devices/camera_dialog.h"

#include "app/devices/frame_grabber.h"
#include "engine/notifier.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace kestrova {

CameraDialog::CameraDialog(FrameGrabber& grabber, Notifier& notifier, bool& grabbed,
                           QImage& lastFrame, QWidget* parent)
    : QDialog(parent), grabber_(grabber), notifier_(notifier), grabbed_(grabbed),
      lastFrame_(lastFrame) {
    setWindowTitle(QStringLiteral("Camera"));
    auto button = [this](const QString& text, int y, int id) {
        auto* b = new QPushButton(text, this);
        b->setGeometry(12, y, 96, 26);
        b->setObjectName(QString::number(id));
        // Keeps QDialog from making one of these the button that Enter presses.
        b->setAutoDefault(false);
        return b;
    };
    start_ = button(QStringLiteral("Start camera"), 24, kStartId);
    snap_ = button(QStringLiteral("Snap"), 58, kSnapId);
    stop_ = button(QStringLiteral("Stop camera"), 92, kStopId);
    ok_ = button(QStringLiteral("OK"), 284, 1);
    cancel_ = button(QStringLiteral("Cancel"), 318, 2);
    snap_->setEnabled(false);
    stop_->setEnabled(false);

    preview_ = new QLabel(this);
    preview_->setGeometry(120, 24, kPreviewSide, kPreviewSide);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setStyleSheet(QStringLiteral("background: black"));
    status_ = new QLabel(this);
    status_->setGeometry(12, 130, 100, 80);
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFixedSize(120 + kPreviewSide + 12, 24 + kPreviewSide + 12);

    connect(start_, &QPushButton::clicked, this, &CameraDialog::startCamera);
    connect(snap_, &QPushButton::clicked, this, &CameraDialog::snap);
    connect(stop_, &QPushButton::clicked, this, &CameraDialog::stopCamera);
    connect(ok_, &QPushButton::clicked, this, &CameraDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &CameraDialog::reject);
    // The handler holds this dialog's address, so the destructor has to take it back.
    grabber_.setPreviewHandler([this](const QImage& frame) { showFrame(frame); });
}

CameraDialog::~CameraDialog() {
    // Cleared before the stop, so no late frame reaches showFrame() while the dialog is being
    // destroyed.
    grabber_.setPreviewHandler({});
    grabber_.stop();
}

void CameraDialog::startCamera() {
    // Stop stays open to give up a camera that is slow to come up.
    const int stops = stops_;
    start_->setEnabled(false);
    stop_->setEnabled(true);
    status_->setText(QStringLiteral("Starting the camera..."));
    std::string error;
    const bool started = grabber_.start(&error);
    // Stop or a close ran during the wait and has already set the status and the camera's state.
    // Going on would overwrite that, or report an error for a start the user gave up.
    if (stops != stops_)
        return;
    status_->clear();
    if (!started) {
        showStopped();
        notifier_.message(error, "Camera");
        return;
    }
    snap_->setEnabled(true);
}

void CameraDialog::snap() {
    const int stops = stops_;
    start_->setEnabled(false);
    // Moves the focus by hand, as disabling the focused button would let Qt choose the next one.
    if (focusWidget() == snap_)
        stop_->setFocus();
    snap_->setEnabled(false);
    status_->setText(QStringLiteral("Taking the picture..."));
    const QImage frame = grabber_.grab();
    if (stops != stops_)
        return;
    status_->clear();
    // The camera is still treated as running, so Snap comes back on and Stop stays available for
    // another try.
    if (frame.isNull()) {
        snap_->setEnabled(true);
        notifier_.message("The camera gave no picture. Try again, or stop and start the camera.",
                          "Camera");
        return;
    }
    lastFrame_ = frame;
    grabbed_ = true;
    // The snapped frame stays in view: the live preview ends with the camera.
    grabber_.stop();
    showFrame(frame);
    showStopped();
}

void CameraDialog::showFrame(const QImage& frame) {
    // A 640 by 480 frame becomes 320 by 240, centred with 40 pixels of black above and below.
    preview_->setPixmap(QPixmap::fromImage(
        frame.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void CameraDialog::interrupt() {
    ++stops_;
    status_->clear();
}

void CameraDialog::stopCamera() {
    interrupt();
    grabber_.stop();
    showStopped();
}

void CameraDialog::showStopped() {
    // Start is enabled first because a disabled button can't take the focus.
    start_->setEnabled(true);
    if (focusWidget() == stop_ || focusWidget() == snap_)
        start_->setFocus();
    stop_->setEnabled(false);
    snap_->setEnabled(false);
}

void CameraDialog::accept() {
    // grabbed_ belongs to the caller, so a frame snapped in an earlier opening of the dialog also
    // lets OK succeed.
    if (grabbed_)
        QDialog::accept();
    else
        reject();
}

void CameraDialog::done(int result) {
    interrupt();
    grabber_.stop();
    QDialog::done(result);
}

} // namespace kestrova
