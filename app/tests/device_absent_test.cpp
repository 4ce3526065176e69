// The real camera and sound input adapters on a machine with neither: ctest runs this with no
// audio server, no PipeWire and no session bus to be found. Then the same with their plugins
// missing.
#include "app/devices/camera_dialog.h"
#include "app/devices/device_seams.h"
#include "app/devices/sound_recorder_dialog.h"
#include "engine/plugin_library.h"
#include "entropy/sound.h"
#include "testsupport/recording_notifier.h"
#include "testsupport/temp_dir.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

using namespace kestrova;
using kestrova::test::Message;

class DeviceAbsentTest : public QObject {
    Q_OBJECT
  private:
    // The recorder's Record gives its one message and leaves the dialog ready to try again.
    static void recorderFailsToStart() {
        const auto source = makeQtSampleSource();
        test::RecordingNotifier notifier;
        Sound sound;
        SoundRecorderDialog d(*source, sound, notifier);
        d.recordButton()->click();
        QCOMPARE(notifier.messages,
                 (std::vector<Message>{{"Failed to start recorder", "Wav error"}}));
        QVERIFY(d.recordButton()->isEnabled());
        QVERIFY(!d.stopButton()->isEnabled());
    }

  private slots:
    void init() { setPluginFolder(KESTROVA_PLUGIN_FOLDER); }

    void startCameraSaysThereIsNone() {
        const auto grabber = makeQtFrameGrabber();
        test::RecordingNotifier notifier;
        bool grabbed = false;
        QImage last;
        CameraDialog d(*grabber, notifier, grabbed, last);
        QElapsedTimer clock;
        clock.start();
        d.startButton()->click();
        QVERIFY(clock.elapsed() < 10000);
        QCOMPARE(notifier.messages,
                 (std::vector<Message>{{"No camera was found on this computer.", "Camera"}}));
        QVERIFY(d.startButton()->isEnabled());
        QVERIFY(!d.snapButton()->isEnabled());
        d.okButton()->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    void recordSaysTheRecorderFailed() { recorderFailsToStart(); }

    // A program folder without the plugins: each dialog says so as it says there is no device.
    void missingPluginsAreReportedAsUnusableDevices() {
        test::TempDir empty;
        setPluginFolder(empty.path().string() + "/");
        {
            const auto grabber = makeQtFrameGrabber();
            test::RecordingNotifier notifier;
            bool grabbed = false;
            QImage last;
            CameraDialog d(*grabber, notifier, grabbed, last);
            d.startButton()->click();
            QCOMPARE(notifier.messages.size(), size_t(1));
            const Message& m = notifier.messages[0];
            QVERIFY2(m.text.rfind("The camera cannot be used: ", 0) == 0 &&
                         m.text.find("libkestrova_camera.so") != std::string::npos,
                     m.text.c_str());
            QCOMPARE(m.caption, std::string("Camera"));
            QVERIFY(d.startButton()->isEnabled());
            QVERIFY(!d.snapButton()->isEnabled());
        }
        recorderFailsToStart();
    }
};

QTEST_MAIN(DeviceAbsentTest)
#include "device_absent_test.moc"
