#include "app/board_picture.h"

#include "writers/board_conventions.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <string>

namespace kestrova {

namespace pc = picture_colours;

int PictureMeasures::fontHeight(PictureFont font) const {
    switch (font) {
    case PictureFont::Large:
        return t / 4;
    case PictureFont::Medium:
        return t / 6;
    case PictureFont::Small:
        return t / 10;
    case PictureFont::Tiny:
        return t / 12;
    }
    return t / 6;
}

std::array<int, kHands> highCardPoints(const Deal& deal) {
    std::array<int, kHands> points{};
    if (deal[0] < 0 || deal[0] >= kHands)
        return points;
    for (int suit = 0; suit < kSuits; ++suit)
        for (int rank = 0; rank < 4; ++rank) {
            const int hand = deal[static_cast<std::size_t>(suit * kRanks + rank)];
            if (hand >= 0 && hand < kHands)
                points[static_cast<std::size_t>(hand)] += 4 - rank;
        }
    return points;
}

namespace {

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr int kSeatSpacing = 2;

bool isRedSuit(int suit) {
    return suit == 1 || suit == 2;
}

void drawSeatLetters(int board, const PictureMeasures& m, PictureCanvas& canvas) {
    const int dealer = dealerOf(board);
    const int vulnerability = vulnerabilityOf(board);
    const bool nsVulnerable = vulnerability == 1 || vulnerability == 3;
    const bool ewVulnerable = vulnerability == 2 || vulnerability == 3;
    const int t = m.t;
    const int half = m.half;
    struct Seat {
        int hand;
        int x;
        int y;
        TextAnchor anchor;
    };
    const Seat seats[] = {
        {North, half, half - t / 6 - t / 12, TextAnchor::BottomCentre},
        {South, half, half + t / 6 + t / 12, TextAnchor::TopCentre},
        {East, half + t / 6 + t / 12, half - t / 12, TextAnchor::LeftTop},
        {West, half - t / 6 - t / 12, half - t / 12, TextAnchor::RightTop},
    };
    for (const Seat& s : seats) {
        PictureText text;
        text.x = s.x;
        text.y = s.y;
        text.anchor = s.anchor;
        text.font = PictureFont::Medium;
        const bool vulnerable = (s.hand == North || s.hand == South) ? nsVulnerable : ewVulnerable;
        text.colour = vulnerable ? pc::kRed : pc::kGreen;
        text.text = qs(HandLetters[static_cast<std::size_t>(s.hand)]);
        text.extraSpacing = kSeatSpacing;
        if (s.hand == dealer)
            text.background = pc::kDealer;
        canvas.text(text);
    }
}

// One suit line of a hand: the symbol, then the cards with a ten as "10", its digits 2 pixels
// closer than the other characters.
void drawSuitLine(const Deal& deal, int hand, int suit, int x, int y, const PictureMeasures& m,
                  PictureCanvas& canvas) {
    PictureText symbol;
    symbol.x = x;
    symbol.y = y;
    symbol.font = PictureFont::Medium;
    symbol.colour = isRedSuit(suit) ? pc::kRed : pc::kBlack;
    symbol.text = qs(SuitSymbols[static_cast<std::size_t>(suit)]);
    symbol.extraSpacing = kSeatSpacing;
    canvas.text(symbol);

    const QString cards = qs(suitCards(deal, hand, suit, RankLetters));
    if (cards.isEmpty())
        return;
    PictureText line = symbol;
    line.x = x + m.t / 9;
    line.colour = pc::kBlack;
    const qsizetype ten = cards.indexOf(QLatin1Char('T'));
    if (ten < 0) {
        line.text = cards;
        canvas.text(line);
        return;
    }
    line.text = cards.left(ten) + QLatin1Char('1');
    const int width = canvas.textWidth(line.font, line.text, line.extraSpacing);
    canvas.text(line);
    line.x += width - 2;
    line.text = QLatin1Char('0') + cards.mid(ten + 1);
    canvas.text(line);
}

void drawHands(const Deal& deal, const PictureMeasures& m, PictureCanvas& canvas) {
    const int t = m.t;
    const int half = m.half;
    struct Origin {
        int hand;
        int x;
        int y;
    };
    const Origin origins[] = {
        {North, half - t / 3, t / 3 + 2},
        {South, half - t / 3, half + t / 3 + t / 6},
        {West, t / 3, half - t / 3},
        {East, half + t / 2, half - t / 3},
    };
    for (const Origin& o : origins)
        for (int suit = 0; suit < kSuits; ++suit)
            drawSuitLine(deal, o.hand, suit, o.x, o.y + suit * (t / 6), m, canvas);
}

void drawPoints(const Deal& deal, const PictureMeasures& m, PictureCanvas& canvas) {
    const auto points = highCardPoints(deal);
    const int t = m.t;
    const int x0 = t / 2;
    const int y0 = m.half + (2 * t) / 3;
    struct Place {
        int hand;
        int x;
        int y;
    };
    const Place places[] = {
        {North, x0, y0},
        {South, x0, y0 + t / 4},
        {West, x0 - t / 8, y0 + t / 4 - t / 8},
        {East, x0 - t / 8 + t / 4, y0 + t / 4 - t / 8},
    };
    for (const Place& p : places) {
        PictureText text;
        text.x = p.x;
        text.y = p.y;
        text.anchor = TextAnchor::TopCentre;
        text.font = PictureFont::Small;
        text.colour = pc::kPoints;
        text.text = QString::number(points[static_cast<std::size_t>(p.hand)]);
        canvas.text(text);
    }
}

void drawTrickTable(const DdTable& table, const PictureMeasures& m, PictureCanvas& canvas) {
    const int t = m.t;
    const int s = t / 9;
    const int x0 = t / 3;
    const int header = t / 2 + 2;
    auto cell = [&](int x, int y, PictureFont font, const QColor& colour, const QString& text) {
        PictureText p;
        p.x = x;
        p.y = y;
        p.anchor = TextAnchor::BottomCentre;
        p.font = font;
        p.colour = colour;
        p.text = text;
        canvas.text(p);
    };
    // Clubs keeps the points' colour, as the header follows that block.
    cell(x0 + s, header, PictureFont::Small, pc::kPoints, qs(SuitSymbols[3]));
    cell(x0 + 2 * s, header, PictureFont::Small, pc::kRed, qs(SuitSymbols[2]));
    cell(x0 + 3 * s, header, PictureFont::Small, pc::kRed, qs(SuitSymbols[1]));
    cell(x0 + 4 * s, header, PictureFont::Small, pc::kBlack, qs(SuitSymbols[0]));
    cell(x0 + 5 * s, header, PictureFont::Tiny, pc::kBlack, QStringLiteral("NT"));

    constexpr int kDeclarers[] = {North, South, East, West};
    constexpr int kStrains[] = {3, 2, 1, 0, 4}; // clubs, diamonds, hearts, spades, no trumps
    for (int r = 0; r < 4; ++r) {
        const int y = header + s + r * s;
        const int declarer = kDeclarers[r];
        cell(x0, y, PictureFont::Small, pc::kBlack,
             qs(HandLetters[static_cast<std::size_t>(declarer)]));
        for (int c = 0; c < 5; ++c) {
            const int tricks =
                table[static_cast<std::size_t>(kStrains[c])][static_cast<std::size_t>(declarer)];
            if (tricks < 7)
                cell(x0 + (c + 1) * s, y, PictureFont::Small, pc::kShortTricks,
                     QString::number(tricks));
            else
                cell(x0 + (c + 1) * s, y, PictureFont::Small, pc::kBlack,
                     QString::number(tricks - 6));
        }
    }
}

} // namespace

void drawBoardPicture(const BoardPictureData& board, int height, PictureCanvas& canvas) {
    const PictureMeasures m(height);
    canvas.fill(pc::kBackground);

    PictureText number;
    number.x = m.half;
    number.y = m.half - m.t / 8;
    number.anchor = TextAnchor::TopCentre;
    number.font = PictureFont::Large;
    number.colour = pc::kBlack;
    number.text = QString::number(board.boardNumber);
    canvas.text(number);

    drawSeatLetters(board.boardNumber, m, canvas);
    drawHands(board.deal, m, canvas);
    drawPoints(board.deal, m, canvas);
    if (board.solveDoubleDummy && board.ddValid && board.ddTable)
        drawTrickTable(*board.ddTable, m, canvas);
}

QImage boardPicture(const BoardPictureData& board, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    ImageCanvas canvas(image, size.height());
    drawBoardPicture(board, size.height(), canvas);
    return image;
}

ImageCanvas::ImageCanvas(QImage& image, int height) : image_(image), measures_(height) {}

QFont ImageCanvas::font(PictureFont which, int extraSpacing) const {
    // The cell height (ascent plus descent) is what the layout is measured in, so the largest
    // pixel size whose cell fits is taken.
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setWeight(QFont::Normal);
    f.setItalic(false);
    const int cell = std::max(1, measures_.fontHeight(which));
    int size = cell;
    f.setPixelSize(size);
    while (size > 1 && QFontMetrics(f).height() > cell) {
        --size;
        f.setPixelSize(size);
    }
    if (extraSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, extraSpacing);
    return f;
}

void ImageCanvas::fill(const QColor& colour) {
    image_.fill(colour);
}

int ImageCanvas::textWidth(PictureFont which, const QString& text, int extraSpacing) {
    return QFontMetrics(font(which, extraSpacing)).horizontalAdvance(text);
}

void ImageCanvas::text(const PictureText& t) {
    const QFont f = font(t.font, t.extraSpacing);
    const QFontMetrics metrics(f);
    const int width = metrics.horizontalAdvance(t.text);
    const int height = metrics.height();
    int left = t.x;
    int top = t.y;
    switch (t.anchor) {
    case TextAnchor::TopCentre:
        left = t.x - width / 2;
        break;
    case TextAnchor::BottomCentre:
        left = t.x - width / 2;
        top = t.y - height;
        break;
    case TextAnchor::LeftTop:
        break;
    case TextAnchor::RightTop:
        left = t.x - width;
        break;
    }
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (t.background)
        painter.fillRect(QRect(left, top, width, height), *t.background);
    painter.setFont(f);
    painter.setPen(t.colour);
    painter.drawText(QPoint(left, top + metrics.ascent()), t.text);
}

} // namespace kestrova
