// Every caption of the main window fits its control at the scale and font this process runs
// with (ctest runs it at scale 1, 1.5 and 2 and with a 14-point font), and the window follows a
// new font. With KESTROVA_SCREENSHOT_DIR set it also leaves a picture of the window there.
#include "main_window_harness.h"

#include "app/dialog_layout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>

using namespace kestrova;
using kestrova::test::WindowHarness;

namespace {

QString describe(const QWidget* w, const QString& text) {
    return QStringLiteral("%1 \"%2\"").arg(QString::fromUtf8(w->metaObject()->className()), text);
}

// Where the style draws the caption inside its control, measured against the text's own width:
// the room the style gives, not the widening rule's own arithmetic.
std::optional<QString> cutCaption(const QWidget* w) {
    QString text;
    QRect room;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        text = b->text();
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = text;
        const QStyle::SubElement element =
            qobject_cast<const QRadioButton*>(w) ? QStyle::SE_RadioButtonContents
            : qobject_cast<const QCheckBox*>(w)  ? QStyle::SE_CheckBoxContents
                                                 : QStyle::SE_PushButtonContents;
        room = b->style()->subElementRect(element, &opt, b);
    } else if (auto* l = qobject_cast<const QLabel*>(w)) {
        text = l->text();
        room = l->contentsRect();
    } else {
        return std::nullopt;
    }
    if (text.isEmpty())
        return std::nullopt;
    const qreal need = QFontMetricsF(w->font()).horizontalAdvance(text);
    if (need <= room.width() && room.right() <= w->rect().right())
        return std::nullopt;
    return describe(w, text) + QStringLiteral(": %1 wide in %2").arg(need).arg(room.width());
}

// The form's controls, those inside a frame included, each with its place in the form's pixels.
QList<QPair<QWidget*, QRect>> placedControls(QWidget* form) {
    QList<QPair<QWidget*, QRect>> placed;
    for (QWidget* w : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        placed.append({w, w->geometry()});
        if (qobject_cast<QGroupBox*>(w))
            for (QWidget* inner : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                placed.append({inner, QRect(inner->mapTo(form, QPoint(0, 0)), inner->size())});
    }
    return placed;
}

bool sameLine(const QRect& a, const QRect& b) {
    return a.top() < b.bottom() && b.top() < a.bottom();
}

} // namespace

class WindowSizesTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void everyCaptionFits();
    void nothingOverlapsOnALine();
    void typeIsNeverShrunk();
    void newFontLaysTheWindowOutAgain();
    void screenshot();
};

void WindowSizesTest::initTestCase() {
    const int points = qEnvironmentVariableIntValue("KESTROVA_TEST_FONT_POINTS");
    if (points > 0) {
        QFont f = QApplication::font();
        f.setPointSize(points);
        QApplication::setFont(f);
    }
    qInfo("scale %s, font %s %g pt", qgetenv("QT_SCALE_FACTOR").constData(),
          qPrintable(QApplication::font().family()), QApplication::font().pointSizeF());
}

void WindowSizesTest::everyCaptionFits() {
    WindowHarness h;
    h.start();
    h.window->show();
    QStringList cut;
    for (const auto& [w, at] : placedControls(h.window->centralWidget()))
        if (auto why = cutCaption(w))
            cut << *why;
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    // The two named in the complaint: RANDOM.ORG stands clear of ANU, and the check box's
    // caption, trailing space and all, is inside its box.
    const Controls& c = h.controls();
    QVERIFY(c.widgets.value(ids::kRadioNoiseSource)->geometry().right() <
            c.widgets.value(ids::kAnuSource)->geometry().left());
    QVERIFY(c.solveDoubleDummy->sizeHint().width() <= c.solveDoubleDummy->width());
}

void WindowSizesTest::nothingOverlapsOnALine() {
    WindowHarness h;
    h.start();
    QWidget* central = h.window->centralWidget();
    QList<QPair<QWidget*, QRect>> controls;
    for (const auto& placed : placedControls(central))
        if (!qobject_cast<QGroupBox*>(placed.first))
            controls << placed;
    QStringList overlaps;
    for (const auto& [a, aAt] : controls) {
        QVERIFY2(central->rect().contains(aAt),
                 qPrintable(describe(a, a->accessibleName()) + QStringLiteral(" off the window")));
        for (const auto& [b, bAt] : controls)
            if (a < b && aAt.intersects(bAt))
                overlaps << describe(a, a->accessibleName()) + QStringLiteral(" and ") +
                                describe(b, b->accessibleName());
    }
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QStringLiteral("; "))));
    // A frame holds its controls whole: those on its line that start inside it, and those it
    // holds as their parent, which it would cut off.
    for (QGroupBox* g : central->findChildren<QGroupBox*>()) {
        const QRect frame = g->geometry();
        for (const auto& [w, at] : controls)
            if ((sameLine(frame, at) && at.x() > frame.x() && at.bottom() < frame.bottom() &&
                 at.y() > frame.y()) ||
                w->parentWidget() == g)
                QVERIFY2(frame.contains(at), qPrintable(g->title() + QLatin1Char(' ') +
                                                        describe(w, w->accessibleName())));
    }
}

void WindowSizesTest::typeIsNeverShrunk() {
    WindowHarness h;
    h.start();
    const QFont app = QApplication::font();
    for (QWidget* w : h.window->centralWidget()->findChildren<QWidget*>()) {
        if (qobject_cast<QPlainTextEdit*>(w) && w->font().fixedPitch())
            continue; // the two fixed-pitch boxes choose their own
        if (w->parentWidget() && qobject_cast<QPlainTextEdit*>(w->parentWidget()))
            continue;
        QVERIFY2(w->font().pointSizeF() >= app.pointSizeF() || w->font().pixelSize() > 0,
                 qPrintable(describe(w, QString())));
    }
}

void WindowSizesTest::newFontLaysTheWindowOutAgain() {
    WindowHarness h;
    h.start();
    h.window->show();
    QWidget* central = h.window->centralWidget();
    const QSize before = central->size();
    const int snapWidth = h.controls().widgets.value(ids::kSnap)->width();
    QFont bigger = h.window->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.5);
    h.window->setFont(bigger);
    QVERIFY(central->width() > before.width() * 1.3);
    QVERIFY(central->height() > before.height() * 1.3);
    QVERIFY(h.controls().widgets.value(ids::kSnap)->width() > snapWidth * 1.3);
    QVERIFY(h.window->width() >= central->width());
    QStringList cut;
    for (const auto& [w, at] : placedControls(central))
        if (auto why = cutCaption(w))
            cut << *why;
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

void WindowSizesTest::screenshot() {
    const QString dir = qEnvironmentVariable("KESTROVA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("KESTROVA_SCREENSHOT_DIR is not set");
    WindowHarness h;
    h.start();
    // A run under way, so that the boxes show what they hold.
    h.pick(h.entropyFile("club.ksve", WindowHarness::someBytes(12 * 32)));
    h.click(ids::kGetEntropy);
    h.click(ids::kMakeDeals);
    h.click(ids::kPbnFormat);
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    const int points = qEnvironmentVariableIntValue("KESTROVA_TEST_FONT_POINTS");
    const QString tag =
        points > 0 ? QStringLiteral("%1pt").arg(points)
                   : QStringLiteral("scale%1").arg(scale.isEmpty() ? QStringLiteral("1")
                                                                   : QString::fromLatin1(scale));
    const QString path = dir + QStringLiteral("/main-window-") + tag + QStringLiteral(".png");
    QVERIFY(h.window->grab().save(path));
    qInfo("saved %s", qPrintable(path));
}

QTEST_MAIN(WindowSizesTest)
#include "window_sizes_test.moc"
