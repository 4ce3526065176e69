#pragma once

#include "app/devices/device_seams.h"

#include <QColor>
#include <QImage>

#include <string>
#include <vector>

namespace kestrova::test {

// A camera under the test's control: it starts or refuses, shows preview frames when told, and
// hands out the frame the test put in it.
class FakeFrameGrabber : public FrameGrabber {
  public:
    bool start(std::string* error) override {
        ++starts;
        if (!refuseWith.empty()) {
            *error = refuseWith;
            return false;
        }
        running_ = true;
        return true;
    }
    void stop() override { running_ = false; }
    bool running() const override { return running_; }
    QImage grab() override { return running_ ? frame : QImage(); }
    void setPreviewHandler(PreviewHandler handler) override { preview_ = std::move(handler); }
    void showPreview(const QImage& image) {
        if (running_ && preview_)
            preview_(image);
    }

    std::string refuseWith; // non-empty: start fails with this reason
    QImage frame = solid(4, 3, QColor(100, 150, 200));
    int starts = 0;

    static QImage solid(int w, int h, QColor colour) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

  private:
    bool running_ = false;
    PreviewHandler preview_;
};

// A sound input under the test's control: it delivers the bytes the test feeds, and reports the
// device stopped only when the test says so, as a real device does some time after the request.
class FakeSampleSource : public SampleSource {
  public:
    bool start(DataHandler onData, StoppedHandler onStopped) override {
        if (noDevice)
            return false;
        onData_ = std::move(onData);
        onStopped_ = std::move(onStopped);
        running_ = true;
        return true;
    }
    void requestStop() override {
        if (running_)
            stopRequested = true;
    }
    bool running() const override { return running_; }

    void feed(const std::vector<uint8_t>& bytes) {
        if (running_)
            onData_(bytes.data(), static_cast<int>(bytes.size()));
    }
    // The device has closed.
    void closeDevice() {
        if (!running_)
            return;
        running_ = false;
        stopRequested = false;
        onStopped_();
    }

    bool noDevice = false;
    bool stopRequested = false;

  private:
    bool running_ = false;
    DataHandler onData_;
    StoppedHandler onStopped_;
};

} // namespace kestrova::test
