#include "app/hand_viewer.h"

#include "engine/deal_set.h"
#include "testsupport/deal_builders.h"
#include "testsupport/recording_notifier.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <set>

using namespace kestrova;

namespace {

ViewerSnapshot snapshot(int count, int firstBoard = 1) {
    ViewerSnapshot s;
    s.firstBoard = firstBoard;
    const Deal deal = decodeDeal(encodeDeal(test::exampleHoldings()));
    s.deals.assign(static_cast<std::size_t>(count), deal);
    return s;
}

// A shown, active viewer, so that the focus moves as a user sees it.
std::unique_ptr<HandViewer> shownViewer(int count, int firstBoard = 1) {
    auto viewer = std::make_unique<HandViewer>(snapshot(count, firstBoard));
    viewer->setAttribute(Qt::WA_DeleteOnClose, false);
    viewer->show();
    QApplication::setActiveWindow(viewer.get());
    if (!QTest::qWaitForWindowActive(viewer.get()))
        return nullptr;
    return viewer;
}

QWidget* focused() {
    return QApplication::focusWidget();
}

} // namespace

class HandViewerTest : public QObject {
    Q_OBJECT
  private slots:
    void clientSizeFollowsTheBoardCount_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("rows");
        QTest::newRow("1") << 1 << 450 << 0;
        QTest::newRow("16") << 16 << 508 << 1;
        QTest::newRow("17") << 17 << 536 << 2;
        QTest::newRow("32") << 32 << 536 << 2;
        QTest::newRow("99") << 99 << 676 << 7;
    }
    void clientSizeFollowsTheBoardCount() {
        QFETCH(int, count);
        QFETCH(int, height);
        QFETCH(int, rows);
        HandViewer viewer(snapshot(count));
        QCOMPARE(viewer.size(), QSize(450, height));
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Hand Viewer"));
        const auto buttons = viewer.findChildren<QPushButton*>();
        if (count == 1) {
            QVERIFY(buttons.isEmpty());
            QVERIFY(viewer.firstButton() == nullptr);
            return;
        }
        QCOMPARE(buttons.size(), count + 4);
        std::set<int> ys;
        for (int i = 0; i < count; ++i) {
            const QRect g = viewer.boardButton(i)->geometry();
            QCOMPARE(g.size(), QSize(26, 26));
            QCOMPARE(g.x(), 2 + (i % 16) * 28);
            QVERIFY(g.bottom() < height);
            ys.insert(g.y());
        }
        QCOMPARE(static_cast<int>(ys.size()), rows);
        QCOMPARE(*ys.begin(), 480);
        QCOMPARE(viewer.firstButton()->geometry(), QRect(66, 452, 78, 26));
        QCOMPARE(viewer.lastButton()->geometry(), QRect(306, 452, 78, 26));
    }

    void buttonsReadTheBoardNumbers() {
        HandViewer viewer(snapshot(3, 17));
        QCOMPARE(viewer.boardButton(0)->text(), QStringLiteral("17"));
        QCOMPARE(viewer.boardButton(1)->text(), QStringLiteral("18"));
        QCOMPARE(viewer.boardButton(2)->text(), QStringLiteral("19"));
        QVERIFY(viewer.boardButton(3) == nullptr);
        // The picture is board 17's.
        BoardPictureData board17;
        board17.boardNumber = 17;
        board17.deal = snapshot(1).deals[0];
        QCOMPARE(viewer.picture(), boardPicture(board17, QSize(450, 450)));
        BoardPictureData board1 = board17;
        board1.boardNumber = 1;
        QVERIFY(viewer.picture() != boardPicture(board1, QSize(450, 450)));
    }

    void startsAtTheFirstBoard() {
        HandViewer viewer(snapshot(5));
        QCOMPARE(viewer.selected(), 0);
        QVERIFY(!viewer.firstButton()->isEnabled());
        QVERIFY(!viewer.previousButton()->isEnabled());
        QVERIFY(!viewer.boardButton(0)->isEnabled());
        QVERIFY(viewer.nextButton()->isEnabled());
        QVERIFY(viewer.lastButton()->isEnabled());
        QVERIFY(viewer.boardButton(1)->isEnabled());
    }

    void lastThenFirst() {
        auto viewer = shownViewer(5);
        QVERIFY(viewer);
        viewer->lastButton()->click();
        QCOMPARE(viewer->selected(), 4);
        QVERIFY(!viewer->lastButton()->isEnabled());
        QVERIFY(!viewer->nextButton()->isEnabled());
        QVERIFY(!viewer->boardButton(4)->isEnabled());
        QVERIFY(viewer->firstButton()->isEnabled());
        QVERIFY(viewer->previousButton()->isEnabled());
        QVERIFY(viewer->boardButton(0)->isEnabled());
        QCOMPARE(focused(), viewer->previousButton());

        viewer->firstButton()->click();
        QCOMPARE(viewer->selected(), 0);
        QVERIFY(viewer->lastButton()->isEnabled());
        QVERIFY(viewer->nextButton()->isEnabled());
        QVERIFY(viewer->boardButton(4)->isEnabled());
        QVERIFY(!viewer->firstButton()->isEnabled());
        QVERIFY(!viewer->boardButton(0)->isEnabled());
        QCOMPARE(focused(), viewer->nextButton());
    }

    void previousAndNextHandTheFocusOnAtTheEnds() {
        auto viewer = shownViewer(3);
        QVERIFY(viewer);
        viewer->nextButton()->click();
        QCOMPARE(viewer->selected(), 1);
        QCOMPARE(focused(), viewer->nextButton());
        QVERIFY(viewer->firstButton()->isEnabled());
        viewer->nextButton()->click();
        QCOMPARE(viewer->selected(), 2);
        QCOMPARE(focused(), viewer->previousButton()); // Next is now grey
        QVERIFY(!viewer->nextButton()->isEnabled());
        viewer->previousButton()->click();
        QCOMPARE(viewer->selected(), 1);
        QCOMPARE(focused(), viewer->previousButton());
        viewer->previousButton()->click();
        QCOMPARE(viewer->selected(), 0);
        QCOMPARE(focused(), viewer->nextButton()); // Previous is now grey
        QVERIFY(!viewer->previousButton()->isEnabled());
    }

    void boardButtonsMoveTheFocusOn() {
        auto viewer = shownViewer(20);
        QVERIFY(viewer);
        viewer->boardButton(4)->click(); // board 5
        QCOMPARE(viewer->selected(), 4);
        QCOMPARE(focused(), viewer->boardButton(5));
        QVERIFY(!viewer->boardButton(4)->isEnabled());
        QVERIFY(viewer->boardButton(0)->isEnabled());
        QVERIFY(viewer->firstButton()->isEnabled());

        viewer->boardButton(19)->click(); // the last
        QCOMPARE(viewer->selected(), 19);
        QCOMPARE(focused(), viewer->boardButton(0));
        QVERIFY(!viewer->nextButton()->isEnabled());
        QVERIFY(viewer->boardButton(4)->isEnabled());
    }

    void keyboardWalksAndPresses() {
        auto viewer = shownViewer(3);
        QVERIFY(viewer);
        viewer->nextButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused(), viewer->lastButton());
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused(), viewer->boardButton(1)); // board 1's button is grey
        QTest::keyClick(focused(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), viewer->lastButton());
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(viewer->selected(), 2);
        QCOMPARE(focused(), viewer->previousButton());
        QTest::keyClick(focused(), Qt::Key_Space);
        QCOMPARE(viewer->selected(), 1);
    }

    void snapshotOutlivesTheDealSet() {
        test::RecordingNotifier notifier;
        DealSet set(notifier);
        set.setTarget(3);
        const Holdings h = test::exampleHoldings();
        for (int i = 0; i < 3; ++i)
            set.addDeal(encodeDeal(h));
        for (int k = 0; k < 3; ++k)
            set.setTrickTable(k, DdTable{});
        set.markAnalysed();
        HandViewer viewer(snapshotOf(set, 5, true));
        set.clear();
        viewer.lastButton()->click();
        QCOMPARE(viewer.selected(), 2);
        BoardPictureData last;
        last.boardNumber = 7;
        last.deal = decodeDeal(encodeDeal(h));
        last.ddTable = DdTable{};
        last.solveDoubleDummy = true;
        last.ddValid = true;
        QCOMPARE(viewer.picture(), boardPicture(last, QSize(450, 450)));
    }

    void opensBesideTheMainWindow() {
        QWidget main;
        main.move(200, 150);
        main.resize(300, 200);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QPointer<HandViewer> first = openHandViewer(snapshot(2), &main);
        QPointer<HandViewer> second = openHandViewer(snapshot(1), &main);
        QVERIFY(first && second && first != second); // several viewers may be open
        QCOMPARE(first->pos(), main.frameGeometry().topLeft() + QPoint(50, 50));
        QVERIFY(first->isWindow() && first->isVisible());
        QCOMPARE(first->parentWidget(), &main); // closed with the main window
        first->close();
        QTRY_VERIFY(first.isNull()); // a closed viewer is gone
        QVERIFY(second);
    }
};

QTEST_MAIN(HandViewerTest)
#include "hand_viewer_test.moc"
