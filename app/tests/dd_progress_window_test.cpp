/*
 * Exercises the double-dummy progress window: its state straight after showNow, the progress line
 * as setProgress is called, and the placing of its labels. No test runs the event loop itself, so
 * each expectation must hold as soon as the call before it returns. Child widgets are looked up by
 * object name, which makes those names part of what the tests depend on.
 */
#include "app/dd_progress_window.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using kestrova::DdProgressWindow;

class DdProgressWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void showsTheBoxWithoutItsOkButtonAndWithoutWaiting() {
        QWidget owner;
        owner.show();
        DdProgressWindow window(QStringLiteral("DDS 2.9.0"), &owner);
        window.showNow();
        // Shown and painted before any event loop runs: the analysis blocks it.
        QVERIFY(window.isVisible());
        QVERIFY(!window.isModal());
        QCOMPARE(window.windowTitle(), QStringLiteral("Calculating Double-Dummy Results..."));
        // The button still exists as a child but is hidden, so its presence is checked before its
        // visibility.
        auto* ok = window.findChild<QPushButton*>(QStringLiteral("ok"));
        QVERIFY(ok);
        QVERIFY(!ok->isVisible());
        QCOMPARE(window.versionText(), QStringLiteral("DDS 2.9.0"));
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("versionLine"))->text(),
                 QStringLiteral("DDS 2.9.0"));
        QVERIFY(window.progressText().isEmpty());
    }

    void theProgressLineFollowsTheCalls() {
        DdProgressWindow window(QStringLiteral("DDS DLL Not Found"));
        window.showNow();
        for (const char* text :
             {"Boards 1 to 32 of 99", "Boards 33 to 64 of 99", "Board 99 of 99"}) {
            window.setProgress(QString::fromUtf8(text));
            QCOMPARE(window.progressText(), QString::fromUtf8(text));
            // The label is compared as well as the accessor, so storing the text without showing
            // it would fail.
            QCOMPARE(window.findChild<QLabel*>(QStringLiteral("progressLine"))->text(),
                     QString::fromUtf8(text));
        }
    }

    void keepsTheAboutBoxArrangement() {
        DdProgressWindow window(QStringLiteral("DDS version string not found"));
        window.showNow();
        auto* version = window.findChild<QLabel*>(QStringLiteral("versionLine"));
        auto* progress = window.findChild<QLabel*>(QStringLiteral("progressLine"));
        auto* link = window.findChild<QLabel*>(QStringLiteral("link"));
        QVERIFY(version && progress && link);
        // Version line above the progress line above the link, all starting at one column, all
        // inside the box.
        QCOMPARE(version->x(), progress->x());
        QCOMPARE(version->x(), link->x());
        // QRect::bottom is the last row inside the label: one at y 10 with height 20 has bottom
        // 29, and the next may start at 30. The strict comparison therefore rules out any shared
        // row.
        QVERIFY(version->geometry().bottom() < progress->y());
        QVERIFY(progress->geometry().bottom() < link->y());
        QVERIFY(window.rect().contains(progress->geometry()));
        QVERIFY(window.rect().contains(link->geometry()));
        QVERIFY(progress->width() > version->width());

        QSignalSpy clicked(&window, &DdProgressWindow::linkActivated);
        // The label's own signal is emitted in place of a mouse click, which tests that the window
        // passes it on exactly once.
        emit link->linkActivated(QStringLiteral("https://github.com/dds-bridge/dds"));
        QCOMPARE(clicked.count(), 1);
    }
};

QTEST_MAIN(DdProgressWindowTest)
#include "dd_progress_window_test.moc"
