#include "app/range_selector.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <optional>

using kestrova::RangeSelector;
using Thumb = RangeSelector::Thumb;

namespace {

// Brings a thumb to the front the way a user does from the keyboard.
void front(RangeSelector& selector, Thumb thumb) {
    if (selector.shownThumb() == thumb)
        return;
    if (thumb == RangeSelector::To)
        QTest::keyClick(&selector, Qt::Key_Tab);
    else
        QTest::keyClick(&selector, Qt::Key_Tab, Qt::ShiftModifier);
}

// Sets the range with the keys: To first, so that From never runs into it on the way.
void setRangeByKeys(RangeSelector& selector, int from, int to) {
    const int last = selector.firstBoard() + selector.boardCount() - 1;
    front(selector, RangeSelector::To);
    QTest::keyClick(&selector, Qt::Key_End);
    for (int i = to; i < last; ++i)
        QTest::keyClick(&selector, Qt::Key_Left);
    front(selector, RangeSelector::From);
    QTest::keyClick(&selector, Qt::Key_Home);
    for (int i = selector.firstBoard(); i < from; ++i)
        QTest::keyClick(&selector, Qt::Key_Right);
}

// A line edit, the selector and a button, in that tab order.
struct Host {
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    RangeSelector* selector = new RangeSelector(&window);
    QPushButton* after = new QPushButton(QStringLiteral("After"), &window);

    Host() {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(selector);
        layout->addWidget(after);
        selector->setFixedSize(selector->sizeHint());
    }
    bool show() {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }
    // Where a thumb's centre would be with that thumb at board, measured on a twin selector of
    // the same size and track, so that tests need not know the style's geometry.
    QPoint centreAt(Thumb thumb, int board) const {
        RangeSelector twin;
        twin.resize(selector->size());
        twin.initialise(selector->boardCount());
        twin.firstBoardChanged(selector->firstBoard());
        if (thumb == RangeSelector::From)
            setRangeByKeys(twin, board, twin.firstBoard() + twin.boardCount() - 1);
        else
            setRangeByKeys(twin, twin.firstBoard(), board);
        return twin.thumbRect(thumb).center();
    }
};

QImage thumbArea(RangeSelector& selector) {
    return selector.grab(selector.thumbRect(RangeSelector::From)).toImage();
}

} // namespace

class RangeSelectorTest : public QObject {
    Q_OBJECT

  private slots:
    void initialiseStartsWithTheWholeTrack();
    void boardCountChange_data();
    void boardCountChange();
    void firstBoardChange_data();
    void firstBoardChange();
    void keysMoveTheFrontThumb_data();
    void keysMoveTheFrontThumb();
    void dragStopsAtTheOtherThumb_data();
    void dragStopsAtTheOtherThumb();
    void pressOnTheThumbBehindDragsItAtOnce();
    void overlappingThumbsKeepTheFrontOne_data();
    void overlappingThumbsKeepTheFrontOne();
    void dragShowsThePositionTip();
    void pressOnTheTrackPages_data();
    void pressOnTheTrackPages();
    void holdingOnTheTrackPagesUpToThePointer();
    void hoverMarksTheThumbUnderThePointer_data();
    void hoverMarksTheThumbUnderThePointer();
    void hotEndsWhenTheThumbMovesAway();
    void tabWalksFromThenTo();
    void eachHalfShowsItsOwnState();
    void bothHalvesFitTheHintedSize();
};

void RangeSelectorTest::initialiseStartsWithTheWholeTrack() {
    RangeSelector selector;
    selector.initialise(40);
    selector.firstBoardChanged(17);
    setRangeByKeys(selector, 20, 30);
    QSignalSpy spy(&selector, &RangeSelector::rangeChanged);

    selector.initialise(12);

    QCOMPARE(selector.firstBoard(), 1);
    QCOMPARE(selector.boardCount(), 12);
    QCOMPARE(selector.fromBoard(), 1);
    QCOMPARE(selector.toBoard(), 12);
    QCOMPARE(selector.labelText(), QStringLiteral("From board number 1 to 12"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last(), (QVariantList{1, 12}));
}

void RangeSelectorTest::boardCountChange_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("newCount");
    QTest::addColumn<int>("wantFrom");
    QTest::addColumn<int>("wantTo");

    QTest::newRow("To at the end follows a raise") << 1 << 32 << 1 << 32 << 40 << 1 << 40;
    QTest::newRow("range inside stays on a raise") << 1 << 32 << 5 << 20 << 40 << 5 << 20;
    QTest::newRow("lowering clips To") << 1 << 32 << 5 << 20 << 10 << 5 << 10;
    QTest::newRow("lowering below From") << 1 << 32 << 5 << 20 << 3 << 3 << 3;
    QTest::newRow("To at the end follows a lowering") << 1 << 32 << 5 << 32 << 24 << 5 << 24;
    QTest::newRow("down to one board") << 1 << 32 << 1 << 32 << 1 << 1 << 1;
    QTest::newRow("up from one board") << 1 << 1 << 1 << 1 << 5 << 1 << 5;
    QTest::newRow("shifted track, To at the end") << 17 << 32 << 20 << 48 << 40 << 20 << 56;
    QTest::newRow("shifted track, lowering") << 17 << 32 << 20 << 30 << 10 << 20 << 26;
    QTest::newRow("shifted track, below From") << 17 << 32 << 30 << 40 << 5 << 21 << 21;
    QTest::newRow("zero is ignored") << 1 << 32 << 5 << 20 << 0 << 5 << 20;
}

void RangeSelectorTest::boardCountChange() {
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, newCount);
    QFETCH(int, wantFrom);
    QFETCH(int, wantTo);
    RangeSelector selector;
    selector.initialise(count);
    selector.firstBoardChanged(first);
    setRangeByKeys(selector, from, to);
    QCOMPARE(selector.fromBoard(), from);
    QCOMPARE(selector.toBoard(), to);
    QSignalSpy spy(&selector, &RangeSelector::rangeChanged);

    selector.boardCountChanged(newCount);

    QCOMPARE(selector.fromBoard(), wantFrom);
    QCOMPARE(selector.toBoard(), wantTo);
    QCOMPARE(selector.boardCount(), newCount > 0 ? newCount : count);
    QCOMPARE(selector.labelText(),
             QStringLiteral("From board number %1 to %2").arg(wantFrom).arg(wantTo));
    if (wantFrom == from && wantTo == to)
        QVERIFY(spy.isEmpty());
    else
        QCOMPARE(spy.last(), (QVariantList{wantFrom, wantTo}));
}

void RangeSelectorTest::firstBoardChange_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("newFirst");
    QTest::addColumn<int>("wantFrom");
    QTest::addColumn<int>("wantTo");

    QTest::newRow("whole track moves along") << 32 << 1 << 1 << 32 << 17 << 17 << 48;
    QTest::newRow("From below the new first") << 32 << 1 << 10 << 20 << 17 << 17 << 27;
    QTest::newRow("To held to the new end") << 32 << 17 << 30 << 48 << 1 << 30 << 32;
    QTest::newRow("range inside stays") << 32 << 1 << 5 << 20 << 3 << 5 << 20;
    QTest::newRow("range at the start moves down") << 32 << 17 << 17 << 20 << 1 << 1 << 4;
    QTest::newRow("highest first board") << 10 << 1 << 1 << 10 << 1001 << 1001 << 1010;
    QTest::newRow("shift keeps the length") << 32 << 1 << 10 << 32 << 20 << 20 << 42;
    QTest::newRow("From pulled back to To") << 10 << 20 << 28 << 29 << 15 << 24 << 24;
    QTest::newRow("zero is ignored") << 32 << 1 << 5 << 20 << 0 << 5 << 20;
}

void RangeSelectorTest::firstBoardChange() {
    QFETCH(int, count);
    QFETCH(int, first);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, newFirst);
    QFETCH(int, wantFrom);
    QFETCH(int, wantTo);
    RangeSelector selector;
    selector.initialise(count);
    selector.firstBoardChanged(first);
    setRangeByKeys(selector, from, to);
    QCOMPARE(selector.fromBoard(), from);
    QCOMPARE(selector.toBoard(), to);
    QSignalSpy spy(&selector, &RangeSelector::rangeChanged);

    selector.firstBoardChanged(newFirst);

    QCOMPARE(selector.fromBoard(), wantFrom);
    QCOMPARE(selector.toBoard(), wantTo);
    QCOMPARE(selector.labelText(),
             QStringLiteral("From board number %1 to %2").arg(wantFrom).arg(wantTo));
    if (wantFrom == from && wantTo == to)
        QVERIFY(spy.isEmpty());
    else
        QCOMPARE(spy.last(), (QVariantList{wantFrom, wantTo}));

    // The track now runs from the new first board over the same count.
    const int newStart = newFirst > 0 ? newFirst : first;
    QCOMPARE(selector.firstBoard(), newStart);
    front(selector, RangeSelector::From);
    QTest::keyClick(&selector, Qt::Key_Home);
    QCOMPARE(selector.fromBoard(), newStart);
    front(selector, RangeSelector::To);
    QTest::keyClick(&selector, Qt::Key_End);
    QCOMPARE(selector.toBoard(), newStart + count - 1);
}

void RangeSelectorTest::keysMoveTheFrontThumb_data() {
    QTest::addColumn<Thumb>("thumb");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("wantFrom");
    QTest::addColumn<int>("wantTo");

    // Track 1 to 32 (a page is 6 boards), range 5 to 20.
    QTest::newRow("From right") << RangeSelector::From << int(Qt::Key_Right) << 6 << 20;
    QTest::newRow("From up") << RangeSelector::From << int(Qt::Key_Up) << 6 << 20;
    QTest::newRow("From left") << RangeSelector::From << int(Qt::Key_Left) << 4 << 20;
    QTest::newRow("From down") << RangeSelector::From << int(Qt::Key_Down) << 4 << 20;
    QTest::newRow("From page up") << RangeSelector::From << int(Qt::Key_PageUp) << 11 << 20;
    QTest::newRow("From page down to the start")
        << RangeSelector::From << int(Qt::Key_PageDown) << 1 << 20;
    QTest::newRow("From home") << RangeSelector::From << int(Qt::Key_Home) << 1 << 20;
    QTest::newRow("From end stops at To") << RangeSelector::From << int(Qt::Key_End) << 20 << 20;
    QTest::newRow("To page up") << RangeSelector::To << int(Qt::Key_PageUp) << 5 << 26;
    QTest::newRow("To page down") << RangeSelector::To << int(Qt::Key_PageDown) << 5 << 14;
    QTest::newRow("To end") << RangeSelector::To << int(Qt::Key_End) << 5 << 32;
    QTest::newRow("To home stops at From") << RangeSelector::To << int(Qt::Key_Home) << 5 << 5;
    QTest::newRow("other keys do nothing") << RangeSelector::To << int(Qt::Key_A) << 5 << 20;
}

void RangeSelectorTest::keysMoveTheFrontThumb() {
    QFETCH(Thumb, thumb);
    QFETCH(int, key);
    QFETCH(int, wantFrom);
    QFETCH(int, wantTo);
    RangeSelector selector;
    selector.initialise(32);
    setRangeByKeys(selector, 5, 20);
    front(selector, thumb);
    QSignalSpy spy(&selector, &RangeSelector::rangeChanged);

    QTest::keyClick(&selector, Qt::Key(key));

    QCOMPARE(selector.fromBoard(), wantFrom);
    QCOMPARE(selector.toBoard(), wantTo);
    QCOMPARE(selector.shownThumb(), thumb);
    QCOMPARE(spy.isEmpty(), wantFrom == 5 && wantTo == 20);
}

void RangeSelectorTest::dragStopsAtTheOtherThumb_data() {
    QTest::addColumn<Thumb>("thumb");
    QTest::addColumn<int>("board"); // where the pointer takes the thumb; 0 beyond the track's end
    QTest::addColumn<int>("wantFrom");
    QTest::addColumn<int>("wantTo");

    // Track 1 to 32, range 5 to 20.
    QTest::newRow("From within the range") << RangeSelector::From << 12 << 12 << 20;
    QTest::newRow("From onto To") << RangeSelector::From << 20 << 20 << 20;
    QTest::newRow("From past To") << RangeSelector::From << 28 << 20 << 20;
    QTest::newRow("From beyond the right end") << RangeSelector::From << 0 << 20 << 20;
    QTest::newRow("To within the range") << RangeSelector::To << 9 << 5 << 9;
    QTest::newRow("To onto From") << RangeSelector::To << 5 << 5 << 5;
    QTest::newRow("To below From") << RangeSelector::To << 2 << 5 << 5;
    QTest::newRow("To beyond the left end") << RangeSelector::To << 0 << 5 << 5;
}

void RangeSelectorTest::dragStopsAtTheOtherThumb() {
    QFETCH(Thumb, thumb);
    QFETCH(int, board);
    QFETCH(int, wantFrom);
    QFETCH(int, wantTo);
    Host host;
    QVERIFY(host.show());
    RangeSelector& selector = *host.selector;
    selector.initialise(32);
    setRangeByKeys(selector, 5, 20);
    front(selector, thumb);

    const QPoint start = selector.thumbRect(thumb).center();
    QPoint target;
    if (board != 0)
        target = host.centreAt(thumb, board);
    else
        target = QPoint(thumb == RangeSelector::From ? selector.width() + 50 : -50, start.y());
    QTest::mousePress(&selector, Qt::LeftButton, {}, start);
    QTest::mouseMove(&selector, (start + target) / 2);
    QTest::mouseMove(&selector, target);
    QCOMPARE(selector.fromBoard(), wantFrom);
    QCOMPARE(selector.toBoard(), wantTo);
    QTest::mouseRelease(&selector, Qt::LeftButton, {}, target);

    QCOMPARE(selector.fromBoard(), wantFrom);
    QCOMPARE(selector.toBoard(), wantTo);
    QCOMPARE(selector.labelText(),
             QStringLiteral("From board number %1 to %2").arg(wantFrom).arg(wantTo));
}

void RangeSelectorTest::pressOnTheThumbBehindDragsItAtOnce() {
    Host host;
    QVERIFY(host.show());
    RangeSelector& selector = *host.selector;
    selector.initialise(32);
    setRangeByKeys(selector, 5, 20);
    QCOMPARE(selector.shownThumb(), RangeSelector::From);
    const QPoint target = host.centreAt(RangeSelector::To, 25);

    QTest::mousePress(&selector, Qt::LeftButton, {},
                      selector.thumbRect(RangeSelector::To).center());
    QCOMPARE(selector.shownThumb(), RangeSelector::To);
    QVERIFY(selector.hasFocus());
    QTest::mouseMove(&selector, target);
    QTest::mouseRelease(&selector, Qt::LeftButton, {}, target);

    QCOMPARE(selector.fromBoard(), 5);
    QCOMPARE(selector.toBoard(), 25);
    // The keys now go to the thumb that was dragged.
    QTest::keyClick(&selector, Qt::Key_Right);
    QCOMPARE(selector.toBoard(), 26);
}

void RangeSelectorTest::overlappingThumbsKeepTheFrontOne_data() {
    QTest::addColumn<Thumb>("thumb");
    QTest::addColumn<int>("board");
    QTest::addColumn<int>("wantFrom");
    QTest::addColumn<int>("wantTo");

    // Both thumbs on board 10 of 1 to 32.
    QTest::newRow("From in front moves down") << RangeSelector::From << 4 << 4 << 10;
    QTest::newRow("From in front cannot pass") << RangeSelector::From << 16 << 10 << 10;
    QTest::newRow("To in front moves up") << RangeSelector::To << 16 << 10 << 16;
    QTest::newRow("To in front cannot pass") << RangeSelector::To << 4 << 10 << 10;
}

void RangeSelectorTest::overlappingThumbsKeepTheFrontOne() {
    QFETCH(Thumb, thumb);
    QFETCH(int, board);
    QFETCH(int, wantFrom);
    QFETCH(int, wantTo);
    Host host;
    QVERIFY(host.show());
    RangeSelector& selector = *host.selector;
    selector.initialise(32);
    setRangeByKeys(selector, 10, 10);
    front(selector, thumb);
    const QPoint start = selector.thumbRect(thumb).center();
    const QPoint target = host.centreAt(thumb, board);

    QTest::mousePress(&selector, Qt::LeftButton, {}, start);
    QCOMPARE(selector.shownThumb(), thumb);
    QTest::mouseMove(&selector, target);
    QTest::mouseRelease(&selector, Qt::LeftButton, {}, target);

    QCOMPARE(selector.fromBoard(), wantFrom);
    QCOMPARE(selector.toBoard(), wantTo);
}

void RangeSelectorTest::dragShowsThePositionTip() {
    Host host;
    QVERIFY(host.show());
    RangeSelector& selector = *host.selector;
    selector.initialise(32);
    const QPoint start = selector.thumbRect(RangeSelector::From).center();

    QTest::mousePress(&selector, Qt::LeftButton, {}, start);
    QTest::mouseMove(&selector, host.centreAt(RangeSelector::From, 7));
    QCOMPARE(selector.fromBoard(), 7);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("7"));
    QTest::mouseMove(&selector, host.centreAt(RangeSelector::From, 13));
    QCOMPARE(QToolTip::text(), QStringLiteral("13"));
    QTest::mouseRelease(&selector, Qt::LeftButton, {}, host.centreAt(RangeSelector::From, 13));
    QTRY_VERIFY(!QToolTip::isVisible());
}

void RangeSelectorTest::pressOnTheTrackPages_data() {
    QTest::addColumn<Thumb>("thumb");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("board"); // where the press lands
    QTest::addColumn<int>("wantFrom");
    QTest::addColumn<int>("wantTo");

    // Track 1 to 32: a page is 6 boards.
    QTest::newRow("From toward a press before it")
        << RangeSelector::From << 10 << 20 << 2 << 4 << 20;
    QTest::newRow("From toward a press after it")
        << RangeSelector::From << 10 << 20 << 15 << 16 << 20;
    QTest::newRow("From stops at To") << RangeSelector::From << 16 << 20 << 30 << 20 << 20;
    QTest::newRow("From stops at the start") << RangeSelector::From << 4 << 20 << 1 << 1 << 20;
    QTest::newRow("To toward a press after it") << RangeSelector::To << 10 << 20 << 30 << 10 << 26;
    QTest::newRow("To toward a press before it") << RangeSelector::To << 10 << 20 << 15 << 10 << 14;
    QTest::newRow("To stops at From") << RangeSelector::To << 10 << 14 << 2 << 10 << 10;
}

void RangeSelectorTest::pressOnTheTrackPages() {
    QFETCH(Thumb, thumb);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, board);
    QFETCH(int, wantFrom);
    QFETCH(int, wantTo);
    Host host;
    QVERIFY(host.show());
    RangeSelector& selector = *host.selector;
    selector.initialise(32);
    setRangeByKeys(selector, from, to);
    front(selector, thumb);
    const QPoint at = host.centreAt(thumb, board);
    QVERIFY(!selector.thumbRect(RangeSelector::From).contains(at));
    QVERIFY(!selector.thumbRect(RangeSelector::To).contains(at));

    QTest::mouseClick(&selector, Qt::LeftButton, {}, at);

    QCOMPARE(selector.fromBoard(), wantFrom);
    QCOMPARE(selector.toBoard(), wantTo);
    QCOMPARE(selector.shownThumb(), thumb);
}

void RangeSelectorTest::holdingOnTheTrackPagesUpToThePointer() {
    Host host;
    QVERIFY(host.show());
    RangeSelector& selector = *host.selector;
    selector.initialise(32);
    setRangeByKeys(selector, 1, 2);
    front(selector, RangeSelector::To);
    // Pages of 6 from board 2: 8, 14, 20, 26, which has reached the pointer at 25.
    const QPoint at = host.centreAt(RangeSelector::To, 25);

    QTest::mousePress(&selector, Qt::LeftButton, {}, at);
    QCOMPARE(selector.toBoard(), 8);
    QTRY_COMPARE(selector.toBoard(), 26);
    QTest::qWait(200);
    QCOMPARE(selector.toBoard(), 26);
    QTest::mouseRelease(&selector, Qt::LeftButton, {}, at);
    QCOMPARE(selector.fromBoard(), 1);
}

void RangeSelectorTest::hoverMarksTheThumbUnderThePointer_data() {
    QTest::addColumn<Thumb>("thumb");
    QTest::addColumn<int>("board"); // where the pointer rests
    QTest::addColumn<bool>("hot");
    QTest::addColumn<Thumb>("wantFront");

    // Range 5 to 20.
    QTest::newRow("over the front thumb")
        << RangeSelector::From << 5 << true << RangeSelector::From;
    QTest::newRow("over the thumb behind")
        << RangeSelector::From << 20 << true << RangeSelector::To;
    QTest::newRow("over the other thumb behind")
        << RangeSelector::To << 5 << true << RangeSelector::From;
    QTest::newRow("over the track") << RangeSelector::To << 12 << false << RangeSelector::To;
}

void RangeSelectorTest::hoverMarksTheThumbUnderThePointer() {
    QFETCH(Thumb, thumb);
    QFETCH(int, board);
    QFETCH(bool, hot);
    QFETCH(Thumb, wantFront);
    Host host;
    QVERIFY(host.show());
    RangeSelector& selector = *host.selector;
    selector.initialise(32);
    setRangeByKeys(selector, 5, 20);
    front(selector, thumb);
    const QPoint at = host.centreAt(RangeSelector::From, board);

    QTest::mouseMove(&selector, at);

    QCOMPARE(selector.shownThumb(), wantFront);
    QCOMPARE(selector.hotThumb().has_value(), hot);
    if (hot)
        QCOMPARE(*selector.hotThumb(), wantFront);
    QCOMPARE(selector.fromBoard(), 5);
    QCOMPARE(selector.toBoard(), 20);
}

void RangeSelectorTest::hotEndsWhenTheThumbMovesAway() {
    Host host;
    QVERIFY(host.show());
    RangeSelector& selector = *host.selector;
    selector.initialise(32);
    setRangeByKeys(selector, 5, 20);
    QTest::mouseMove(&selector, selector.thumbRect(RangeSelector::From).center());
    QVERIFY(selector.hotThumb() == RangeSelector::From);

    QTest::keyClick(&selector, Qt::Key_PageUp);

    QCOMPARE(selector.fromBoard(), 11);
    QVERIFY(!selector.hotThumb());
    QCOMPARE(selector.shownThumb(), RangeSelector::From);
}

void RangeSelectorTest::tabWalksFromThenTo() {
    Host host;
    QVERIFY(host.show());
    const auto tab = [](bool forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        forward ? Qt::NoModifier : Qt::ShiftModifier);
    };
    const auto at = [&](QWidget* widget, std::optional<Thumb> thumb) {
        return QApplication::focusWidget() == widget &&
               (!thumb || host.selector->shownThumb() == *thumb);
    };

    host.before->setFocus();
    QVERIFY(at(host.before, {}));
    tab(true);
    QVERIFY(at(host.selector, RangeSelector::From));
    tab(true);
    QVERIFY(at(host.selector, RangeSelector::To));
    tab(true);
    QVERIFY(at(host.after, {}));
    tab(false);
    QVERIFY(at(host.selector, RangeSelector::To));
    tab(false);
    QVERIFY(at(host.selector, RangeSelector::From));
    tab(false);
    QVERIFY(at(host.before, {}));

    // Entering forward starts at From even when To was in front last.
    tab(true);
    tab(true);
    host.before->setFocus();
    QCOMPARE(host.selector->shownThumb(), RangeSelector::To);
    tab(true);
    QVERIFY(at(host.selector, RangeSelector::From));
    // And entering backward starts at To.
    tab(false);
    QVERIFY(at(host.before, {}));
    host.after->setFocus();
    tab(false);
    QVERIFY(at(host.selector, RangeSelector::To));
}

void RangeSelectorTest::eachHalfShowsItsOwnState() {
    // Both thumbs on one board: From paints the left half, To the right half, each in its state.
    Host host;
    QVERIFY(host.show());
    RangeSelector& selector = *host.selector;
    selector.initialise(32);
    setRangeByKeys(selector, 10, 10);
    const QRect thumb = selector.thumbRect(RangeSelector::From);
    const int half = (thumb.width() + 1) / 2;
    const int leftOnly = thumb.width() - half; // columns no part of the To half reaches
    const auto left = [&](const QImage& image) {
        return image.copy(0, 0, leftOnly, image.height());
    };
    const auto right = [&](const QImage& image) {
        return image.copy(half, 0, thumb.width() - half, image.height());
    };
    host.after->setFocus();
    const QImage normal = thumbArea(selector);

    // Focused: the half of the thumb in front changes, the other stays plain.
    host.before->setFocus();
    QTest::keyClick(host.before, Qt::Key_Tab);
    QCOMPARE(selector.shownThumb(), RangeSelector::From);
    const QImage fromFocused = thumbArea(selector);
    QVERIFY(left(fromFocused) != left(normal));
    QCOMPARE(right(fromFocused), right(normal));

    QTest::keyClick(&selector, Qt::Key_Tab);
    QCOMPARE(selector.shownThumb(), RangeSelector::To);
    const QImage toFocused = thumbArea(selector);
    QCOMPARE(left(toFocused), left(normal));
    QVERIFY(right(toFocused) != right(normal));

    // Hot without focus: again only the front half, and unlike focused.
    host.after->setFocus();
    QTest::mouseMove(&selector, thumb.center());
    QVERIFY(selector.hotThumb() == RangeSelector::To);
    const QImage toHot = thumbArea(selector);
    QCOMPARE(left(toHot), left(normal));
    QVERIFY(right(toHot) != right(normal));
    QVERIFY(right(toHot) != right(toFocused));
}

void RangeSelectorTest::bothHalvesFitTheHintedSize() {
    RangeSelector selector;
    selector.initialise(99);
    selector.resize(selector.sizeHint());
    const QRect from = selector.thumbRect(RangeSelector::From);
    const QRect to = selector.thumbRect(RangeSelector::To);
    QVERIFY(selector.rect().contains(from));
    QVERIFY(selector.rect().contains(to));
    // Every board gets its own place on the track.
    QVERIFY(to.x() - from.x() >= 98);
    // Both ends are painted: something other than the background shows at each thumb.
    const QImage image = selector.grab().toImage();
    const QRgb background = selector.palette().color(QPalette::Window).rgb();
    QVERIFY(image.pixel(from.center()) != background);
    QVERIFY(image.pixel(to.center()) != background);
}

QTEST_MAIN(RangeSelectorTest)
#include "range_selector_test.moc"
