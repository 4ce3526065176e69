#include "app/hand_viewer.h"

#include "app/program_icon.h"
#include "engine/deal_set.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace kestrova {

ViewerSnapshot snapshotOf(const DealSet& set, int firstBoard, bool solveDoubleDummy) {
    ViewerSnapshot s;
    s.firstBoard = firstBoard;
    for (int k = 0; k < set.count(); ++k) {
        s.deals.push_back(set.deal(k));
        s.ddTables.push_back(set.hasTrickTable(k) ? set.trickTable(k) : DdTable{});
    }
    s.solveDoubleDummy = solveDoubleDummy;
    s.ddValid = set.ddValid();
    return s;
}

int viewerClientHeight(int count) {
    if (count <= 1)
        return HandViewer::kPictureSize;
    return ((count + 15) / 16) * 28 + 480;
}

namespace {
constexpr int kButtonSize = 26;
constexpr int kRowStep = 28;
} // namespace

HandViewer::HandViewer(ViewerSnapshot snapshot, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      snapshot_(std::move(snapshot)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Hand Viewer"));
    setWindowIcon(programIcon());
    setAutoFillBackground(true);
    setFixedSize(kPictureSize, viewerClientHeight(count()));

    pictureLabel_ = new QLabel(this);
    pictureLabel_->setGeometry(0, 0, kPictureSize, kPictureSize);

    if (count() > 1) {
        first_ = makeButton(QStringLiteral("<< First"), QRect(66, 452, 78, kButtonSize));
        previous_ = makeButton(QStringLiteral("< Previous"), QRect(146, 452, 78, kButtonSize));
        next_ = makeButton(QStringLiteral("Next >"), QRect(226, 452, 78, kButtonSize));
        last_ = makeButton(QStringLiteral("Last >>"), QRect(306, 452, 78, kButtonSize));
        connect(first_, &QPushButton::clicked, this, [this] { select(0, next_); });
        connect(last_, &QPushButton::clicked, this, [this] { select(count() - 1, previous_); });
        connect(previous_, &QPushButton::clicked, this, [this] {
            if (selected_ > 0)
                select(selected_ - 1, selected_ - 1 > 0 ? previous_ : next_);
        });
        connect(next_, &QPushButton::clicked, this, [this] {
            if (selected_ < count() - 1)
                select(selected_ + 1, selected_ + 1 < count() - 1 ? next_ : previous_);
        });

        int x = 2;
        int y = 480;
        for (int i = 0; i < count(); ++i) {
            QPushButton* b = makeButton(QString::number(snapshot_.firstBoard + i),
                                        QRect(x, y, kButtonSize, kButtonSize));
            boards_.push_back(b);
            connect(b, &QPushButton::clicked, this,
                    [this, i] { select(i, boards_[static_cast<std::size_t>((i + 1) % count())]); });
            x += kRowStep;
            if (x + kButtonSize > kPictureSize) {
                y += kRowStep;
                x = 2;
            }
        }
        first_->setEnabled(false);
        previous_->setEnabled(false);
        boards_.front()->setEnabled(false);
    }
    showPicture();
}

QPushButton* HandViewer::makeButton(const QString& text, QRect geometry) {
    auto* b = new QPushButton(text, this);
    b->setGeometry(geometry);
    // Enter presses the focused button, as Space does, although this is no dialog.
    b->setAutoDefault(true);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

QPushButton* HandViewer::boardButton(int i) const {
    if (i < 0 || i >= static_cast<int>(boards_.size()))
        return nullptr;
    return boards_[static_cast<std::size_t>(i)];
}

void HandViewer::setSelectedEnabled(bool enabled) {
    boards_[static_cast<std::size_t>(selected_)]->setEnabled(enabled);
    if (selected_ == 0) {
        first_->setEnabled(enabled);
        previous_->setEnabled(enabled);
    } else if (selected_ == count() - 1) {
        last_->setEnabled(enabled);
        next_->setEnabled(enabled);
    }
}

// The selected board's button stays disabled so it reads as the current board; the focus is
// moved before anything is disabled, so it never rests on a grey button.
void HandViewer::select(int index, QPushButton* focus) {
    setSelectedEnabled(true);
    focus->setFocus(Qt::TabFocusReason);
    selected_ = index;
    setSelectedEnabled(false);
    showPicture();
}

void HandViewer::showPicture() {
    if (snapshot_.deals.empty())
        return;
    const auto k = static_cast<std::size_t>(selected_);
    BoardPictureData board;
    board.boardNumber = snapshot_.firstBoard + selected_;
    board.deal = snapshot_.deals[k];
    if (k < snapshot_.ddTables.size())
        board.ddTable = snapshot_.ddTables[k];
    board.solveDoubleDummy = snapshot_.solveDoubleDummy;
    board.ddValid = snapshot_.ddValid;
    picture_ = boardPicture(board, QSize(kPictureSize, kPictureSize));
    pictureLabel_->setPixmap(QPixmap::fromImage(picture_));
}

void HandViewer::placeBeside(const QWidget* mainWindow) {
    if (mainWindow)
        move(mainWindow->frameGeometry().topLeft() + QPoint(50, 50));
}

HandViewer* openHandViewer(ViewerSnapshot snapshot, QWidget* mainWindow) {
    auto* viewer = new HandViewer(std::move(snapshot), mainWindow);
    viewer->placeBeside(mainWindow);
    viewer->show();
    return viewer;
}

} // namespace kestrova
