#include "app/commands/device_commands.h"

#include "app/commands/command_registry.h"
#include "app/commands/control_panel.h"
#include "app/commands/entropy_commands.h"
#include "app/commands/run_session.h"
#include "app/controls.h"
#include "app/devices/camera_dialog.h"
#include "app/devices/frame_pixels.h"
#include "app/devices/sound_recorder_dialog.h"
#include "engine/control_ids.h"
#include "entropy/source_render.h"

#include <QLabel>
#include <QPixmap>

namespace kestrova {
namespace {

void showIn(const Controls& controls, int id, const QImage& image) {
    if (auto* label = qobject_cast<QLabel*>(controls.widgets.value(id)))
        label->setPixmap(QPixmap::fromImage(image));
}

QSize sizeOf(const Controls& controls, int id) {
    const QWidget* w = controls.widgets.value(id);
    return w ? w->size() : QSize();
}

} // namespace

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
    const Controls& controls = x_.panel.controls();
    showIn(controls, ids::kCameraPicture,
           renderPicture(*r.cameraPicture, sizeOf(controls, ids::kCameraPicture)));
    entropy_.sourceGainedMaterial(ids::kCameraSource);
    x_.panel.setEnabled(ids::kSaveSnap, true);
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
    const Controls& controls = x_.panel.controls();
    if (result != QDialog::Accepted) {
        r.microphoneSound.reset();
        showIn(controls, ids::kMicrophonePicture, QImage());
        AppState& s = r.state;
        if (s.source == ids::kMicrophoneSource && s.sourceReady) {
            s.sourceReady = false;
            if (!s.entropyEnough && s.boardCount >= 1)
                x_.panel.setEnabled(ids::kGetEntropy, false);
        }
        x_.panel.setEnabled(ids::kSaveWav, false);
        return;
    }
    r.microphoneSound = std::move(sound);
    showIn(controls, ids::kMicrophonePicture,
           renderWaveform(*r.microphoneSound, sizeOf(controls, ids::kMicrophonePicture)));
    entropy_.sourceGainedMaterial(ids::kMicrophoneSource);
    x_.panel.setEnabled(ids::kSaveWav, true);
}

} // namespace kestrova
