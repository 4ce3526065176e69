#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kestrova {

class SampleSource;
class Sound;
class Notifier;

// The Sound recorder: records from the default input into the microphone's 1 MiB buffer and
// shows the waveform as it grows. OK and Cancel while recording wait for the device to stop;
// OK leaves the recording loaded.
class SoundRecorderDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kRecordId = 1015;
    static constexpr int kStopId = 1046;
    static constexpr int kWaveformId = 1049;

    // The sound is emptied now: an earlier recording is given up when the recorder opens.
    SoundRecorderDialog(SampleSource& source, Sound& sound, Notifier& notifier,
                        QWidget* parent = nullptr);
    ~SoundRecorderDialog() override;

    QPushButton* recordButton() const { return record_; }
    QPushButton* stopButton() const { return stop_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* waveform() const { return waveform_; }
    // An OK or Cancel waits for the device to stop.
    bool endPending() const { return pending_ >= 0; }

    void accept() override;
    void done(int result) override;

  private:
    void record();
    void stopRecording();
    void captured(const uint8_t* bytes, int count);
    void deviceStopped();
    void drawWaveform();

    SampleSource& source_;
    Sound& sound_;
    Notifier& notifier_;
    QPushButton* record_;
    QPushButton* stop_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QLabel* waveform_;
    int pending_ = -1; // the result to end with once the device has stopped
};

} // namespace kestrova
