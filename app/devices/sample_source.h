#pragma once

#include <cstdint>
#include <functional>

namespace kestrova {

// The default sound input as the Sound recorder uses it: PCM, mono, 11025 samples a second,
// unsigned 8-bit. Captured bytes and the end of capture arrive on the user-interface thread.
// The real one sits over Qt Multimedia; tests put a fake in its place.
class SampleSource {
  public:
    using DataHandler = std::function<void(const uint8_t* data, int count)>;
    using StoppedHandler = std::function<void()>;
    // Deleting a running source ends capture without calling either handler.
    virtual ~SampleSource() = default;

    // Opens the device and starts capture; false when there is no input device or it refuses.
    virtual bool start(DataHandler onData, StoppedHandler onStopped) = 0;
    // Asks capture to end; onStopped follows once the device has stopped (never from inside
    // this call), after the last data.
    virtual void requestStop() = 0;
    virtual bool running() const = 0;
};

} // namespace kestrova
