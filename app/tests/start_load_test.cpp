#include "main_window_harness.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QtTest>

using namespace kestrova;
using kestrova::test::WindowHarness;

namespace {

// The pixel size the box font must have: the largest from 13 down to 9 at which a full line of
// the box (136 characters) fits, laid out whole; 9 when none does.
int expectedPixelSize(const QFont& fixed, int boxWidth) {
    QFont f = fixed;
    const QString line(136, QLatin1Char('0'));
    for (int pixels = 13; pixels > 8; --pixels) {
        f.setPixelSize(pixels);
        if (QFontMetrics(f).horizontalAdvance(line) + 12 <= boxWidth)
            return pixels;
    }
    return 9;
}

} // namespace

// What a start leaves for later comes when it is first wanted.
class StartLoadTest : public QObject {
    Q_OBJECT

  private slots:
    void fixedPitchBoxesTakeTheirFontAtFirstUse_data();
    void fixedPitchBoxesTakeTheirFontAtFirstUse();
};

using Use = std::function<void(WindowHarness&, QPlainTextEdit*)>;
Q_DECLARE_METATYPE(Use)

void StartLoadTest::fixedPitchBoxesTakeTheirFontAtFirstUse_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<Use>("use");
    const Use getEntropy = [](WindowHarness& h, QPlainTextEdit*) {
        h.pick(h.entropyFile("club.ksve", WindowHarness::someBytes(12 * 32)));
        h.click(ids::kGetEntropy);
    };
    const Use makeDeals = [getEntropy](WindowHarness& h, QPlainTextEdit* box) {
        getEntropy(h, box);
        h.click(ids::kMakeDeals);
    };
    const Use focus = [](WindowHarness&, QPlainTextEdit* box) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(box, &in);
    };
    QTest::newRow("entropy box, Get Entropy") << int(ids::kEntropyBox) << getEntropy;
    QTest::newRow("entropy box, focus") << int(ids::kEntropyBox) << focus;
    QTest::newRow("deals box, Make Deals") << int(ids::kDealsBox) << makeDeals;
    QTest::newRow("deals box, focus") << int(ids::kDealsBox) << focus;
}

void StartLoadTest::fixedPitchBoxesTakeTheirFontAtFirstUse() {
    QFETCH(int, box);
    QFETCH(Use, use);
    WindowHarness h;
    h.start();
    auto* edit = qobject_cast<QPlainTextEdit*>(h.controls().widgets.value(box));
    QVERIFY(edit);
    const int width = edit->width();
    // Empty, the box looks the same in any font: it keeps the window's until it is used.
    QCOMPARE(edit->font(), h.window->centralWidget()->font());
    use(h, edit);
    const QFont f = edit->font();
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QCOMPARE(f.families(), fixed.families());
    QCOMPARE(f.weight(), QFont::Normal);
    QCOMPARE(f.pixelSize(), expectedPixelSize(fixed, width));
    // A full line shows without a horizontal scroll.
    QVERIFY(QFontMetrics(f).horizontalAdvance(QString(136, QLatin1Char('0'))) + 12 <= width);
}

QTEST_MAIN(StartLoadTest)
#include "start_load_test.moc"
