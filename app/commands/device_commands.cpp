#include "app/commands/device_commands.h"

#include "app/commands/command_registry.h"
#include "app/commands/control_panel.h"
#include "app/commands/entropy_commands.h"
#include "app/commands/run_session.h"
#include "app/devices/camera_dialog.h"
#include "app/devices/frame_pixels.h"
#include "app/devices/sound_recorder_dialog.h"
#include "engine/control_ids.h"
#include "entropy/source_render.h"

#include <QImage>
#include <QSize>

namespace kestrova {

DeviceCommands::DeviceCommands(const CommandContext& context, EntropyCommands& entropy,
                               DeviceSeams devices)
    : x_(context), entropy_(entropy), devices_(std::move(devices)) {
    if (!devices_.camera)
        devices_.camera = makeQtFrameGrabber;
    if (!devices_.microphone)
        devices_.microphone = makeQtSampleSource;
}

void DeviceCommands::registerCommands(CommandRegistry& registry) {
    registry.add(ids::kSnap, [this](const std::string&) { snap(); });
    registry.add(ids::kRecord, [this](const std::string&) { record(); });
}

void DeviceCommands::snap() {
    const auto grabber = devices_.camera();
    CameraDialog dialog(*grabber, x_.notifier, grabbed_, lastFrame_, x_.window);
    if (dialog.exec() != QDialog::Accepted || lastFrame_.isNull())
        return;
    RunSession& r = x_.session;
    r.cameraPicture = std::make_unique<Picture>(
        x_.notifier, std::make_unique<MemoryBitmap>(lastFrame_.width(), lastFrame_.height(),
                                                    framePixels(lastFrame_)));
    x_.panel.showInFrame(ids::kCameraPicture,
                         renderPicture(*r.cameraPicture, x_.panel.frameSize(ids::kCameraPicture)));
    entropy_.sourceGainedMaterial(ids::kCameraSource);
}

void DeviceCommands::record() {
    RunSession& r = x_.session;
    const auto source = devices_.microphone();
    // Opening the recorder gives up the earlier recording.
    auto sound = std::make_unique<Sound>();
    int result = QDialog::Rejected;
    {
        SoundRecorderDialog dialog(*source, *sound, x_.notifier, x_.window);
        result = dialog.exec();
    }
    if (result != QDialog::Accepted) {
        r.microphoneSound.reset();
        x_.panel.showInFrame(ids::kMicrophonePicture, QImage());
        AppState& s = r.state;
        if (s.source == ids::kMicrophoneSource)
            s.sourceReady = false;
        return;
    }
    r.microphoneSound = std::move(sound);
    x_.panel.showInFrame(
        ids::kMicrophonePicture,
        renderWaveform(*r.microphoneSound, x_.panel.frameSize(ids::kMicrophonePicture)));
    entropy_.sourceGainedMaterial(ids::kMicrophoneSource);
}

} // namespace kestrova
