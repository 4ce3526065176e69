#pragma once

#include "app/commands/board_range.h"

#include <QBasicTimer>
#include <QHash>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class QStyleOptionSlider;

namespace kestrova {

// One horizontal track with two thumbs choosing the boards written: From and To, the ends of the
// BoardRange it shows and edits. The From thumb is
// drawn as the left half and the To thumb as the right half of one thumb, so that both stay
// visible when they sit on the same board. One thumb at a time is "in front": it takes the keys
// and wins the pointer where the two overlap.
class RangeSelector : public QWidget {
    Q_OBJECT

  public:
    // The control numbers of the two thumbs.
    enum Thumb { From = 1069, To = 1070 };
    Q_ENUM(Thumb)

    explicit RangeSelector(QWidget* parent = nullptr);

    // First board 1, the range from 1 to boardCount.
    void initialise(int boardCount);
    // The number of boards became n: a To thumb at the end of the track stays at the end, a range
    // inside the track stays where it is.
    void boardCountChanged(int n);
    // The first board number became f: a range starting at the first board moves along with it.
    void firstBoardChanged(int f);

    const BoardRange& range() const { return range_; }
    int firstBoard() const { return range_.firstBoard(); }
    int boardCount() const { return range_.boardCount(); }
    int fromBoard() const { return range_.fromBoard(); }
    int toBoard() const { return range_.toBoard(); }
    // "From board number N to M".
    QString labelText() const;

    Thumb shownThumb() const { return front_; }
    // The thumb under the pointer, if any.
    std::optional<Thumb> hotThumb() const { return hot_; }
    // Where the whole thumb of that position sits, in widget coordinates (also its hit area).
    QRect thumbRect(Thumb thumb) const;

    // "From board 5, To board 20": both values, as a screen reader says them.
    QString spokenRange() const;
    // Moves the thumb in front (the one taking the keys) as a key would: limits and rules apply.
    void setFrontPosition(int position);
    // Moves either thumb so, whichever is in front.
    void moveThumbTo(Thumb thumb, int position) { moveThumb(thumb, position); }
    // The range the thumb in front can take without passing the other one.
    int frontMinimum() const { return front_ == From ? minimum() : fromBoard(); }
    int frontMaximum() const { return front_ == From ? toBoard() : maximum(); }
    // How many thumb images were rendered: they are kept per state and size, not redrawn per paint.
    int thumbRenders() const { return thumbRenders_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    // Emitted after every change of fromBoard or toBoard.
    void rangeChanged(int from, int to);
    // A screen reader was told of a change: the QAccessible::Event type and, for a value change,
    // the value of the thumb in front (else -1). Emitted whether or not a reader listens.
    void announced(int event, int value);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    enum class ThumbState { Normal, Hot, Focused };

    int minimum() const { return range_.minimum(); }
    int maximum() const { return range_.maximum(); }
    int pageStep() const;
    int position(Thumb thumb) const { return thumb == From ? fromBoard() : toBoard(); }
    static Thumb other(Thumb thumb) { return thumb == From ? To : From; }

    QStyleOptionSlider sliderOption(int position) const;
    int valueAtHandleLeft(int x) const;

    // Moves a thumb and keeps it from passing the other one.
    void moveThumb(Thumb thumb, int position);
    // Repaints and tells of a change of the range from `old`.
    void notifyIfChanged(const BoardRange& old);
    void bringToFront(Thumb thumb);
    // The pointer is at pos with no drag going on: mark the thumb under it hot, bringing the one
    // behind to the front when the pointer is over it alone.
    void trackPointer(QPoint pos);
    void startDrag(QPoint pos);
    void showPositionTip();
    // One page of the front thumb toward the pointer; false when it is already there.
    bool pageTowardPointer();
    void stopPaging();

    ThumbState stateOf(Thumb thumb) const;
    // The style's thumb alone on a transparent image of the thumb's size.
    QImage renderThumb(ThumbState state) const;
    // The thumb image of a state, from the cache while size, ratio and look are unchanged.
    QImage thumbImage(ThumbState state) const;
    void dropThumbImages();
    void announceValue();

    BoardRange range_;
    Thumb front_ = From;
    std::optional<Thumb> hot_;
    QPoint pointer_{-1, -1};

    bool dragging_ = false;
    int dragOffset_ = 0;

    mutable QHash<int, QImage> thumbImages_;
    mutable qreal thumbImagesRatio_ = 0;
    mutable int thumbRenders_ = 0;

    QBasicTimer pageTimer_;
    QPoint pagePointer_;
    int pageDirection_ = 0;
};

} // namespace kestrova
