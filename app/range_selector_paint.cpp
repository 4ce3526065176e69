// How the range selector draws itself: the state of each thumb, the thumb images kept per
// state and size, and the paint of the track with its two half thumbs.
#include "app/range_selector.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace kestrova {

namespace {

// Columns of the whole thumb kept at the cut side of each half, so that a half still shows the
// thumb's edge there.
constexpr int kFromEdgeColumns = 3;
constexpr int kToEdgeColumns = 2;

} // namespace

RangeSelector::ThumbState RangeSelector::stateOf(Thumb thumb) const {
    // The thumb behind is always drawn plain.
    if (thumb != front_ || !isEnabled())
        return ThumbState::Normal;
    if (hasFocus())
        return ThumbState::Focused;
    if (hot_ == thumb)
        return ThumbState::Hot;
    return ThumbState::Normal;
}

void RangeSelector::resizeEvent(QResizeEvent* event) {
    dropThumbImages();
    QWidget::resizeEvent(event);
}

void RangeSelector::dropThumbImages() {
    thumbImages_.clear();
    thumbImagesRatio_ = 0;
}

QImage RangeSelector::renderThumb(ThumbState state) const {
    ++thumbRenders_;
    // Drawn once at the track's start and cut out: a thumb looks the same at every board.
    const qreal ratio = devicePixelRatioF();
    QImage whole(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    whole.setDevicePixelRatio(ratio);
    whole.fill(Qt::transparent);
    QStyleOptionSlider opt = sliderOption(minimum());
    opt.subControls = QStyle::SC_SliderHandle;
    if (state == ThumbState::Focused) {
        // Which thumb takes the keys must always show, not only after keyboard use.
        opt.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
        opt.activeSubControls = QStyle::SC_SliderHandle;
    } else if (state == ThumbState::Hot) {
        opt.state |= QStyle::State_MouseOver;
        opt.activeSubControls = QStyle::SC_SliderHandle;
    }
    {
        QPainter painter(&whole);
        style()->drawComplexControl(QStyle::CC_Slider, &opt, &painter, this);
    }
    const QRect thumb =
        style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    const QRect pixels =
        QRectF(QPointF(thumb.topLeft()) * ratio, QSizeF(thumb.size()) * ratio).toAlignedRect();
    QImage image = whole.copy(pixels);
    image.setDevicePixelRatio(ratio);
    return image;
}

QImage RangeSelector::thumbImage(ThumbState state) const {
    if (thumbImagesRatio_ != devicePixelRatioF()) {
        thumbImages_.clear();
        thumbImagesRatio_ = devicePixelRatioF();
    }
    const int key = static_cast<int>(state);
    if (auto it = thumbImages_.constFind(key); it != thumbImages_.constEnd())
        return *it;
    QImage image = renderThumb(state);
    if (state != ThumbState::Normal) {
        // Some styles draw a hovered or focused handle like a plain one; tint the thumb then,
        // so that its state still shows.
        if (image == thumbImage(ThumbState::Normal)) {
            QColor tint = palette().color(QPalette::Highlight);
            tint.setAlpha(state == ThumbState::Focused ? 150 : 80);
            QPainter painter(&image);
            painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            painter.fillRect(QRectF(QPointF(0, 0), image.deviceIndependentSize()), tint);
        }
    }
    thumbImages_.insert(key, image);
    return image;
}

void RangeSelector::paintEvent(QPaintEvent*) {
    QPainter painter(this);

    // The plain track: a fill up to one thumb would mean nothing with two of them.
    QStyleOptionSlider track = sliderOption(minimum());
    track.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderTickmarks;
    style()->drawComplexControl(QStyle::CC_Slider, &track, &painter, this);

    const QRect fromThumb = thumbRect(From);
    const QRect toThumb = thumbRect(To);
    const QImage fromImage = thumbImage(stateOf(From));
    const QImage toImage = thumbImage(stateOf(To));
    const int w = fromThumb.width();
    const int half = (w + 1) / 2;
    const int top = fromThumb.top();
    // Columns [x, x + width) of the window, taken from a thumb image drawn with its left at left.
    const auto columns = [&](const QImage& image, int x, int width, int left) {
        if (width <= 0)
            return;
        painter.save();
        painter.setClipRect(QRect(x, top, width, fromThumb.height()));
        painter.drawImage(QPoint(left, top), image);
        painter.restore();
    };

    // From: the left half of its thumb, closed by the thumb's own right edge.
    const int xFrom = fromThumb.x();
    const int fromEdge = std::min(kFromEdgeColumns, half);
    columns(fromImage, xFrom, half - fromEdge, xFrom);
    columns(fromImage, xFrom + half - fromEdge, fromEdge, xFrom + half - w);

    // To: the right half of its thumb, opened by the thumb's own left edge.
    const int xTo = toThumb.x();
    const int xHalf = xTo + w - half;
    const int toEdge = std::min(kToEdgeColumns, half);
    columns(toImage, xHalf, toEdge, xHalf);
    columns(toImage, xHalf + toEdge, half - toEdge, xTo);

    // The half taking the keys is ringed in the highlight colour, whatever the style does.
    if (hasFocus() && isEnabled()) {
        const QRect ring = front_ == From ? QRect(xFrom, top, half, fromThumb.height())
                                          : QRect(xHalf, top, half, toThumb.height());
        QPen pen(palette().color(QPalette::Highlight), 2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(ring).adjusted(1, 1, -1, -1));
    }
}

} // namespace kestrova
