// The main window driven from the keyboard alone: the Tab order from start-up, the entropy
// source group, the number boxes' keys, the focus hand-off and a whole run to written files.
#include "main_window_harness.h"

#include "app/commands/control_panel.h"
#include "app/qt_seams.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>

#include <filesystem>

using namespace kestrova;
using kestrova::test::WindowHarness;

namespace {

// Tab stops in the order a user meets them, before start-up greys any (the range selector
// twice, once a thumb).
const int kTabOrder[] = {
    ids::kNumberOfBoards,
    ids::kSite,
    ids::kDate,
    ids::kEvent,
    ids::kEntropyFileStatus,
    ids::kSnap,
    ids::kRecord,
    ids::kPick,
    ids::kOpenImage,
    ids::kOpenSound,
    -1 /* the checked source */,
    ids::kGetEntropy,
    ids::kClearEntropy,
    ids::kEntropyBox,
    ids::kMakeDeals,
    ids::kSaveDeals,
    ids::kClearDeals,
    ids::kDealsBox,
    ids::kViewDeals,
    ids::kSolveDoubleDummy,
    ids::kFirstBoard,
    ids::kRangeFrom,
    ids::kRangeTo,
    ids::kWriteFiles,
    ids::kPbnFormat,
    ids::kDlmFormat,
    ids::kDupFormat,
    ids::kHtmlFormat,
    ids::kPdfFormat,
    ids::kCsvFormat,
    ids::kLinFormat,
    ids::kOpenPbn,
    ids::kOpenDlm,
    ids::kOpenDup,
    ids::kOpenHtml,
    ids::kOpenPdf,
    ids::kOpenCsv,
    ids::kOpenLin,
    ids::kCssSettings,
    ids::kExit,
};

// The control number of the widget holding the focus (the range selector by its front thumb).
int focusedId(WindowHarness& h) {
    const Controls& c = h.controls();
    for (QWidget* w = h.window->focusWidget(); w; w = w->parentWidget()) {
        if (w == c.range)
            return c.range->shownThumb();
        for (auto it = c.widgets.begin(); it != c.widgets.end(); ++it)
            if (it.value() == w && it.key() != ids::kRangeTo)
                return it.key();
        if (w == h.window.get())
            return 0;
    }
    return -1;
}

bool showActive(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w);
}

// Presses a key on whatever holds the focus, as the keyboard does, and notes it.
struct Keys {
    WindowHarness& h;
    QStringList pressed;
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const char* name = "") {
        QWidget* target = h.window->focusWidget() ? h.window->focusWidget() : h.window.get();
        QTest::keyClick(target, key, mods);
        pressed << QString::fromUtf8(name);
    }
    void tab() { press(Qt::Key_Tab, Qt::NoModifier, "Tab"); }
    void backtab() { press(Qt::Key_Tab, Qt::ShiftModifier, "Shift+Tab"); }
    void space() { press(Qt::Key_Space, Qt::NoModifier, "Space"); }
    // Tabs forward until the control has the focus; false if a whole round never reaches it.
    bool tabTo(int id) {
        for (int i = 0; i < 60; ++i) {
            if (focusedId(h) == id)
                return true;
            tab();
        }
        return false;
    }
};

} // namespace

class WindowKeyboardTest : public QObject {
    Q_OBJECT
  private slots:
    void tabWalksTheWholeWindowInOrder();
    void tabEntersTheSourceGroupOnTheCheckedRadio_data();
    void tabEntersTheSourceGroupOnTheCheckedRadio();
    void arrowsChangeTheSourceWithinTheGroup();
    void numberBoxesStepByKeysAndWheelWithinLimits_data();
    void numberBoxesStepByKeysAndWheelWithinLimits();
    void greyedButtonHandsFocusOnOrToTheWindow();
    void readOnlyBoxesShowFocusAndPassTab();
    void startUpMessagesStandAloneOnTop();
    void keyboardAloneRunsFromPickToWrittenFiles();
};

void WindowKeyboardTest::tabWalksTheWholeWindowInOrder() {
    WindowHarness h;
    h.start();
    QVERIFY(showActive(*h.window));
    // Start-up focus is the first control; every enabled stop follows in order, then the walk
    // comes round again.
    QCOMPARE(focusedId(h), int(ids::kNumberOfBoards));
    QList<int> want;
    for (int id : kTabOrder) {
        if (id == -1)
            id = h.controls().sources->checkedId();
        if (id == ids::kRangeFrom || id == ids::kRangeTo || h.c().isEnabled(id))
            want << id;
    }
    QList<int> seen;
    Keys keys{h, {}};
    // The date box takes one Tab per field (day, month, year) before it lets go, as Qt's date
    // boxes do: it counts once.
    for (int i = 0; i < 80 && (seen.size() < want.size() || focusedId(h) == seen.back()); ++i) {
        if (seen.isEmpty() || seen.back() != focusedId(h))
            seen << focusedId(h);
        keys.tab();
    }
    QCOMPARE(seen, want);
    QCOMPARE(focusedId(h), int(ids::kNumberOfBoards));
    // Shift+Tab walks the same stops back.
    QList<int> back;
    for (int i = 0; i < 80 && back.size() < want.size(); ++i) {
        keys.backtab();
        if (back.isEmpty() || back.front() != focusedId(h))
            back.prepend(focusedId(h));
    }
    QCOMPARE(back, want);
}

void WindowKeyboardTest::tabEntersTheSourceGroupOnTheCheckedRadio_data() {
    QTest::addColumn<int>("source");
    QTest::newRow("camera, the first") << int(ids::kCameraSource);
    QTest::newRow("entropy file, in the middle") << int(ids::kEntropyFileSource);
    QTest::newRow("sound file, the last") << int(ids::kSoundFileSource);
    QTest::newRow("ANU, greyed while the web is not in the build") << int(ids::kAnuSource);
    QTest::newRow("none") << 0;
}

void WindowKeyboardTest::tabEntersTheSourceGroupOnTheCheckedRadio() {
    QFETCH(int, source);
    WindowHarness h;
    h.storeSettings(QStringLiteral(R"({"Main":{"EntropySource":%1}})").arg(source).toStdString());
    h.start();
    QVERIFY(showActive(*h.window));
    // The checked radio when it can take the focus, else the first that can.
    int want = source;
    if (!want || !h.c().isEnabled(want))
        for (want = ids::kCameraSource; !h.c().isEnabled(want); ++want) {
        }
    const auto isSource = [](int id) {
        return id >= ids::kCameraSource && id <= ids::kSoundFileSource;
    };
    Keys keys{h, {}};
    for (int i = 0; i < 20 && !isSource(focusedId(h)); ++i)
        keys.tab();
    QCOMPARE(focusedId(h), want);
    // Space on the radio entered keeps the source: nothing switches by accident.
    if (want == source) {
        keys.space();
        QCOMPARE(h.c().state().source, source);
        QVERIFY(h.c().isChecked(source));
    }
    // One Tab leaves the group: it is one stop, whichever radio it entered on.
    keys.tab();
    QVERIFY2(!isSource(focusedId(h)), qPrintable(QString::number(focusedId(h))));
    // Shift+Tab comes back to the same radio.
    keys.backtab();
    QCOMPARE(focusedId(h), want);
}

void WindowKeyboardTest::arrowsChangeTheSourceWithinTheGroup() {
    WindowHarness h;
    h.start();
    QVERIFY(showActive(*h.window));
    h.pick(h.entropyFile("club.ksve", WindowHarness::someBytes(12 * 32)));
    QVERIFY(h.c().isChecked(ids::kEntropyFileSource));
    QVERIFY(h.c().isEnabled(ids::kGetEntropy));
    h.controls().widgets.value(ids::kEntropyFileSource)->setFocus(Qt::TabFocusReason);
    Keys keys{h, {}};
    keys.press(Qt::Key_Right);
    QCOMPARE(focusedId(h), int(ids::kImageFileSource));
    QVERIFY(h.c().isChecked(ids::kImageFileSource));
    QCOMPARE(h.c().state().source, int(ids::kImageFileSource));
    // The command ran: no image is open, so Get Entropy went grey.
    QVERIFY(!h.c().isEnabled(ids::kGetEntropy));
    keys.press(Qt::Key_Left);
    QCOMPARE(h.c().state().source, int(ids::kEntropyFileSource));
    QVERIFY(h.c().isEnabled(ids::kGetEntropy));
    // Tab from the group now enters on the radio the arrows left checked.
    keys.tab();
    keys.backtab();
    QCOMPARE(focusedId(h), int(ids::kEntropyFileSource));
}

void WindowKeyboardTest::numberBoxesStepByKeysAndWheelWithinLimits_data() {
    QTest::addColumn<bool>("boards");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QList<int>>("keys"); // a wheel notch is 1 up, -1 down
    QTest::addColumn<QString>("end");
    const int up = Qt::Key_Up, down = Qt::Key_Down, pgUp = Qt::Key_PageUp, pgDn = Qt::Key_PageDown;
    QTest::newRow("boards up and page up") << true << "32" << QList<int>{up, pgUp} << "43";
    QTest::newRow("boards stop at 99") << true << "95" << QList<int>{pgUp, up} << "99";
    QTest::newRow("boards stop at 1") << true << "5" << QList<int>{pgDn, down} << "1";
    QTest::newRow("boards wheel") << true << "32" << QList<int>{1, 1, -1} << "33";
    QTest::newRow("boards wheel at 99") << true << "99" << QList<int>{1} << "99";
    QTest::newRow("boards from empty") << true << "" << QList<int>{up} << "33";
    QTest::newRow("first board pages up, steps down")
        << false << "1" << QList<int>{pgUp, pgUp, down} << "20";
    QTest::newRow("first board stops at 1001") << false << "995" << QList<int>{pgUp, 1} << "1001";
    QTest::newRow("first board wheel down at 1") << false << "1" << QList<int>{-1} << "1";
}

void WindowKeyboardTest::numberBoxesStepByKeysAndWheelWithinLimits() {
    QFETCH(bool, boards);
    QFETCH(QString, start);
    QFETCH(QList<int>, keys);
    QFETCH(QString, end);
    WindowHarness h;
    h.start();
    QVERIFY(showActive(*h.window));
    NumberBox* box = boards ? h.controls().boards : h.controls().firstBoard;
    box->setText(start);
    box->setFocus(Qt::TabFocusReason);
    for (int k : keys) {
        if (k == 1 || k == -1) {
            QWidget* edit = box->edit();
            const QPointF at = edit->rect().center();
            QWheelEvent wheel(at, edit->mapToGlobal(at), QPoint(), QPoint(0, 120 * k), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(edit, &wheel);
        } else {
            QTest::keyClick(box->edit(), Qt::Key(k));
        }
    }
    QCOMPARE(box->text(), end);
    // The window's own rules followed the steps: the range label follows either box.
    const int n = end.toInt();
    const QString label = boards ? QStringLiteral("From board number 1 to %1").arg(n)
                                 : QStringLiteral("From board number %1 to %2").arg(n).arg(n + 31);
    QCOMPARE(h.c().text(ids::kRangeLabel), label);
}

void WindowKeyboardTest::greyedButtonHandsFocusOnOrToTheWindow() {
    // Alone in its window: nothing else can take the focus, so the window holds it.
    {
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("Get Entropy"), &window);
        Controls controls;
        controls.widgets.insert(ids::kGetEntropy, button);
        ControlPanel panel(controls);
        QVERIFY(showActive(window));
        button->setFocus();
        QVERIFY(button->hasFocus());
        panel.setEnabled(ids::kGetEntropy, false);
        QVERIFY(!button->isEnabled());
        QCOMPARE(QApplication::focusWidget(), &window);
    }
    // In the main window the next live control takes it.
    WindowHarness h;
    h.start();
    QVERIFY(showActive(*h.window));
    h.pick(h.entropyFile("club.ksve", WindowHarness::someBytes(12 * 32)));
    h.controls().widgets.value(ids::kGetEntropy)->setFocus(Qt::TabFocusReason);
    h.c().command(ids::kCameraSource); // the camera has no snapshot: Get Entropy goes grey
    QVERIFY(!h.c().isEnabled(ids::kGetEntropy));
    QCOMPARE(focusedId(h), int(ids::kEntropyBox));
}

void WindowKeyboardTest::readOnlyBoxesShowFocusAndPassTab() {
    WindowHarness h;
    h.start();
    QVERIFY(showActive(*h.window));
    const Controls& c = h.controls();
    for (QPlainTextEdit* box : {c.entropyFileStatus, c.entropyBox, c.dealsBox}) {
        c.widgets.value(ids::kExit)->setFocus(Qt::TabFocusReason);
        const QColor unfocused = box->palette().color(QPalette::Base);
        box->setFocus(Qt::TabFocusReason);
        QVERIFY(box->hasFocus());
        QVERIFY(box->palette().color(QPalette::Base) != unfocused);
        QVERIFY(box->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        QVERIFY(box->isReadOnly());
        QTest::keyClick(box, Qt::Key_Tab);
        QVERIFY(!box->hasFocus());
        QCOMPARE(box->palette().color(QPalette::Base), unfocused);
    }
}

void WindowKeyboardTest::startUpMessagesStandAloneOnTop() {
    QWidget owner;
    QCOMPARE(messageParent(&owner), nullptr); // not on screen yet
    QCOMPARE(messageParent(nullptr), nullptr);
    MessageBoxNotifier notifier(&owner);
    QWidget* parentSeen = &owner;
    Qt::WindowFlags flags;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            parentSeen = box->parentWidget();
            flags = box->windowFlags();
            box->accept();
        }
    });
    notifier.message("Too many deals", "");
    QCOMPARE(parentSeen, nullptr);
    QVERIFY(flags & Qt::WindowStaysOnTopHint);

    QVERIFY(showActive(owner));
    QCOMPARE(messageParent(&owner), &owner);
    parentSeen = nullptr;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            parentSeen = box->parentWidget();
            box->accept();
        }
    });
    notifier.message("Later message", "Caption");
    QCOMPARE(parentSeen, &owner);
}

void WindowKeyboardTest::keyboardAloneRunsFromPickToWrittenFiles() {
    WindowHarness h;
    h.start();
    QVERIFY(showActive(*h.window));
    Keys keys{h, {}};
    // The dialogs the keys open are answered as a user would answer them.
    h.dialogs.answer(h.entropyFile("club.ksve", WindowHarness::someBytes(12 * 32)));
    h.dialogs.answer(h.outputs() + "club.ksv");

    QVERIFY(keys.tabTo(ids::kPick));
    keys.space();
    QVERIFY(h.c().isChecked(ids::kEntropyFileSource));
    QVERIFY(keys.tabTo(ids::kGetEntropy));
    keys.space();
    QCOMPARE(h.c().text(ids::kEntropyLabel), QStringLiteral("32 deals"));
    QVERIFY(keys.tabTo(ids::kMakeDeals));
    keys.space();
    QCOMPARE(h.c().deals().count(), 32);
    QVERIFY(keys.tabTo(ids::kPbnFormat));
    keys.space();
    QVERIFY(h.c().isChecked(ids::kPbnFormat));
    keys.backtab();
    QCOMPARE(focusedId(h), int(ids::kWriteFiles));
    keys.space();
    QVERIFY(std::filesystem::exists(h.outputs() + "club.pbn"));
    QVERIFY(h.notifier.messages.empty());
    qInfo("keys: %s", qPrintable(keys.pressed.join(QLatin1Char(' '))));
}

QTEST_MAIN(WindowKeyboardTest)
#include "window_keyboard_test.moc"
