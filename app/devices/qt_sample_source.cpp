/*
 * Captures sound through QAudioSource and passes the bytes to the caller's handlers. Data flows
 * from readyRead through drain() to onData_. Whether the caller asks for the end or the device
 * stops by itself, finish() does the closing: it delivers what is left, then calls onStopped_
 * once. running_ and stopping_ keep repeated or nested requests from ending a capture twice.
 */
#include "app/devices/device_plugins.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QByteArray>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>

#include <memory>

namespace kestrova {
namespace {

class QtSampleSource : public SampleSource {
  public:
    ~QtSampleSource() override {
        if (source_) {
            // Disconnected first, or the state change caused by stop() would run finish() and call
            // the handlers during destruction.
            QObject::disconnect(source_.get(), nullptr, nullptr, nullptr);
            source_->stop();
        }
    }

    bool start(DataHandler onData, StoppedHandler onStopped) override {
        const QAudioDevice input = QMediaDevices::defaultAudioInput();
        if (input.isNull())
            return false;
        QAudioFormat format;
        format.setSampleRate(11025);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::UInt8);
        // No conversion is done here, so a device that can't deliver exactly this format is
        // refused.
        if (!input.isFormatSupported(format))
            return false;
        onData_ = std::move(onData);
        onStopped_ = std::move(onStopped);
        source_ = std::make_unique<QAudioSource>(input, format);
        // Two buffers of 2048 bytes each, as the recorder has always queued.
        source_->setBufferSize(4096);
        io_ = source_->start();
        if (!io_ || source_->error() != QAudio::NoError) {
            source_.reset();
            io_ = nullptr;
            return false;
        }
        QObject::connect(io_, &QIODevice::readyRead, io_, [this] { drain(); });
        QObject::connect(source_.get(), &QAudioSource::stateChanged, source_.get(),
                         [this](QAudio::State state) {
                             // A device that goes away ends the recording as Stop would.
                             if (state == QAudio::StoppedState && !stopping_)
                                 finish();
                         });
        running_ = true;
        return true;
    }

    void requestStop() override {
        if (!running_ || stopping_)
            return;
        // Set before drain(), because onData_ may call requestStop() again from inside it; that
        // nested call then returns at once.
        stopping_ = true;
        drain();
        // The end is told from the event loop, as the device's own close would be.
        QTimer::singleShot(0, source_.get(), [this] { finish(); });
    }

    bool running() const override { return running_; }

  private:
    void drain() {
        if (!io_)
            return;
        const QByteArray bytes = io_->readAll();
        if (!bytes.isEmpty() && onData_)
            onData_(reinterpret_cast<const uint8_t*>(bytes.constData()),
                    static_cast<int>(bytes.size()));
    }

    void finish() {
        // A queued finish() can arrive after the device has already ended the capture; it must not
        // report the end again.
        if (!running_)
            return;
        drain();
        // Keeps the stop() below from re-entering finish() through stateChanged.
        QObject::disconnect(source_.get(), &QAudioSource::stateChanged, nullptr, nullptr);
        source_->stop();
        io_ = nullptr;
        // The flags are reset before onStopped_, so the handler already sees running() as false.
        running_ = false;
        stopping_ = false;
        if (onStopped_)
            onStopped_();
    }

    std::unique_ptr<QAudioSource> source_;
    QIODevice* io_ = nullptr;
    DataHandler onData_;
    StoppedHandler onStopped_;
    bool running_ = false;
    bool stopping_ = false;
};

} // namespace
} // namespace kestrova

KESTROVA_PLUGIN_ENTRY kestrova::SampleSource* kestrova_make_sample_source_v1() {
    return new kestrova::QtSampleSource();
}
