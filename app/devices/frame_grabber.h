#pragma once

#include <QImage>

#include <functional>
#include <string>

namespace kestrova {

// The camera as the Camera dialog uses it: start a live preview, grab one frame, stop. The real
// one sits over Qt Multimedia; tests put a fake in its place.
class FrameGrabber {
  public:
    using PreviewHandler = std::function<void(const QImage&)>;
    virtual ~FrameGrabber() = default;

    // Starts the first camera. On failure, why (for the user) goes into *error.
    virtual bool start(std::string* error) = 0;
    virtual void stop() = 0;
    virtual bool running() const = 0;
    // One frame from the running camera; a null image when none came.
    virtual QImage grab() = 0;
    // Every preview frame while the camera runs goes to the handler.
    virtual void setPreviewHandler(PreviewHandler handler) = 0;
};

} // namespace kestrova
