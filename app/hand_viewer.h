#pragma once

#include "app/board_picture.h"
#include "engine/deal.h"

#include <QImage>
#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;

namespace kestrova {

class DealSet;

// What a viewer shows, copied when it opens: clearing, new deals or an import later never make
// it show a board that no longer exists.
struct ViewerSnapshot {
    int firstBoard = 1;
    std::vector<Deal> deals;
    std::vector<DdTable> ddTables; // one per deal when analysed, else empty
    bool solveDoubleDummy = false;
    bool ddValid = false;
};

ViewerSnapshot snapshotOf(const DealSet& set, int firstBoard, bool solveDoubleDummy);

// Client height of a viewer for `count` boards: the picture alone for one, else one row of
// 28 pixels per 16 board buttons below the 480-pixel top.
int viewerClientHeight(int count);

// The hand viewer: one board at a time as a picture, with navigation buttons and one button
// per board when there is more than one. Each viewer holds its own copy and selection, so
// several may be open at once.
class HandViewer : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kPictureSize = 450;

    // Owned by `owner` (closed with it) but a window of its own; deleted when closed.
    HandViewer(ViewerSnapshot snapshot, QWidget* owner = nullptr);

    // At the owner's top-left corner plus 50 pixels right and down.
    void placeBeside(const QWidget* mainWindow);

    int count() const { return static_cast<int>(snapshot_.deals.size()); }
    int selected() const { return selected_; }
    const QImage& picture() const { return picture_; }
    // Deal i's board button; nullptr for a single board.
    QPushButton* boardButton(int i) const;
    QPushButton* firstButton() const { return first_; }
    QPushButton* previousButton() const { return previous_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* lastButton() const { return last_; }

  private:
    QPushButton* makeButton(const QString& text, QRect geometry);
    void select(int index, QPushButton* focus);
    void setSelectedEnabled(bool enabled);
    void showPicture();

    ViewerSnapshot snapshot_;
    int selected_ = 0;
    QImage picture_;
    QLabel* pictureLabel_ = nullptr;
    QPushButton* first_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* last_ = nullptr;
    std::vector<QPushButton*> boards_;
};

// View Deals: a new viewer owned by the main window, placed beside it and shown. The window
// deletes itself when closed; keep the result in a QPointer.
HandViewer* openHandViewer(ViewerSnapshot snapshot, QWidget* mainWindow);

} // namespace kestrova
