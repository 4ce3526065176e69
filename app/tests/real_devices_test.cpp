// The real camera and sound input adapters against the software camera (a GStreamer plugin of
// the tests, on GST_PLUGIN_PATH) and the test audio server that scripts/test-services.sh
// starts. Skipped when the audio server is not running, unless the services are required.
#include "app/devices/camera_dialog.h"
#include "app/devices/device_seams.h"
#include "app/devices/frame_pixels.h"
#include "engine/plugin_library.h"
#include "entropy/sound.h"
#include "main_window_harness.h"
#include "testsupport/file_text.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/types.h>

using namespace kestrova;

namespace {

QPushButton* button(QDialog& d, const QString& text) {
    for (auto* b : d.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

void whenModal(std::function<void(QDialog&)> body) {
    QTimer::singleShot(0, [body = std::move(body)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        body(*dialog);
    });
}

// Why the services cannot be used, or empty once their environment is in force.
QString useTestServices() {
    const QString dir = QStringLiteral(KESTROVA_TEST_SERVICES);
    QFile env(dir + QStringLiteral("/env"));
    if (!env.open(QIODevice::ReadOnly))
        return QStringLiteral("the test services are not running (scripts/test-services.sh start)");
    for (const char* name : {"pulseaudio", "noise-feed"}) {
        QFile pidFile(dir + QStringLiteral("/pids/") + QLatin1String(name));
        if (!pidFile.open(QIODevice::ReadOnly))
            return QStringLiteral("no process id for ") + QLatin1String(name);
        const auto pid = static_cast<pid_t>(pidFile.readAll().trimmed().toInt());
        if (pid <= 0 || kill(pid, 0) != 0)
            return QLatin1String(name) + QStringLiteral(" has stopped");
    }
    while (!env.atEnd()) {
        const QByteArray line = env.readLine().trimmed();
        const auto eq = line.indexOf('=');
        if (eq > 0)
            qputenv(line.left(eq).constData(), line.mid(eq + 1));
    }
    return {};
}

} // namespace

class RealDevicesTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        setPluginFolder(KESTROVA_PLUGIN_FOLDER);
        // The README's test command starts the services and asks for them: there a missing
        // or dead daemon is a failure, not a reason to skip.
        const QString why = useTestServices();
        if (!why.isEmpty() && qEnvironmentVariableIsSet("KESTROVA_REQUIRE_TEST_SERVICES"))
            QFAIL(qPrintable(why));
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
    }

    // A stopped camera was seen never to become ready again, so each start makes a new one.
    void cameraStartsStopsStartsAndSnaps() {
        const auto grabber = makeQtFrameGrabber();
        test::RecordingNotifier notifier;
        bool grabbed = false;
        QImage last;
        CameraDialog d(*grabber, notifier, grabbed, last);
        d.startButton()->click();
        QVERIFY2(notifier.messages.empty(),
                 notifier.messages.empty() ? "" : notifier.messages.front().text.c_str());
        QVERIFY(grabber->running());
        QVERIFY(QTest::qWaitFor([&] { return !d.preview()->pixmap().isNull(); }, 5000));
        d.stopButton()->click();
        QVERIFY(!grabber->running());
        d.preview()->clear();

        d.startButton()->click();
        QVERIFY(notifier.messages.empty());
        QVERIFY(grabber->running());
        QVERIFY(QTest::qWaitFor([&] { return !d.preview()->pixmap().isNull(); }, 5000));
        d.snapButton()->click();
        QVERIFY2(notifier.messages.empty(),
                 notifier.messages.empty() ? "" : notifier.messages.front().text.c_str());
        QVERIFY(grabbed);
        QCOMPARE(last.size(), QSize(320, 240));

        // The software camera's top row starts with a light grey bar, its bottom left corner is
        // black: in the picture layout the top row comes last.
        const std::vector<uint8_t> bits = framePixels(last);
        const size_t topLeft = bits.size() - 320 * 4;
        for (size_t c = 0; c < 3; ++c) {
            QVERIFY(bits[topLeft + c] > 150);
            QVERIFY(bits[c] < 150);
        }
        for (size_t i = 3; i < bits.size(); i += 4)
            QCOMPARE(bits[i], uint8_t(0));
    }

    // Snap waits for the camera with the dialog answering; whatever ends the camera meanwhile
    // leaves the snap to end quietly, never to read a camera that is gone.
    void closingWhileSnapping_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("afterMs");
        for (const char* action : {"OK", "Cancel", "Esc", "Stop camera"})
            for (int ms : {0, 500, 1000, 2000})
                QTest::newRow(
                    QByteArray(action + QByteArray(" after ") + QByteArray::number(ms) + " ms")
                        .constData())
                    << QString::fromLatin1(action) << ms;
    }
    void closingWhileSnapping() {
        QFETCH(QString, action);
        QFETCH(int, afterMs);
        for (int round = 0; round < 2; ++round) {
            const auto grabber = makeQtFrameGrabber();
            test::RecordingNotifier notifier;
            bool grabbed = false;
            QImage last;
            CameraDialog d(*grabber, notifier, grabbed, last);
            d.show();
            // What a row tests is closing while the picture is taken; the running camera is only
            // its starting point. Under the sanitizers the software camera was seen, about once
            // in a hundred starts, to send nothing after a start (three fresh sessions in a row),
            // which the dialog tells as below. Start camera is then pressed again, as its user
            // would; any other failure to start fails the row.
            for (int start = 0; start < 3 && !grabber->running(); ++start) {
                if (start > 0) {
                    QCOMPARE(notifier.messages.size(), size_t(1));
                    QCOMPARE(notifier.messages.front().text,
                             std::string("The camera sends no picture."));
                    notifier.messages.clear();
                }
                d.startButton()->click();
            }
            QVERIFY2(grabber->running(),
                     notifier.messages.empty() ? "" : notifier.messages.front().text.c_str());
            QVERIFY(QTest::qWaitFor([&] { return !d.preview()->pixmap().isNull(); }, 5000));

            bool snapReturned = false;
            bool acted = false;
            QTimer::singleShot(afterMs, &d, [&] {
                acted = true;
                if (!snapReturned) {
                    // Taking the picture shows, and what cannot be pressed meanwhile is grey.
                    QCOMPARE(d.status()->text(), QStringLiteral("Taking the picture..."));
                    QVERIFY(!d.snapButton()->isEnabled());
                    QVERIFY(!d.startButton()->isEnabled());
                }
                if (action == QStringLiteral("Esc"))
                    QTest::keyClick(&d, Qt::Key_Escape);
                else
                    button(d, action)->click();
            });
            d.snapButton()->click();
            snapReturned = true;
            QVERIFY(QTest::qWaitFor([&] { return acted; }, afterMs + 5000));

            QVERIFY(!grabber->running());
            QVERIFY(notifier.messages.empty());
            QCOMPARE(d.status()->text(), QString());
            if (action == QStringLiteral("Stop camera")) {
                QVERIFY(d.isVisible());
                QVERIFY(d.startButton()->isEnabled());
                QVERIFY(!d.snapButton()->isEnabled());
                QVERIFY(!d.stopButton()->isEnabled());
            } else {
                QVERIFY(!d.isVisible());
                const bool accepted = action == QStringLiteral("OK") && grabbed;
                QCOMPARE(d.result(), accepted ? QDialog::Accepted : QDialog::Rejected);
            }
            // A snap that finished gave the whole frame; one cut short gave nothing.
            QCOMPARE(last.isNull(), !grabbed);
            if (grabbed)
                QCOMPARE(last.size(), QSize(320, 240));
        }
    }

    void snapLoadsTheCameraSource() {
        test::WindowHarness h;
        h.start();
        h.typeBoards(QStringLiteral("2"));
        whenModal([](QDialog& d) {
            button(d, QStringLiteral("Start camera"))->click();
            QTest::qWait(300);
            button(d, QStringLiteral("Snap"))->click();
            button(d, QStringLiteral("OK"))->click();
        });
        h.click(ids::kSnap);
        QVERIFY2(h.notifier.messages.empty(),
                 h.notifier.messages.empty() ? "" : h.notifier.messages.front().text.c_str());
        const Picture* picture = h.c().session().cameraPicture.get();
        QVERIFY(picture && picture->loaded());
        QCOMPARE(picture->bitmap()->width(), 320);
        QCOMPARE(picture->bitmap()->height(), 240);
        QVERIFY(h.c().isChecked(ids::kCameraSource));
        QVERIFY(h.c().isEnabled(ids::kGetEntropy));

        // The snapshot deals a run through to its written files.
        h.click(ids::kGetEntropy);
        QVERIFY(h.notifier.messages.empty());
        QCOMPARE(h.c().pool().count(), 2 * kBytesPerBoard);
        h.dealAndWritePbn("camera");
        QVERIFY(h.notifier.messages.empty());
        QCOMPARE(test::WindowHarness::boardsIn(test::readFile(h.outputs() + "camera.pbn")), 2);
    }

    void recordTakesTheServersNoise() {
        test::WindowHarness h;
        h.start();
        h.typeBoards(QStringLiteral("2"));
        whenModal([](QDialog& d) {
            button(d, QStringLiteral("Record"))->click();
            QTest::qWait(1500);
            button(d, QStringLiteral("OK"))->click(); // waits for the device to stop
        });
        h.click(ids::kRecord);
        QVERIFY(h.notifier.messages.empty());
        Sound* sound = h.c().session().microphoneSound.get();
        QVERIFY(sound && sound->loaded());
        QCOMPARE(sound->format(), kRecordingFormat);
        // About 1.5 s at 11025 bytes a second, less the device's start.
        QVERIFY2(sound->total() > 8000, qPrintable(QString::number(sound->total())));
        QVERIFY(sound->total() < 11025 * 4);
        QVERIFY(h.c().isChecked(ids::kMicrophoneSource));
        QVERIFY(h.c().isEnabled(ids::kGetEntropy));
        const std::vector<uint8_t> recorded(sound->samples().begin(),
                                            sound->samples().begin() + sound->total());

        // Save wav writes the recording, in its safe form, off the window's thread.
        h.dialogs.answer(h.dir.file("take.wav"), 0);
        h.c().command(ids::kSaveWav);
        QVERIFY(h.notifier.messages.empty());
        QCOMPARE(test::readFile(h.dir.file("take.wav")), sound->wavFile(true));

        // The server plays random bytes: the recording is noise, not silence.
        const auto& s = sound->samples();
        const auto quiet = std::count_if(s.begin(), s.begin() + sound->total(),
                                         [](uint8_t v) { return v >= 127 && v <= 130; });
        QVERIFY(quiet < sound->total() / 4);

        // Get Entropy gives what the extractor computes from the same bytes, and the run goes
        // through to its written files.
        h.click(ids::kGetEntropy);
        QVERIFY(h.notifier.messages.empty());
        Sound same;
        same.beginRecording();
        same.appendRecorded(recorded.data(), static_cast<int>(recorded.size()));
        same.setLoaded(true);
        EntropyPool fromCopy;
        fromCopy.setWanted(2);
        same.getEntropyStep(fromCopy);
        QCOMPARE(h.c().pool().count(), 2 * kBytesPerBoard);
        QCOMPARE(fromCopy.count(), h.c().pool().count());
        for (int i = 0; i < fromCopy.count(); ++i)
            QCOMPARE(h.c().pool().bytes()[i], fromCopy.bytes()[i]);
        h.dealAndWritePbn("microphone");
        QVERIFY(h.notifier.messages.empty());
        QCOMPARE(test::WindowHarness::boardsIn(test::readFile(h.outputs() + "microphone.pbn")), 2);
    }
};

QTEST_MAIN(RealDevicesTest)
#include "real_devices_test.moc"
