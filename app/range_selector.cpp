#include "app/range_selector.h"

#include "app/range_selector_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QSlider>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTimerEvent>
#include <QToolTip>

#include <algorithm>

namespace kestrova {

namespace {

// Auto-repeat of a press on the track, as a slider does it.
constexpr int kPageFirstDelayMs = 500;
constexpr int kPageRepeatMs = 50;

// The pointer is not over the widget.
constexpr QPoint kNowhere(-1, -1);

// Placement size in dialog units.
constexpr int kWidthDialogUnits = 248;
constexpr int kHeightDialogUnits = 20;

// The thumbs are the two halves of one wide thumb: twice the style's handle, so that each half is
// as easy to see and hit as a plain slider's handle.
class WideThumbStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int base = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_SliderLength ? 2 * base : base;
    }
};

} // namespace

RangeSelector::RangeSelector(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* wide = new WideThumbStyle(QStyleFactory::create(QApplication::style()->name()));
    wide->setParent(this);
    setStyle(wide);
    installRangeSelectorAccessibility();
}

QString RangeSelector::spokenRange() const {
    return QStringLiteral("From board %1, To board %2").arg(fromBoard()).arg(toBoard());
}

void RangeSelector::setFrontPosition(int position) {
    moveThumb(front_, position);
}

void RangeSelector::announceValue() {
    QAccessibleValueChangeEvent event(this, position(front_));
    QAccessible::updateAccessibility(&event);
    emit announced(QAccessible::ValueChanged, position(front_));
}

void RangeSelector::initialise(int boardCount) {
    if (boardCount < 1)
        return;
    range_.initialise(boardCount);
    update();
    emit rangeChanged(fromBoard(), toBoard());
}

void RangeSelector::boardCountChanged(int n) {
    const BoardRange old = range_;
    range_.boardCountChanged(n);
    if (range_ != old)
        update();
    notifyIfChanged(old);
}

void RangeSelector::firstBoardChanged(int f) {
    const BoardRange old = range_;
    range_.firstBoardChanged(f);
    if (range_ != old)
        update();
    notifyIfChanged(old);
}

QString RangeSelector::labelText() const {
    return QStringLiteral("From board number %1 to %2").arg(fromBoard()).arg(toBoard());
}

QRect RangeSelector::thumbRect(Thumb thumb) const {
    const QStyleOptionSlider opt = sliderOption(position(thumb));
    return style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
}

QSize RangeSelector::sizeHint() const {
    ensurePolished();
    const QFontMetrics fm = fontMetrics();
    QStyleOptionSlider opt = sliderOption(minimum());
    const int thickness = style()->pixelMetric(QStyle::PM_SliderThickness, &opt, this);
    return QSize(kWidthDialogUnits * fm.averageCharWidth() / 4,
                 std::max(kHeightDialogUnits * fm.height() / 8, thickness));
}

QSize RangeSelector::minimumSizeHint() const {
    const QSize hint = sizeHint();
    QStyleOptionSlider opt = sliderOption(minimum());
    const int length = style()->pixelMetric(QStyle::PM_SliderLength, &opt, this);
    return QSize(4 * length, hint.height());
}

int RangeSelector::pageStep() const {
    // A track bar pages by a fifth of its range.
    return std::max(1, (maximum() - minimum()) / 5);
}

QStyleOptionSlider RangeSelector::sliderOption(int position) const {
    QStyleOptionSlider opt;
    opt.initFrom(this);
    // The From half is the left one whatever the layout direction.
    opt.direction = Qt::LeftToRight;
    opt.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver | QStyle::State_Sunken);
    opt.state |= QStyle::State_Horizontal;
    opt.orientation = Qt::Horizontal;
    opt.subControls = QStyle::SC_None;
    opt.activeSubControls = QStyle::SC_None;
    opt.minimum = minimum();
    opt.maximum = maximum();
    opt.sliderPosition = position;
    opt.sliderValue = position;
    opt.singleStep = 1;
    opt.pageStep = pageStep();
    opt.upsideDown = false;
    // Ticks on both sides give a thumb without a point.
    opt.tickPosition = QSlider::TicksBothSides;
    opt.tickInterval = 1;
    return opt;
}

int RangeSelector::valueAtHandleLeft(int x) const {
    const QStyleOptionSlider opt = sliderOption(minimum());
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    const int span = groove.right() - handle.width() + 1 - groove.x();
    return QStyle::sliderValueFromPosition(minimum(), maximum(), x - groove.x(), span);
}

void RangeSelector::moveThumb(Thumb thumb, int position) {
    const BoardRange old = range_;
    if (thumb == From)
        range_.moveFrom(position);
    else
        range_.moveTo(position);
    if (range_ != old)
        update();
    notifyIfChanged(old);
}

void RangeSelector::notifyIfChanged(const BoardRange& old) {
    if (fromBoard() == old.fromBoard() && toBoard() == old.toBoard())
        return;
    // A thumb moved by keys or by a rule may have left the pointer behind.
    if (!dragging_ && hot_ && !thumbRect(*hot_).contains(pointer_))
        hot_.reset();
    announceValue();
    emit rangeChanged(fromBoard(), toBoard());
}

void RangeSelector::bringToFront(Thumb thumb) {
    if (front_ == thumb)
        return;
    front_ = thumb;
    update();
    // The reader's slider now stands for the other thumb: its name and value change.
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    emit announced(QAccessible::NameChanged, -1);
    announceValue();
}

void RangeSelector::trackPointer(QPoint pos) {
    pointer_ = pos;
    std::optional<Thumb> hot;
    if (thumbRect(front_).contains(pos)) {
        hot = front_;
    } else if (thumbRect(other(front_)).contains(pos)) {
        bringToFront(other(front_));
        hot = front_;
    }
    if (hot != hot_) {
        hot_ = hot;
        update();
    }
}

void RangeSelector::startDrag(QPoint pos) {
    dragging_ = true;
    dragOffset_ = pos.x() - thumbRect(front_).x();
    update();
    showPositionTip();
}

void RangeSelector::showPositionTip() {
    const QRect thumb = thumbRect(front_);
    // The tip goes beside the half being dragged, on its open side: left of From, right of To,
    // so that it hides neither thumb nor the board it names.
    const int gap = fontMetrics().averageCharWidth();
    const QPoint anchor = front_ == From ? QPoint(thumb.left() - gap, thumb.center().y())
                                         : QPoint(thumb.right() + gap, thumb.center().y());
    QToolTip::showText(mapToGlobal(anchor), QString::number(position(front_)), this);
    for (QWidget* tip : QApplication::topLevelWidgets()) {
        if (!tip->inherits("QTipLabel") || !tip->isVisible())
            continue;
        const QPoint at = mapToGlobal(anchor);
        const int x = front_ == From ? at.x() - tip->width() : at.x();
        tip->move(x, at.y() - tip->height() / 2);
    }
}

bool RangeSelector::pageTowardPointer() {
    const QRect thumb = thumbRect(front_);
    const int x = pagePointer_.x();
    const int direction = x < thumb.left() ? -1 : x > thumb.right() ? 1 : 0;
    // Stop once the thumb has reached the pointer, as a slider does; never turn back.
    if (direction == 0 || direction != pageDirection_)
        return false;
    const int before = position(front_);
    moveThumb(front_, before + direction * pageStep());
    return position(front_) != before;
}

void RangeSelector::stopPaging() {
    pageTimer_.stop();
    pageDirection_ = 0;
}

void RangeSelector::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || dragging_ || pageDirection_ != 0) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    pointer_ = pos;
    event->accept();
    if (thumbRect(front_).contains(pos)) {
        hot_ = front_;
        startDrag(pos);
    } else if (thumbRect(other(front_)).contains(pos)) {
        // The thumb behind comes to the front and is dragged by this same press.
        bringToFront(other(front_));
        hot_ = front_;
        startDrag(pos);
    } else {
        if (hot_) {
            hot_.reset();
            update();
        }
        pagePointer_ = pos;
        pageDirection_ = pos.x() < thumbRect(front_).left() ? -1 : 1;
        if (pageTowardPointer())
            pageTimer_.start(kPageFirstDelayMs, this);
        else
            stopPaging();
    }
}

void RangeSelector::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    pointer_ = pos;
    if (dragging_) {
        const int before = position(front_);
        moveThumb(front_, valueAtHandleLeft(pos.x() - dragOffset_));
        if (position(front_) != before)
            showPositionTip();
    } else if (pageDirection_ != 0) {
        pagePointer_ = pos;
    } else if (event->buttons() == Qt::NoButton) {
        trackPointer(pos);
    }
}

void RangeSelector::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (dragging_) {
        dragging_ = false;
        QToolTip::hideText();
        update();
    }
    stopPaging();
    trackPointer(event->position().toPoint());
}

void RangeSelector::leaveEvent(QEvent* event) {
    pointer_ = kNowhere;
    if (!dragging_ && hot_) {
        hot_.reset();
        update();
    }
    QWidget::leaveEvent(event);
}

void RangeSelector::timerEvent(QTimerEvent* event) {
    if (event->timerId() != pageTimer_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    if (pageTowardPointer())
        pageTimer_.start(kPageRepeatMs, this);
    else
        stopPaging();
}

void RangeSelector::changeEvent(QEvent* event) {
    // A disabled widget gets no release or leave to end a drag or a hover.
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::EnabledChange:
        dropThumbImages();
        break;
    default:
        break;
    }
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        if (dragging_) {
            dragging_ = false;
            QToolTip::hideText();
        }
        stopPaging();
        hot_.reset();
        pointer_ = kNowhere;
    }
    QWidget::changeEvent(event);
}

void RangeSelector::keyPressEvent(QKeyEvent* event) {
    const int now = position(front_);
    int target = now;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        target = now - 1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        target = now + 1;
        break;
    case Qt::Key_PageDown:
        target = now - pageStep();
        break;
    case Qt::Key_PageUp:
        target = now + pageStep();
        break;
    case Qt::Key_Home:
        target = minimum();
        break;
    case Qt::Key_End:
        target = maximum();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    moveThumb(front_, target);
}

void RangeSelector::focusInEvent(QFocusEvent* event) {
    // Tab enters at From, Shift+Tab at To, so that the walk passes both thumbs in order.
    if (event->reason() == Qt::TabFocusReason)
        bringToFront(From);
    else if (event->reason() == Qt::BacktabFocusReason)
        bringToFront(To);
    QWidget::focusInEvent(event);
}

bool RangeSelector::focusNextPrevChild(bool next) {
    if (next && front_ == From) {
        bringToFront(To);
        return true;
    }
    if (!next && front_ == To) {
        bringToFront(From);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

} // namespace kestrova
