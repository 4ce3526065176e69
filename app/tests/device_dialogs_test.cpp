// The Camera dialog and the Sound recorder above fake devices, the frame layout, and Snap and
// Record in the main window.
#include "app/devices/camera_dialog.h"
#include "app/devices/frame_pixels.h"
#include "app/devices/sound_recorder_dialog.h"
#include "device_fakes.h"
#include "entropy/sound.h"
#include "main_window_harness.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kestrova;
using kestrova::test::FakeFrameGrabber;
using kestrova::test::FakeSampleSource;
using kestrova::test::Message;

namespace {

// Expected state of the camera buttons, filled by position: {true, false, false} is a stopped
// camera and {false, true, true} a running one.
struct Enabling {
    bool start, snap, stop;
};

// A failed QCOMPARE returns from this helper only. The calling test is marked as failed but
// carries on with its next line.
void expectCamera(const CameraDialog& d, Enabling e) {
    QCOMPARE(d.startButton()->isEnabled(), e.start);
    QCOMPARE(d.snapButton()->isEnabled(), e.snap);
    QCOMPARE(d.stopButton()->isEnabled(), e.stop);
}

// Gives repeatable bytes: the same seed yields the same sequence, and a shorter request is a
// prefix of a longer one. Tests can thus compare recorded data exactly.
std::vector<uint8_t> noise(int n, uint32_t seed = 99) {
    std::vector<uint8_t> v(static_cast<size_t>(n));
    for (auto& b : v) {
        // The unsigned arithmetic wraps at 32 bits by design. The top byte is taken because the
        // low bits of such a generator repeat after very short periods.
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return v;
}

// Runs body against the modal dialog that the command about to run opens.
void whenModal(std::function<void(QDialog&)> body) {
    // Must be called before the command, since the command blocks in the dialog's own event loop
    // and that loop is what fires this zero timer. The timer is single-shot, so each opening needs
    // its own call.
    QTimer::singleShot(0, [body = std::move(body)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        body(*dialog);
    });
}

// Compares the whole label text and returns null when no button carries it. Callers click the
// result at once, so the text they pass has to match the dialog's exactly.
QPushButton* button(QDialog& d, const QString& text) {
    for (auto* b : d.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

// Most tests build a dialog directly on a fake device and click its buttons without running it
// modally. The last two go through the main window instead, with the fakes supplied by
// DeviceSeams, to check what the session keeps once the dialog has ended.
class DeviceDialogsTest : public QObject {
    Q_OBJECT
  private slots:
    void framePixelsAreBottomUpBgrWithZeroFourthByte() {
        QImage image(2, 2, QImage::Format_ARGB32);
        image.setPixel(0, 0, qRgba(1, 2, 3, 255));
        image.setPixel(1, 0, qRgba(4, 5, 6, 255));
        image.setPixel(0, 1, qRgba(7, 8, 9, 255));
        image.setPixel(1, 1, qRgba(10, 11, 12, 255));
        // The lower row comes first, and each pixel is blue, green, red, zero. Pixel (0, 1) was
        // set to red 7, green 8, blue 9, so the data opens with 9, 8, 7, 0; its alpha of 255 is
        // not carried over.
        const std::vector<uint8_t> expected{9, 8, 7, 0, 12, 11, 10, 0, 3, 2, 1, 0, 6, 5, 4, 0};
        QCOMPARE(framePixels(image), expected);
    }

    void cameraEnablingFollowsStartSnapStop() {
        FakeFrameGrabber grabber;
        test::RecordingNotifier notifier;
        bool grabbed = false;
        QImage last;
        CameraDialog d(grabber, notifier, grabbed, last);
        QCOMPARE(d.windowTitle(), QStringLiteral("Camera"));
        expectCamera(d, {true, false, false});

        d.startButton()->click();
        QVERIFY(grabber.running());
        expectCamera(d, {false, true, true});
        grabber.showPreview(FakeFrameGrabber::solid(640, 480, Qt::red));
        // The 640 by 480 frame is shown at half size in each direction.
        QCOMPARE(d.preview()->pixmap().size(), QSize(320, 240));

        d.stopButton()->click();
        QVERIFY(!grabber.running());
        expectCamera(d, {true, false, false});
        // Stop ends the preview without counting as a grab, even though a preview frame was shown.
        QVERIFY(!grabbed);

        d.startButton()->click();
        d.snapButton()->setFocus();
        d.snapButton()->click();
        QVERIFY(grabbed);
        // Snap hands over the grabber's full frame, not the scaled preview, and stops the camera
        // as well.
        QCOMPARE(last, grabber.frame);
        QVERIFY(!grabber.running());
        expectCamera(d, {true, false, false});
        // One start for each click on Start camera; neither Stop nor Snap starts the device again.
        QCOMPARE(grabber.starts, 2);
        QVERIFY(notifier.messages.empty());
    }

    void cameraThatWillNotStartSaysWhy() {
        FakeFrameGrabber grabber;
        // The grabber's own reason becomes the message text, and the buttons must go back to the
        // stopped state so that the user can try again.
        grabber.refuseWith = "No camera was found on this computer.";
        test::RecordingNotifier notifier;
        bool grabbed = false;
        QImage last;
        CameraDialog d(grabber, notifier, grabbed, last);
        d.startButton()->click();
        QCOMPARE(notifier.messages,
                 (std::vector<Message>{{"No camera was found on this computer.", "Camera"}}));
        expectCamera(d, {true, false, false});
    }

    void snapWithoutAFrameKeepsTheCameraRunning() {
        FakeFrameGrabber grabber;
        // A null image stands for a camera that is running but has no frame yet. Snap then gives
        // one message and leaves the camera on, so it can be pressed again.
        grabber.frame = QImage();
        test::RecordingNotifier notifier;
        bool grabbed = false;
        QImage last;
        CameraDialog d(grabber, notifier, grabbed, last);
        d.startButton()->click();
        d.snapButton()->click();
        QCOMPARE(notifier.messages.size(), size_t(1));
        QVERIFY(!grabbed);
        expectCamera(d, {false, true, true});
    }

    void cameraOkNeedsAFrameGrabbedInThisRun() {
        FakeFrameGrabber grabber;
        test::RecordingNotifier notifier;
        // This flag lives outside the dialogs and is shared by all three below. OK accepts or
        // rejects according to it, so the first dialog ends as rejected although OK was clicked.
        bool grabbed = false;
        QImage last;
        {
            CameraDialog d(grabber, notifier, grabbed, last);
            d.startButton()->click();
            d.okButton()->click();
            QCOMPARE(d.result(), int(QDialog::Rejected));
            QVERIFY(!grabber.running()); // the dialog's end stops the camera
        }
        {
            CameraDialog d(grabber, notifier, grabbed, last);
            d.startButton()->click();
            d.snapButton()->click();
            d.okButton()->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        {
            // A later opening: the run's grab still counts.
            CameraDialog d(grabber, notifier, grabbed, last);
            d.okButton()->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
    }

    void recorderRecordsUntilStopped() {
        FakeSampleSource source;
        test::RecordingNotifier notifier;
        Sound sound;
        // Puts ten bytes in the sound first, so that the zero total after the dialog is built
        // proves the constructor cleared them.
        sound.beginRecording();
        sound.appendRecorded(noise(10).data(), 10);
        SoundRecorderDialog d(source, sound, notifier);
        QCOMPARE(d.windowTitle(), QStringLiteral("Sound recorder"));
        QCOMPARE(sound.total(), 0); // the earlier recording is given up
        QVERIFY(d.recordButton()->isEnabled());
        QVERIFY(!d.stopButton()->isEnabled());

        d.recordButton()->click();
        QVERIFY(!d.recordButton()->isEnabled());
        QVERIFY(d.stopButton()->isEnabled());
        const auto bytes = noise(3000);
        // The 3000 bytes arrive as 2048 and then 952, so the second buffer has to be appended
        // after the first for the comparison to hold.
        source.feed({bytes.begin(), bytes.begin() + 2048});
        source.feed({bytes.begin() + 2048, bytes.end()});
        QCOMPARE(sound.total(), 3000);
        QVERIFY(std::equal(bytes.begin(), bytes.end(), sound.samples().begin()));
        QCOMPARE(sound.format(), kRecordingFormat);
        // The waveform is drawn to fill its label exactly.
        QCOMPARE(d.waveform()->pixmap().size(), d.waveform()->size());

        d.stopButton()->click();
        // Stop only asks the source to finish. The device's closing is a separate event, which the
        // test triggers by hand through closeDevice.
        QVERIFY(source.stopRequested);
        QVERIFY(d.recordButton()->isEnabled());
        QVERIFY(!d.stopButton()->isEnabled());
        source.closeDevice();

        // Recording again starts at the front of the buffer.
        d.recordButton()->click();
        source.feed(noise(100, 5));
        // The total is 100 rather than 3100, so the second recording replaced the first.
        QCOMPARE(sound.total(), 100);
    }

    void recorderStopsByItselfWhenTheBufferIsFull() {
        FakeSampleSource source;
        test::RecordingNotifier notifier;
        Sound sound;
        SoundRecorderDialog d(source, sound, notifier);
        d.recordButton()->click();
        // Just over half the buffer: the first chunk fits, and the second overruns the end by
        // about 2000 bytes. The excess is dropped, the total stops at kRecordingBytes, and the
        // dialog requests the stop without a click.
        const auto chunk = noise(kRecordingBytes / 2 + 1000);
        source.feed(chunk);
        QVERIFY(!source.stopRequested);
        source.feed(chunk);
        QVERIFY(source.stopRequested);
        QCOMPARE(sound.total(), kRecordingBytes);
        QVERIFY(sound.recordingFull());
        source.feed(chunk); // late buffers of a closing device change nothing
        QCOMPARE(sound.total(), kRecordingBytes);
        source.closeDevice();
        QVERIFY(d.recordButton()->isEnabled());
    }

    // Runs the test below once for each way of ending the dialog, as both must wait for the
    // device.
    void recorderEndWaitsForTheDevice_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void recorderEndWaitsForTheDevice() {
        QFETCH(bool, ok);
        FakeSampleSource source;
        test::RecordingNotifier notifier;
        Sound sound;
        SoundRecorderDialog d(source, sound, notifier);
        // The dialog has to be shown here, because the test tells an open dialog from an ended one
        // by isVisible.
        d.show();
        d.recordButton()->click();
        source.feed(noise(500));
        (ok ? d.okButton() : d.cancelButton())->click();
        QVERIFY(source.stopRequested);
        // Ending takes two steps: the click requests the stop and notes the chosen result, and the
        // dialog closes with that result only when the device reports that it has closed.
        QVERIFY(d.endPending());
        QVERIFY(d.isVisible()); // still open until the device has closed
        source.closeDevice();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(ok ? QDialog::Accepted : QDialog::Rejected));
        // Cancel leaves the 500 bytes in the sound but does not mark it loaded, so loaded() rather
        // than total() tells whether the recording was accepted.
        QCOMPARE(sound.loaded(), ok);
        QCOMPARE(sound.total(), 500);
    }

    void recorderOkWithoutRecordingIsReadyButEmpty() {
        FakeSampleSource source;
        test::RecordingNotifier notifier;
        Sound sound;
        SoundRecorderDialog d(source, sound, notifier);
        d.okButton()->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(sound.loaded());
        // Loaded does not imply that there is data: with nothing recorded, the first read already
        // gives -1, the value for no more bytes.
        QCOMPARE(sound.nextByte(), -1);
    }

    void recorderWithoutDeviceSaysSo() {
        FakeSampleSource source;
        source.noDevice = true;
        test::RecordingNotifier notifier;
        Sound sound;
        SoundRecorderDialog d(source, sound, notifier);
        d.recordButton()->click();
        QCOMPARE(notifier.messages,
                 (std::vector<Message>{{"Failed to start recorder", "Wav error"}}));
        // A failed start must not leave the dialog in its recording state, where only Stop would
        // be enabled.
        QVERIFY(d.recordButton()->isEnabled());
        QVERIFY(!d.stopButton()->isEnabled());
    }

    void snapMakesTheCameraTheReadySource() {
        test::WindowHarness h;
        FakeFrameGrabber* grabber = nullptr;
        DeviceSeams seams;
        seams.camera = [&grabber] {
            auto g = std::make_unique<FakeFrameGrabber>();
            g->frame = FakeFrameGrabber::solid(8, 6, QColor(101, 57, 203));
            grabber = g.get();
            return g;
        };
        // The seams have to be in place before start, so that the window opens its camera dialog
        // on the fake.
        h.devices = &seams;
        h.start();
        QVERIFY(h.c().isEnabled(ids::kSnap));
        h.typeBoards(QStringLiteral("4"));

        whenModal([](QDialog& d) { button(d, QStringLiteral("Cancel"))->click(); });
        h.click(ids::kSnap);
        // A cancelled dialog without a grab leaves no picture in the session.
        QVERIFY(!h.c().session().cameraPicture);

        whenModal([](QDialog& d) {
            button(d, QStringLiteral("Start camera"))->click();
            button(d, QStringLiteral("Snap"))->click();
            button(d, QStringLiteral("OK"))->click();
        });
        h.click(ids::kSnap);
        const Picture* picture = h.c().session().cameraPicture.get();
        QVERIFY(picture && picture->loaded());
        // The 8 by 6 size matches the fake's frame, which ties the stored picture to this grab.
        QCOMPARE(picture->bitmap()->width(), 8);
        QCOMPARE(picture->bitmap()->height(), 6);
        QVERIFY(h.c().isChecked(ids::kCameraSource));
        QVERIFY(h.c().state().sourceReady);
        QVERIFY(h.c().isEnabled(ids::kGetEntropy));
        auto* shown = qobject_cast<QLabel*>(h.controls().widgets.value(ids::kCameraPicture));
        QVERIFY(!shown->pixmap().isNull());
    }

    void recordMakesTheMicrophoneTheReadySource() {
        test::WindowHarness h;
        FakeSampleSource* source = nullptr;
        DeviceSeams seams;
        seams.microphone = [&source] {
            auto s = std::make_unique<FakeSampleSource>();
            // The caller takes ownership of the fake. The raw pointer is kept so that the test can
            // feed it, and is used only while the dialog is open.
            source = s.get();
            return s;
        };
        h.devices = &seams;
        h.start();
        h.typeBoards(QStringLiteral("4"));
        const auto bytes = noise(4096);

        whenModal([&](QDialog& d) {
            button(d, QStringLiteral("Record"))->click();
            source->feed(bytes);
            button(d, QStringLiteral("OK"))->click();
            // OK alone leaves the dialog waiting for the device, so without this call the modal
            // dialog would stay open and the click on Record below would not return.
            source->closeDevice();
        });
        h.click(ids::kRecord);
        const Sound* sound = h.c().session().microphoneSound.get();
        QVERIFY(sound && sound->loaded());
        QCOMPARE(sound->total(), 4096);
        QVERIFY(h.c().isChecked(ids::kMicrophoneSource));
        QVERIFY(h.c().state().sourceReady);
        QVERIFY(h.c().isEnabled(ids::kGetEntropy));

        // Cancel gives the recording up: the microphone has nothing to give.
        whenModal([](QDialog& d) { button(d, QStringLiteral("Cancel"))->click(); });
        h.click(ids::kRecord);
        // The accepted recording from the first opening is dropped too, so the source is no longer
        // ready and Get entropy is disabled.
        QVERIFY(!h.c().session().microphoneSound);
        QVERIFY(!h.c().state().sourceReady);
        QVERIFY(!h.c().isEnabled(ids::kGetEntropy));
    }
};

QTEST_MAIN(DeviceDialogsTest)
#include "device_dialogs_test.moc"
