#include "app/board_picture.h"

#include "testsupport/deal_builders.h"

#include <QTest>

#include <numeric>
#include <vector>

using namespace kestrova;
namespace pc = kestrova::picture_colours;

namespace {

// North holds the ten of spades (AKT3) and no hearts; the points are 27, 13, 0, 0.
Deal voidAndTenDeal() {
    return decodeDeal(encodeDeal(test::holdingsFrom("AKT3..AKQJ9.AKQJ", "QJ98.AKQJ.T87.T9",
                                                    "7654.T987.65.876", "2.65432.432.5432")));
}

// Keeps every text the picture draws; widths are those of the real fonts.
class RecordingCanvas : public PictureCanvas {
  public:
    RecordingCanvas() : image_(450, 450, QImage::Format_RGB32), real_(image_, 450) {}
    void fill(const QColor& colour) override { filled = colour; }
    void text(const PictureText& t) override { texts.push_back(t); }
    int textWidth(PictureFont font, const QString& text, int extraSpacing) override {
        return real_.textWidth(font, text, extraSpacing);
    }
    std::vector<PictureText> at(int x, int y) const {
        std::vector<PictureText> found;
        for (const auto& t : texts)
            if (t.x == x && t.y == y)
                found.push_back(t);
        return found;
    }
    QColor filled;
    std::vector<PictureText> texts;

  private:
    QImage image_;
    ImageCanvas real_;
};

BoardPictureData board(int number, bool solve = false, bool valid = false) {
    BoardPictureData b;
    b.boardNumber = number;
    b.deal = voidAndTenDeal();
    DdTable table{};
    for (auto& strain : table)
        strain = {8, 5, 8, 5};
    table[4] = {13, 0, 6, 7}; // no trumps: North 13, East 0, South 6, West 7
    b.ddTable = table;
    b.solveDoubleDummy = solve;
    b.ddValid = valid;
    return b;
}

int countColour(const QImage& image, const QRect& area, const QColor& colour) {
    int n = 0;
    const QRgb wanted = colour.rgb();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == wanted)
                ++n;
    return n;
}

int countInk(const QImage& image, const QRect& area) {
    return area.width() * area.height() - countColour(image, area, pc::kBackground);
}

// The lowest colour channel of any pixel in the area.
int darkest(const QImage& image, const QRect& area) {
    int least = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            least = std::min({least, c.red(), c.green(), c.blue()});
        }
    return least;
}

// Seat letter cells at H = 450: N above, S below, E right, W left of the board number.
const QRect kSeatArea[4] = {
    QRect(205, 160, 40, 29), // N: bottom-centre at (225, 189)
    QRect(261, 213, 40, 29), // E: left-top at (261, 213)
    QRect(205, 261, 40, 29), // S: top-centre at (225, 261)
    QRect(149, 213, 40, 29), // W: right-top at (189, 213)
};

// Ink columns of a horizontal band, as runs [first, last].
std::vector<std::pair<int, int>> inkRuns(const QImage& image, int left, int right, int top,
                                         int bottom) {
    std::vector<std::pair<int, int>> runs;
    bool in = false;
    for (int x = left; x <= right; ++x) {
        bool ink = false;
        for (int y = top; y <= bottom && !ink; ++y)
            ink = image.pixel(x, y) != pc::kBackground.rgb();
        if (ink && !in)
            runs.push_back({x, x});
        if (ink)
            runs.back().second = x;
        in = ink;
    }
    return runs;
}

} // namespace

class BoardPictureTest : public QObject {
    Q_OBJECT
  private slots:
    void measuresFollowTheHeight() {
        const PictureMeasures m(450);
        QCOMPARE(m.half, 225);
        QCOMPARE(m.t, 147);
        QCOMPARE(m.fontHeight(PictureFont::Large), 36);
        QCOMPARE(m.fontHeight(PictureFont::Medium), 24);
        QCOMPARE(m.fontHeight(PictureFont::Small), 14);
        QCOMPARE(m.fontHeight(PictureFont::Tiny), 12);
    }

    void dealerHasItsOpaqueBackground_data() {
        QTest::addColumn<int>("boardNumber");
        QTest::addColumn<int>("dealer");
        QTest::newRow("board 1, North") << 1 << 0;
        QTest::newRow("board 2, East") << 2 << 1;
        QTest::newRow("board 4, West") << 4 << 3;
        QTest::newRow("board 17, North") << 17 << 0;
    }
    void dealerHasItsOpaqueBackground() {
        QFETCH(int, boardNumber);
        QFETCH(int, dealer);
        const QImage image = boardPicture(board(boardNumber), QSize(450, 450));
        for (int seat = 0; seat < 4; ++seat) {
            const int shaded = countColour(image, kSeatArea[seat], pc::kDealer);
            if (seat == dealer)
                QVERIFY2(shaded > 100, qPrintable(QString::number(shaded)));
            else
                QCOMPARE(shaded, 0);
        }
    }

    void seatLettersShowVulnerability_data() {
        QTest::addColumn<int>("boardNumber");
        QTest::addColumn<bool>("nsRed");
        QTest::addColumn<bool>("ewRed");
        QTest::newRow("1 none") << 1 << false << false;
        QTest::newRow("2 NS") << 2 << true << false;
        QTest::newRow("3 EW") << 3 << false << true;
        QTest::newRow("4 all") << 4 << true << true;
        QTest::newRow("17 none") << 17 << false << false;
    }
    void seatLettersShowVulnerability() {
        QFETCH(int, boardNumber);
        QFETCH(bool, nsRed);
        QFETCH(bool, ewRed);
        const QImage image = boardPicture(board(boardNumber), QSize(450, 450));
        for (int seat = 0; seat < 4; ++seat) {
            const bool red = (seat % 2 == 0) ? nsRed : ewRed;
            const int redPixels = countColour(image, kSeatArea[seat], pc::kRed);
            const int greenPixels = countColour(image, kSeatArea[seat], pc::kGreen);
            QVERIFY2((red ? redPixels : greenPixels) > 10, qPrintable(QString::number(seat)));
            QCOMPARE(red ? greenPixels : redPixels, 0);
        }
    }

    void handsStandWhereTheyBelong() {
        RecordingCanvas canvas;
        drawBoardPicture(board(1), 450, canvas);
        QCOMPARE(canvas.filled, pc::kBackground);
        const auto number = canvas.at(225, 207);
        QCOMPARE(number.size(), std::size_t{1});
        QCOMPARE(number[0].text, QStringLiteral("1"));
        QCOMPARE(number[0].font, PictureFont::Large);
        // The spade symbol of each hand at its corner, hearts one line (24 pixels) lower.
        const int corners[4][2] = {{176, 51}, {176, 298}, {49, 176}, {298, 176}};
        for (const auto& c : corners) {
            const auto spade = canvas.at(c[0], c[1]);
            QVERIFY(!spade.empty());
            QCOMPARE(spade[0].text, QString::fromUtf8("\u2660"));
            QCOMPARE(spade[0].colour, pc::kBlack);
            const auto heart = canvas.at(c[0], c[1] + 24);
            QVERIFY(!heart.empty());
            QCOMPARE(heart[0].text, QString::fromUtf8("\u2665"));
            QCOMPARE(heart[0].colour, pc::kRed);
        }
        // East's clubs "T9": the ten alone, then the nine after the zero.
        const auto eastClubs = canvas.at(298 + 16, 176 + 72);
        QCOMPARE(eastClubs.size(), std::size_t{1});
        QCOMPARE(eastClubs[0].text, QStringLiteral("1"));
    }

    void tenIsShownAsTwoCloseDigits() {
        RecordingCanvas canvas;
        drawBoardPicture(board(1), 450, canvas);
        // North's spades AKT3 from x = 176 + 147 / 9.
        const auto first = canvas.at(192, 51);
        QCOMPARE(first.size(), std::size_t{1});
        QCOMPARE(first[0].text, QStringLiteral("AK1"));
        QCOMPARE(first[0].colour, pc::kBlack);
        const int width = canvas.textWidth(PictureFont::Medium, QStringLiteral("AK1"), 2);
        const auto second = canvas.at(192 + width - 2, 51);
        QCOMPARE(second.size(), std::size_t{1});
        QCOMPARE(second[0].text, QStringLiteral("03"));

        // On the image: the gap between "1" and "0" is 2 pixels narrower than between the same
        // glyphs drawn as one text with the seat letters' spacing.
        const QImage picture = boardPicture(board(1), QSize(450, 450));
        QImage reference(450, 450, QImage::Format_RGB32);
        ImageCanvas plain(reference, 450);
        plain.fill(pc::kBackground);
        PictureText whole;
        whole.x = 192;
        whole.y = 51;
        whole.font = PictureFont::Medium;
        whole.colour = pc::kBlack;
        whole.text = QStringLiteral("AK103");
        whole.extraSpacing = 2;
        plain.text(whole);
        auto drawn = inkRuns(picture, 190, 300, 51, 74);
        const auto spaced = inkRuns(reference, 190, 300, 51, 74);
        // The spade symbol may reach into the cards' start: only the last five runs are cards.
        QVERIFY(drawn.size() >= 5);
        drawn.erase(drawn.begin(), drawn.end() - 5);
        QCOMPARE(spaced.size(), std::size_t{5});
        const int drawnGap = drawn[3].first - drawn[2].second;
        const int spacedGap = spaced[3].first - spaced[2].second;
        QVERIFY2(drawnGap >= spacedGap - 3 && drawnGap <= spacedGap - 1,
                 qPrintable(QStringLiteral("%1 vs %2").arg(drawnGap).arg(spacedGap)));
        // The other gaps are the ordinary ones.
        QCOMPARE(drawn[1].first - drawn[0].second, spaced[1].first - spaced[0].second);
    }

    void voidShowsTheSymbolAlone() {
        RecordingCanvas canvas;
        drawBoardPicture(board(1), 450, canvas);
        // North's heart line: the symbol and nothing after it.
        int onLine = 0;
        for (const auto& t : canvas.texts)
            if (t.y == 51 + 24 && t.x >= 176 && t.x < 298)
                ++onLine;
        QCOMPARE(onLine, 1);
        const QImage image = boardPicture(board(1), QSize(450, 450));
        QVERIFY(countInk(image, QRect(176, 76, 14, 20)) > 0);
        // The symbol is wider than the 16 pixels before the cards; nothing stands after it.
        QCOMPARE(countInk(image, QRect(200, 76, 100, 22)), 0);
    }

    void pointsAddUpToForty() {
        const auto points = highCardPoints(voidAndTenDeal());
        QCOMPARE(points, (std::array<int, 4>{27, 13, 0, 0}));
        RecordingCanvas canvas;
        drawBoardPicture(board(1), 450, canvas);
        const int places[4][2] = {{73, 323}, {73, 359}, {55, 341}, {91, 341}};
        const char* expected[4] = {"27", "0", "0", "13"}; // North, South, West, East
        int sum = 0;
        for (int i = 0; i < 4; ++i) {
            const auto t = canvas.at(places[i][0], places[i][1]);
            QCOMPARE(t.size(), std::size_t{1});
            QCOMPARE(t[0].text, QString::fromLatin1(expected[i]));
            QCOMPARE(t[0].colour, pc::kPoints);
            QCOMPARE(t[0].font, PictureFont::Small);
            sum += t[0].text.toInt();
        }
        QCOMPARE(sum, 40);
    }

    void emptyDealCountsNoPoints() {
        Deal empty;
        empty.fill(-1);
        QCOMPARE(highCardPoints(empty), (std::array<int, 4>{0, 0, 0, 0}));
    }

    void trickTableOnlyWithBothFlags_data() {
        QTest::addColumn<bool>("solve");
        QTest::addColumn<bool>("valid");
        QTest::newRow("neither") << false << false;
        QTest::newRow("not wanted") << false << true;
        QTest::newRow("not valid") << true << false;
        QTest::newRow("both") << true << true;
    }
    void trickTableOnlyWithBothFlags() {
        QFETCH(bool, solve);
        QFETCH(bool, valid);
        const QImage image = boardPicture(board(1, solve, valid), QSize(450, 450));
        // The upper-left area, clear of the West hand (from y 176) and North (from x 176).
        const int ink = countInk(image, QRect(30, 40, 130, 110));
        if (solve && valid)
            QVERIFY(ink > 200);
        else
            QCOMPARE(ink, 0);
    }

    void trickCellsShowLevelOrTricks() {
        RecordingCanvas canvas;
        drawBoardPicture(board(1, true, true), 450, canvas);
        auto cell = [&](int x, int y) {
            const auto t = canvas.at(x, y);
            return t.empty() ? PictureText{} : t[0];
        };
        // Header at y 75, rows N 91, S 107, E 123, W 139; NT at x 129, seat letters at x 49.
        QCOMPARE(cell(65, 75).colour, pc::kPoints);
        QCOMPARE(cell(81, 75).colour, pc::kRed);
        QCOMPARE(cell(113, 75).colour, pc::kBlack);
        QCOMPARE(cell(129, 75).text, QStringLiteral("NT"));
        QCOMPARE(cell(129, 75).font, PictureFont::Tiny);
        QCOMPARE(cell(49, 107).text, QStringLiteral("S"));
        struct Case {
            int y;
            const char* text;
            QColor colour;
        };
        const Case cases[] = {
            {91, "7", pc::kBlack},        // North 13 tricks
            {107, "6", pc::kShortTricks}, // South 6 tricks
            {123, "0", pc::kShortTricks}, // East none
            {139, "1", pc::kBlack},       // West 7 tricks
        };
        for (const Case& c : cases) {
            QCOMPARE(cell(129, c.y).text, QString::fromLatin1(c.text));
            QCOMPARE(cell(129, c.y).colour, c.colour);
            QCOMPARE(cell(129, c.y).anchor, TextAnchor::BottomCentre);
        }

        // On the image: West's NT cell is black ink, South's is light grey.
        const QImage image = boardPicture(board(1, true, true), QSize(450, 450));
        const QRect west(121, 139 - 14, 16, 14);
        const QRect south(121, 107 - 14, 16, 14);
        // Small digits are all edge: the darkest pixel tells the colour they are drawn in.
        QVERIFY(darkest(image, west) < 60);
        const int grey = darkest(image, south);
        QVERIFY2(grey >= 150 && grey <= 175, qPrintable(QString::number(grey)));
    }
};

QTEST_MAIN(BoardPictureTest)
#include "board_picture_test.moc"
