#pragma once

#include "app/devices/frame_grabber.h"
#include "app/devices/sample_source.h"

#include <functional>
#include <memory>

namespace kestrova {

// Makes the camera and the sound input each time their dialog opens. Empty members take the
// real devices.
struct DeviceSeams {
    std::function<std::unique_ptr<FrameGrabber>()> camera;
    std::function<std::unique_ptr<SampleSource>()> microphone;
};

std::unique_ptr<FrameGrabber> makeQtFrameGrabber();
std::unique_ptr<SampleSource> makeQtSampleSource();

} // namespace kestrova
