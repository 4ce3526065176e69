// The real camera and microphone, made by their plugins. A plugin that cannot be loaded gives
// an adapter that never starts, so the dialog reports it as it reports a missing device.
#include "app/devices/device_plugins.h"
#include "app/devices/device_seams.h"
#include "engine/plugin_library.h"

#include <cstdio>
#include <string>

namespace kestrova {
namespace {

class UnloadedFrameGrabber : public FrameGrabber {
  public:
    explicit UnloadedFrameGrabber(std::string why) : why_(std::move(why)) {}
    bool start(std::string* error) override {
        *error = "The camera cannot be used: " + why_ + ".";
        return false;
    }
    void stop() override {}
    bool running() const override { return false; }
    QImage grab() override { return {}; }
    void setPreviewHandler(PreviewHandler) override {}

  private:
    std::string why_;
};

// The recorder's own message says it failed to start; why goes to the terminal.
class UnloadedSampleSource : public SampleSource {
  public:
    explicit UnloadedSampleSource(std::string why) : why_(std::move(why)) {}
    bool start(DataHandler, StoppedHandler) override {
        std::fprintf(stderr, "kestrova: the microphone cannot be used: %s\n", why_.c_str());
        return false;
    }
    void requestStop() override {}
    bool running() const override { return false; }

  private:
    std::string why_;
};

template <typename Adapter, typename Entry>
Adapter* fromPlugin(const char* file, const char* entryName, std::string* error) {
    void* entry = pluginSymbol(file, entryName, error);
    if (!entry)
        return nullptr;
    Adapter* made = reinterpret_cast<Entry>(entry)();
    if (!made)
        *error = std::string(file) + " made no device";
    return made;
}

} // namespace

std::unique_ptr<FrameGrabber> makeQtFrameGrabber() {
    std::string error;
    if (FrameGrabber* camera = fromPlugin<FrameGrabber, CameraPluginEntry>(
            kCameraPluginFile, kCameraPluginEntry, &error))
        return std::unique_ptr<FrameGrabber>(camera);
    return std::make_unique<UnloadedFrameGrabber>(error);
}

std::unique_ptr<SampleSource> makeQtSampleSource() {
    std::string error;
    if (SampleSource* microphone = fromPlugin<SampleSource, MicrophonePluginEntry>(
            kMicrophonePluginFile, kMicrophonePluginEntry, &error))
        return std::unique_ptr<SampleSource>(microphone);
    return std::make_unique<UnloadedSampleSource>(error);
}

} // namespace kestrova
