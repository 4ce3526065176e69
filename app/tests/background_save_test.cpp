// Work off the window's thread with its progress window, and the recording's save that runs
// there: the window goes on, shows what is done, greys what would meddle, and Cancel ends the
// wait at once.
#include "app/commands/background_work.h"
#include "app/commands/run_session.h"
#include "app/request_window.h"
#include "engine/outcome.h"
#include "entropy/sound.h"
#include "main_window_harness.h"
#include "testsupport/file_text.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

using namespace kestrova;
using kestrova::test::WindowHarness;

namespace {

RequestWindow* shownRequestWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<RequestWindow*>(w); r && r->isVisible())
            return r;
    return nullptr;
}

// Calls body on the window's thread the moment a progress window is shown, before its wait.
class OnShown : public QObject {
  public:
    explicit OnShown(std::function<void(RequestWindow&)> body) : body_(std::move(body)) {
        qApp->installEventFilter(this);
    }
    ~OnShown() override { qApp->removeEventFilter(this); }
    int calls = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* r = qobject_cast<RequestWindow*>(watched)) {
                ++calls;
                body_(*r);
            }
        return false;
    }

  private:
    std::function<void(RequestWindow&)> body_;
};

std::vector<uint8_t> noise(int n, uint32_t seed = 7) {
    std::vector<uint8_t> v(static_cast<size_t>(n));
    for (auto& b : v) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return v;
}

} // namespace

class BackgroundSaveTest : public QObject {
    Q_OBJECT
  private slots:
    // The work runs while the window's loop goes on: its window names it and follows its
    // progress; the work's own end or a Cancel ends the wait.
    void workEndsOrIsCancelled_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("ends") << false;
        QTest::newRow("Cancel") << true;
    }
    void workEndsOrIsCancelled() {
        QFETCH(bool, cancel);
        QWidget owner;
        owner.show();
        std::atomic<bool> release{false};
        std::atomic<bool> begun{false};
        auto sawCancel = std::make_shared<std::atomic<bool>>(false);
        int shownPerMille = -2;
        QString shownCaption, shownText;
        bool ended = true;
        {
            BackgroundWork work;
            QTimer::singleShot(0, [&] {
                RequestWindow* r = shownRequestWindow();
                QVERIFY(r);
                shownCaption = r->windowTitle();
                shownText = r->doingText();
                QTRY_VERIFY(begun.load());
                // The window's loop runs: the bar follows the work.
                QTRY_COMPARE(r->progressPerMille(), 250);
                shownPerMille = r->progressPerMille();
                if (cancel)
                    QTest::mouseClick(r->cancelButton(), Qt::LeftButton);
                else
                    release = true;
            });
            ended = work.run(
                [&release, &begun, sawCancel](WorkProgress& progress) {
                    progress.total = 4000;
                    progress.done = 1000;
                    begun = true;
                    // A cancelled run never releases: only the cancel ends this work then.
                    while (!release && !progress.cancel)
                        std::this_thread::yield();
                    *sawCancel = progress.cancel.load();
                },
                QStringLiteral("Save wav"), QStringLiteral("Saving the recording to a.wav..."),
                &owner);
            QCOMPARE(ended, !cancel);
            QVERIFY(!shownRequestWindow());
        } // waits for the work that was given up
        QCOMPARE(shownCaption, QStringLiteral("Save wav"));
        QCOMPARE(shownText, QStringLiteral("Saving the recording to a.wav..."));
        QCOMPARE(shownPerMille, 250);
        QCOMPARE(sawCancel->load(), cancel);
    }

    // A run without a visible window (a headless script) shows none and waits all the same.
    void noWindowWithoutAVisibleOwner() {
        BackgroundWork work;
        int steps = 0;
        OnShown shown([](RequestWindow&) {});
        QWidget hidden;
        for (QWidget* owner : {static_cast<QWidget*>(nullptr), &hidden})
            QVERIFY(work.run([&steps](WorkProgress&) { ++steps; }, QStringLiteral("Save wav"),
                             QStringLiteral("Saving..."), owner));
        QCOMPARE(steps, 2);
        QCOMPARE(shown.calls, 0);
    }

    // Save wav runs off the window's thread: meanwhile the window is busy, the commands that
    // would meddle are grey and refused, and afterwards they come back; the outcome is the one
    // the save had (the file in its safe form, or the failure told and the command failed).
    void saveWavRunsBusyAndTellsItsOutcome_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("saved");
        QTest::newRow("saved") << QStringLiteral("take.wav") << true;
        QTest::newRow("no such folder") << QStringLiteral("missing/take.wav") << false;
    }
    void saveWavRunsBusyAndTellsItsOutcome() {
        QFETCH(QString, file);
        QFETCH(bool, saved);
        WindowHarness h;
        h.storeSettings(R"({"Main":{"NumberOfBoards":2}})");
        h.start();
        h.window->show(); // a run without a window shows no progress window
        RunSession& r = h.c().session();
        const std::vector<uint8_t> samples = noise(30000);
        r.microphoneSound = std::make_unique<Sound>();
        r.microphoneSound->beginRecording();
        r.microphoneSound->appendRecorded(samples.data(), static_cast<int>(samples.size()));
        r.microphoneSound->setLoaded(true);
        h.click(ids::kMicrophoneSource);
        for (int id : {ids::kSaveWav, ids::kGetEntropy, ids::kRecord, ids::kExit})
            QVERIFY2(h.c().isEnabled(id), qPrintable(QString::number(id)));
        const std::string expected = r.microphoneSound->wavFile(true);
        const std::string path = h.dir.file(file.toStdString());
        h.dialogs.answer(path, 0);

        QString caption, text;
        OnShown shown([&](RequestWindow& w) {
            caption = w.windowTitle();
            text = w.doingText();
            // A picture for people to look at, written only when a folder is named.
            if (const QByteArray folder = qgetenv("KESTROVA_SCREENSHOT_DIR"); !folder.isEmpty())
                QVERIFY(w.grab().save(QString::fromLocal8Bit(folder) +
                                      QStringLiteral("/save-wav-progress.png")));
            QVERIFY(h.c().state().busy);
            for (int id : {ids::kSaveWav, ids::kGetEntropy, ids::kRecord, ids::kCameraSource,
                           ids::kNumberOfBoards, ids::kExit})
                QVERIFY2(!h.c().isEnabled(id), qPrintable(QString::number(id)));
            // A command from a key or a script is refused too.
            h.c().command(ids::kCameraSource);
            QVERIFY(h.c().isChecked(ids::kMicrophoneSource));
            QVERIFY(!h.c().isChecked(ids::kCameraSource));
        });
        h.c().command(ids::kSaveWav);

        QCOMPARE(shown.calls, 1);
        QCOMPARE(caption, QStringLiteral("Save wav"));
        QCOMPARE(text, QStringLiteral("Saving the recording to take.wav..."));
        QVERIFY(!h.c().state().busy);
        for (int id : {ids::kSaveWav, ids::kGetEntropy, ids::kRecord, ids::kExit})
            QVERIFY2(h.c().isEnabled(id), qPrintable(QString::number(id)));
        QVERIFY(!shownRequestWindow());
        QCOMPARE(r.commandFailed, !saved);
        if (saved) {
            QVERIFY(h.notifier.messages.empty());
            QCOMPARE(test::readFile(path), expected);
        } else {
            QCOMPARE(h.notifier.messages.size(), size_t(1));
            QCOMPARE(h.notifier.messages[0].text,
                     "Failed to create Wav file\n" + path + ": " + reasonText(ENOENT));
            QCOMPARE(h.notifier.messages[0].caption, std::string("File error"));
            QVERIFY(!std::filesystem::exists(path));
        }
        // The recording itself is untouched by its save.
        QCOMPARE(r.microphoneSound->total(), 30000);
        QVERIFY(r.microphoneSound->loaded());
    }
};

QTEST_MAIN(BackgroundSaveTest)
#include "background_save_test.moc"
