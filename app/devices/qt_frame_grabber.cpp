#include "app/devices/device_plugins.h"

#include <QCamera>
#include <QCameraDevice>
#include <QEventLoop>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>
#include <vector>

namespace kestrova {
namespace {

// Long enough for a slow camera to come up, short enough that a dead one never freezes the
// modal dialog for long.
constexpr int kStartWaitMs = 8000;
constexpr int kGrabWaitMs = 5000;
constexpr int kFirstFrameWaitMs = 3000;
constexpr int kStartAttempts = 3;
// Frames a new camera sends before the preview shows one. PipeWire cameras were seen to take
// back the memory of their first frames while those still waited to be shown, and reading
// such a frame crashes the program; a third of a second of no preview avoids it.
constexpr int kSettlingFrames = 5;
// Frames that show a camera is sending: a pipeline that stalls on its way to playing (seen after
// a stop and a start) still hands over the one frame it prerolled.
constexpr int kSendingFrames = 2;

class QtFrameGrabber : public FrameGrabber {
  public:
    ~QtFrameGrabber() override { release(); }

    // A camera that reports itself active may still send nothing, or only the frame it
    // prerolled (a PipeWire camera now and then after an earlier user let go, any camera now and
    // then after a stop and a start): one more fresh camera usually does.
    bool start(std::string* error) override {
        const int run = run_;
        for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
            if (!startOnce(error))
                return false;
            if (waitForFirstFrame())
                return true;
            release();
            if (run_ != run) {
                *error = "The camera was stopped.";
                return false;
            }
        }
        *error = "The camera sends no picture.";
        return false;
    }

    bool startOnce(std::string* error) {
        release();
        const int run = run_;
        const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
        if (inputs.isEmpty()) {
            *error = "No camera was found on this computer.";
            return false;
        }
        // A fresh camera and session each time: a stopped QCamera was seen never to become
        // ready again when restarted.
        framesSeen_ = 0;
        session_ = std::make_unique<QMediaCaptureSession>();
        camera_ = std::make_unique<QCamera>(inputs.first());
        capture_ = std::make_unique<QImageCapture>();
        sink_ = std::make_unique<QVideoSink>();
        session_->setCamera(camera_.get());
        session_->setImageCapture(capture_.get());
        session_->setVideoSink(sink_.get());
        QObject::connect(sink_.get(), &QVideoSink::videoFrameChanged, sink_.get(),
                         [this](const QVideoFrame& frame) {
                             if (!frame.isValid())
                                 return;
                             if (++framesSeen_ > kSettlingFrames && preview_)
                                 preview_(frame.toImage());
                         });

        QEventLoop loop;
        QString failure;
        QObject::connect(camera_.get(), &QCamera::activeChanged, &loop, &QEventLoop::quit);
        QObject::connect(camera_.get(), &QCamera::errorOccurred, &loop,
                         [&loop, &failure](QCamera::Error, const QString& text) {
                             failure = text.isEmpty() ? QStringLiteral("camera error") : text;
                             loop.quit();
                         });
        camera_->start();
        const bool active = waitUntil(loop, kStartWaitMs,
                                      [&] { return camera_->isActive() || !failure.isEmpty(); }) &&
                            failure.isEmpty() && camera_->isActive();
        if (run_ != run) {
            *error = "The camera was stopped.";
            return false;
        }
        QObject::disconnect(camera_.get(), nullptr, &loop, nullptr);
        if (!active) {
            *error = "The camera did not start";
            if (!failure.isEmpty())
                *error += ": " + failure.toStdString();
            *error += ".";
            release();
            return false;
        }
        return true;
    }

    bool waitForFirstFrame() {
        QEventLoop loop;
        QObject::connect(sink_.get(), &QVideoSink::videoFrameChanged, &loop, &QEventLoop::quit);
        return waitUntil(loop, kFirstFrameWaitMs, [this] { return framesSeen_ >= kSendingFrames; });
    }

    // Ends any wait in progress: the dialog stops the camera from within start() or grab().
    void stop() override {
        ++run_;
        for (QEventLoop* loop : waiting_)
            loop->quit();
        release();
    }

    bool running() const override { return camera_ && camera_->isActive(); }

    QImage grab() override {
        if (!running())
            return {};
        const int run = run_;
        QEventLoop loop;
        QObject::connect(capture_.get(), &QImageCapture::readyForCaptureChanged, &loop,
                         &QEventLoop::quit);
        QImage frame;
        bool failed = false;
        const int id = waitUntil(loop, kGrabWaitMs, [&] { return capture_->isReadyForCapture(); })
                           ? capture_->capture()
                           : -1;
        if (run_ != run)
            return {};
        QObject::connect(capture_.get(), &QImageCapture::imageCaptured, &loop,
                         [&](int got, const QImage& image) {
                             if (got == id) {
                                 frame = image;
                                 loop.quit();
                             }
                         });
        QObject::connect(capture_.get(), &QImageCapture::errorOccurred, &loop,
                         [&](int got, QImageCapture::Error, const QString&) {
                             if (got == id || got == -1) {
                                 failed = true;
                                 loop.quit();
                             }
                         });
        if (id >= 0)
            waitUntil(loop, kGrabWaitMs, [&] { return !frame.isNull() || failed; });
        // Stopped meanwhile: the camera, its capture and its sink are gone.
        if (run_ != run)
            return {};
        QObject::disconnect(capture_.get(), nullptr, &loop, nullptr);
        // The still capture of some cameras never answers while the preview runs on: the frame
        // on show then serves as the snapshot.
        if (frame.isNull())
            frame = sink_->videoFrame().toImage();
        return frame;
    }

    void setPreviewHandler(PreviewHandler handler) override { preview_ = std::move(handler); }

  private:
    // Runs the event loop until done() holds, the time is up or stop() is called; signals that
    // may change the answer must quit the loop. done() is not asked again after a stop, when
    // the camera it looks at is gone.
    template <typename Done> bool waitUntil(QEventLoop& loop, int timeoutMs, Done done) {
        const int run = run_;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
        waiting_.push_back(&loop);
        while (run == run_ && !done() && timer.isActive())
            loop.exec();
        waiting_.pop_back();
        return run == run_ && done();
    }

    void release() {
        if (camera_)
            camera_->stop();
        // Taken apart from the session down, so no element is released twice.
        if (session_) {
            session_->setVideoSink(nullptr);
            session_->setImageCapture(nullptr);
            session_->setCamera(nullptr);
        }
        sink_.reset();
        capture_.reset();
        camera_.reset();
        session_.reset();
    }

    // Declared so that the session goes last: it refers to the others.
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QImageCapture> capture_;
    std::unique_ptr<QVideoSink> sink_;
    PreviewHandler preview_;
    int framesSeen_ = 0;
    // Counts the stops; a wait that sees it change gives up at once.
    int run_ = 0;
    std::vector<QEventLoop*> waiting_;
};

} // namespace
} // namespace kestrova

KESTROVA_PLUGIN_ENTRY kestrova::FrameGrabber* kestrova_make_frame_grabber_v1() {
    return new kestrova::QtFrameGrabber();
}
