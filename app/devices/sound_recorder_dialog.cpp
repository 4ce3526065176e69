/*
 * Records from a SampleSource into a shared Sound and redraws its waveform as the bytes arrive.
 * Capture ends by the Stop button, a full buffer, a device that stops, or the closing of the
 * dialog, and each leads to deviceStopped(). Closing during a recording takes two steps: done()
 * keeps the result in pending_ and asks the source to stop, and deviceStopped() then closes the
 * dialog.
 */
#include "app/devices/sound_recorder_dialog.h"

#include "app/devices/sample_source.h"
#include "engine/notifier.h"
#include "entropy/sound.h"
#include "entropy/source_render.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace kestrova {

SoundRecorderDialog::SoundRecorderDialog(SampleSource& source, Sound& sound, Notifier& notifier,
                                         QWidget* parent)
    : QDialog(parent), source_(source), sound_(sound), notifier_(notifier) {
    setWindowTitle(QStringLiteral("Sound recorder"));
    auto button = [this](const QString& text, int x, int id) {
        auto* b = new QPushButton(text, this);
        b->setGeometry(x, 152, 80, 26);
        b->setObjectName(QString::number(id));
        b->setAutoDefault(false);
        return b;
    };
    record_ = button(QStringLiteral("Record"), 12, kRecordId);
    stop_ = button(QStringLiteral("Stop"), 100, kStopId);
    ok_ = button(QStringLiteral("OK"), 196, 1);
    cancel_ = button(QStringLiteral("Cancel"), 284, 2);
    stop_->setEnabled(false);
    waveform_ = new QLabel(this);
    waveform_->setObjectName(QString::number(kWaveformId));
    waveform_->setGeometry(12, 12, 352, 128);
    setFixedSize(376, 190);

    connect(record_, &QPushButton::clicked, this, &SoundRecorderDialog::record);
    connect(stop_, &QPushButton::clicked, this, &SoundRecorderDialog::stopRecording);
    connect(ok_, &QPushButton::clicked, this, &SoundRecorderDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &SoundRecorderDialog::reject);

    sound_.beginRecording();
    // The sound counts as not loaded while the dialog is open; done() marks it loaded again when
    // the result is Accepted.
    sound_.setLoaded(false);
    drawWaveform();
}

// A source still running here is ended by its owner, which deletes it right after the dialog;
// asking it to stop now would call back into a dialog that is gone.
SoundRecorderDialog::~SoundRecorderDialog() = default;

void SoundRecorderDialog::record() {
    // Each recording starts again at the front of the buffer.
    sound_.beginRecording();
    // If the start fails, the buttons stay as they were, so Record can be tried again.
    if (!source_.start([this](const uint8_t* bytes, int count) { captured(bytes, count); },
                       [this] { deviceStopped(); })) {
        notifier_.message("Failed to start recorder", "Wav error");
        return;
    }
    record_->setEnabled(false);
    stop_->setEnabled(true);
}

void SoundRecorderDialog::stopRecording() {
    record_->setEnabled(true);
    if (focusWidget() == stop_)
        record_->setFocus();
    stop_->setEnabled(false);
    source_.requestStop();
}

void SoundRecorderDialog::captured(const uint8_t* bytes, int count) {
    // The source can still deliver bytes after it was asked to stop; once the buffer is full they
    // are dropped.
    if (sound_.recordingFull())
        return;
    sound_.appendRecorded(bytes, count);
    drawWaveform();
    // A full buffer ends the recording by itself.
    if (sound_.recordingFull())
        source_.requestStop();
}

void SoundRecorderDialog::deviceStopped() {
    // Repeats the button changes of stopRecording(), which doesn't run when the buffer fills up or
    // the device stops by itself.
    record_->setEnabled(true);
    if (focusWidget() == stop_)
        record_->setFocus();
    stop_->setEnabled(false);
    // Rejected is 0 and Accepted is 1, so a waiting Cancel also passes this test; a negative value
    // means that no close is waiting.
    if (pending_ >= 0)
        QDialog::done(pending_);
}

void SoundRecorderDialog::drawWaveform() {
    waveform_->setPixmap(QPixmap::fromImage(renderWaveform(sound_, waveform_->size())));
}

void SoundRecorderDialog::accept() {
    done(Accepted);
}

void SoundRecorderDialog::done(int result) {
    sound_.setLoaded(result == Accepted);
    // With no capture running, no deviceStopped() call would follow to close the dialog, so it
    // closes here.
    if (!source_.running()) {
        QDialog::done(result);
        return;
    }
    // Stored before the request, so the result is in place when deviceStopped() looks for it. The
    // dialog stays open until then, which lets the last bytes arrive.
    pending_ = result;
    source_.requestStop();
}

} // namespace kestrova
