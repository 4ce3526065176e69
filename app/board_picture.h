#pragma once

#include "engine/deal.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <array>
#include <optional>

namespace kestrova {

// One board as the hand viewer shows it.
struct BoardPictureData {
    int boardNumber = 1;
    Deal deal{};
    // The trick table is drawn only when the run asks for double-dummy results and they are
    // valid for the set; the table itself may be absent even then (a set that grew since).
    std::optional<DdTable> ddTable;
    bool solveDoubleDummy = false;
    bool ddValid = false;
};

// Where a text stands relative to its reference point.
enum class TextAnchor { TopCentre, BottomCentre, LeftTop, RightTop };
enum class PictureFont { Large, Medium, Small, Tiny };

struct PictureText {
    int x = 0;
    int y = 0;
    TextAnchor anchor = TextAnchor::LeftTop;
    PictureFont font = PictureFont::Medium;
    QColor colour;
    QString text;
    int extraSpacing = 0;             // pixels after every character
    std::optional<QColor> background; // opaque cell behind the text
};

// The drawing surface of a board picture: the real one paints an image, tests may record.
class PictureCanvas {
  public:
    virtual ~PictureCanvas() = default;
    virtual void fill(const QColor& colour) = 0;
    virtual void text(const PictureText& t) = 0;
    // Drawn width of a text, the extra spacing after every character included.
    virtual int textWidth(PictureFont font, const QString& text, int extraSpacing) = 0;
};

namespace picture_colours {
inline const QColor kBackground{255, 247, 225};
inline const QColor kDealer{215, 207, 185};
inline const QColor kRed{208, 20, 20};
inline const QColor kGreen{40, 160, 36};
inline const QColor kPoints{48, 48, 48};
inline const QColor kShortTricks{160, 160, 160};
inline const QColor kBlack{0, 0, 0};
} // namespace picture_colours

// The measures every position derives from: the picture's height alone.
struct PictureMeasures {
    explicit PictureMeasures(int height) : h(height), half(height / 2), t((height - 8) / 3) {}
    int h;
    int half;
    int t;
    int fontHeight(PictureFont font) const;
};

// High-card points of each hand (4, 3, 2, 1 for ace to jack); all 0 for an empty deal.
std::array<int, kHands> highCardPoints(const Deal& deal);

// Draws the board on any canvas of the given height.
void drawBoardPicture(const BoardPictureData& board, int height, PictureCanvas& canvas);

// The board as an image of the given size (450 x 450 in the hand viewer).
QImage boardPicture(const BoardPictureData& board, QSize size);

// The canvas that paints an image, with a sans-serif font at the given cell heights.
class ImageCanvas : public PictureCanvas {
  public:
    ImageCanvas(QImage& image, int height);
    void fill(const QColor& colour) override;
    void text(const PictureText& t) override;
    int textWidth(PictureFont font, const QString& text, int extraSpacing) override;

  private:
    QFont font(PictureFont which, int extraSpacing) const;

    QImage& image_;
    PictureMeasures measures_;
};

} // namespace kestrova
