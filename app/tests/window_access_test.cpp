// The main window as a screen reader sees it, and the range selector's own reader interface,
// thumbs and tooltip.
#include "main_window_harness.h"

#include "app/commands/scripting_commands.h"
#include "app/range_selector_accessible.h"
#include "app/settings_dialog.h"
#include "app/window_access.h"
#include "script/scripting_window.h"
#include "writers/output_formats.h"
#include "settings_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QStyleOptionSlider>
#include <QToolTip>

#include <functional>

using namespace kestrova;
using kestrova::test::WindowHarness;

namespace {

struct SeenEvent {
    QAccessible::Event type;
    QObject* object;
    QVariant value;
};
std::vector<SeenEvent> seenEvents;

void recordEvent(QAccessibleEvent* event) {
    QVariant value;
    if (event->type() == QAccessible::ValueChanged)
        value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
    seenEvents.push_back({event->type(), event->object(), value});
}

QString nameOf(QObject* o) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(o);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Walks a window's accessibility tree as a screen reader does and lists what a reader's user
// would trip over: a control that takes the focus without a name (or with a name that still
// holds a mnemonic mark or spaces at its ends), two controls with the same name and role, a
// control named by its own value, a spin box without a value in a range, and a frame not
// named by its title.
QStringList readerFaults(QWidget* window) {
    QStringList faults;
    QHash<QString, int> seen; // role and name
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* i) {
        // A menu is hidden until opened; its items are still what the reader will speak.
        if (!i || !i->isValid() ||
            (i->state().invisible && i->role() != QAccessible::PopupMenu &&
             i->role() != QAccessible::MenuItem))
            return;
        const QAccessible::Role role = i->role();
        const QString name = i->text(QAccessible::Name);
        // The object's class and its parent's, to find it by.
        QString classes;
        for (QObject* o = i->object(); o && classes.count(QLatin1Char('<')) < 2; o = o->parent())
            classes += QStringLiteral(" <") + QString::fromUtf8(o->metaObject()->className());
        const QString where =
            QStringLiteral("%1 (role %2%3)").arg(name, QString::number(role), classes);
        const bool control = i->state().focusable || role == QAccessible::MenuItem;
        if (control) {
            if (name.trimmed().isEmpty())
                faults << QStringLiteral("no name: ") + where;
            else if (name != name.trimmed() || name.contains(QLatin1Char('&')))
                faults << QStringLiteral("name not as spoken: '") + name + QStringLiteral("' ") +
                              where;
            else if (++seen[QString::number(role) + QLatin1Char('|') + name] == 2)
                faults << QStringLiteral("two controls with this name and role: ") + where;
            const QString value = i->text(QAccessible::Value);
            if ((role == QAccessible::ComboBox || role == QAccessible::EditableText) &&
                !value.isEmpty() && name == value)
                faults << QStringLiteral("named by its value: ") + where;
        }
        // A frame is announced by its own title as the reader enters it.
        if (auto* frame = qobject_cast<QGroupBox*>(i->object());
            frame && !frame->title().isEmpty() && name != spokenCaption(frame->title()))
            faults << QStringLiteral("frame '") + frame->title() + QStringLiteral("' named ") +
                          where;
        if (role == QAccessible::SpinBox) {
            QAccessibleValueInterface* v = i->valueInterface();
            if (i->text(QAccessible::Value).isEmpty())
                faults << QStringLiteral("spin box without a value text: ") + where;
            if (v && !(v->minimumValue().toLongLong() < v->maximumValue().toLongLong() &&
                       v->minimumValue().toLongLong() <= v->currentValue().toLongLong() &&
                       v->currentValue().toLongLong() <= v->maximumValue().toLongLong()))
                faults << QStringLiteral("spin box value %1 outside %2 to %3: ")
                                  .arg(v->currentValue().toString(), v->minimumValue().toString(),
                                       v->maximumValue().toString()) +
                              where;
        }
        for (int k = 0; k < i->childCount(); ++k)
            walk(i->child(k));
    };
    walk(QAccessible::queryAccessibleInterface(window));
    return faults;
}

bool showActive(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w);
}

} // namespace

class WindowAccessTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void everyTabStopHasAName();
    void readersFindEveryControlNamedOnce();
    void numberBoxesAreSpinButtons();
    void labelsNameTheirBoxes();
    void groupsHoldTheirChoices();
    void picturesSayWhatTheyShow();
    void rangeSelectorIsASliderWithTwoValues();
    void rangeSelectorAnnouncesChanges();
    void thumbsAreAsWideAsAStandardHandle();
    void thumbImagesAreRenderedOncePerState();
    void focusedThumbIsRinged();
    void dragTipSitsBesideTheThumb();
};

void WindowAccessTest::initTestCase() {
    QAccessible::installUpdateHandler(recordEvent);
    QAccessible::setActive(true);
}

void WindowAccessTest::everyTabStopHasAName() {
    WindowHarness h;
    h.start();
    QVERIFY(showActive(*h.window));
    int stops = 0;
    for (QWidget* w : h.window->findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() ||
            !w->isVisibleTo(h.window.get()))
            continue;
        // The date box's inner edit and the like answer through their box.
        if (w->parentWidget() && w->parentWidget()->inherits("QAbstractSpinBox"))
            continue;
        ++stops;
        QVERIFY2(!nameOf(w).trimmed().isEmpty(),
                 qPrintable(QStringLiteral("%1 has no name")
                                .arg(QString::fromUtf8(w->metaObject()->className()))));
    }
    QVERIFY(stops >= 30);
}

void WindowAccessTest::readersFindEveryControlNamedOnce() {
    WindowHarness h;
    h.start();
    QVERIFY(showActive(*h.window));
    QStringList faults = readerFaults(h.window.get());
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("main window:\n") + faults.join(u'\n')));

    test::SettingsFixture f;
    SettingsDialog settings(
        {f.settings, f.applied, f.store, f.programFolder(), f.notifier, f.files, f.folders});
    QVERIFY(showActive(settings));
    faults = readerFaults(&settings);
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("Settings:\n") + faults.join(u'\n')));

    h.c().settings().luaDll = KESTROVA_LUA_LIBRARY;
    h.c().command(ids::kScriptEditor);
    ScriptingWindow* scripting = h.c().scripting().menu().window();
    QVERIFY(scripting);
    faults = readerFaults(scripting);
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("Scripting:\n") + faults.join(u'\n')));
    // The console shows output: a reader must not offer it for typing.
    QVERIFY(QAccessible::queryAccessibleInterface(scripting->console())->state().readOnly);
}

void WindowAccessTest::numberBoxesAreSpinButtons() {
    WindowHarness h;
    h.start();
    const Controls& c = h.controls();
    const struct {
        NumberBox* box;
        const char* name;
        int minimum, maximum;
    } boxes[] = {{c.boards, "Number of boards", 1, 99},
                 {c.firstBoard, "First board number", 1, 1001}};
    for (const auto& b : boxes) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(b.box);
        QCOMPARE(iface->role(), QAccessible::SpinBox);
        QCOMPARE(iface->text(QAccessible::Name), QString::fromUtf8(b.name));
        QAccessibleValueInterface* value = iface->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->minimumValue().toInt(), b.minimum);
        QCOMPARE(value->maximumValue().toInt(), b.maximum);
        // The field is its only child: the arrows are left out.
        QCOMPARE(iface->childCount(), 1);
        QCOMPARE(iface->child(0)->object(), b.box->edit());
        // Set through the reader, as a value the box takes or clamped to its range.
        value->setCurrentValue(7);
        QCOMPARE(b.box->text(), QStringLiteral("7"));
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("7"));
        value->setCurrentValue(5000);
        QCOMPARE(value->currentValue().toInt(), b.maximum);
    }
    // A text that is not a number reads as the position the arrows step from.
    c.boards->setValue(12);
    c.boards->setText(QString());
    QCOMPARE(
        QAccessible::queryAccessibleInterface(c.boards)->valueInterface()->currentValue().toInt(),
        12);
}

void WindowAccessTest::labelsNameTheirBoxes() {
    WindowHarness h;
    h.start();
    const Controls& c = h.controls();
    QCOMPARE(nameOf(c.boards->edit()), QStringLiteral("Number of boards"));
    QCOMPARE(nameOf(c.firstBoard->edit()), QStringLiteral("First board number"));
    QCOMPARE(nameOf(c.site), QStringLiteral("Site"));
    QCOMPARE(nameOf(c.event), QStringLiteral("Event"));
    QCOMPARE(nameOf(c.date), QStringLiteral("Date"));
    QCOMPARE(nameOf(c.solveDoubleDummy), QStringLiteral("Solve double-dummy"));
    QCOMPARE(nameOf(c.widgets.value(ids::kRadioNoiseSource)), QStringLiteral("RANDOM.ORG"));
    // The "Open" buttons share a caption: a reader hears what each opens (eight buttons all
    // named "Open" could not be told apart), and the description says more.
    QAccessibleInterface* pbn =
        QAccessible::queryAccessibleInterface(c.widgets.value(ids::kOpenPbn));
    QCOMPARE(pbn->text(QAccessible::Name), QStringLiteral("Open PBN file"));
    QCOMPARE(pbn->text(QAccessible::Description),
             QStringLiteral("Opens the PBN file written last"));
}

void WindowAccessTest::groupsHoldTheirChoices() {
    WindowHarness h;
    h.start();
    QVERIFY(showActive(*h.window));
    const Controls& c = h.controls();
    std::vector<std::pair<int, QString>> members;
    for (int id : {ids::kCameraSource, ids::kMicrophoneSource, ids::kRadioNoiseSource,
                   ids::kAnuSource, ids::kEntropyFileSource, ids::kImageFileSource,
                   ids::kSoundFileSource})
        members.emplace_back(id, QStringLiteral("Entropy source"));
    for (const OutputFormat& format : outputFormats())
        members.emplace_back(format.box, QStringLiteral("Output formats"));
    QStringList faults;
    for (const auto& [id, group] : members) {
        QWidget* control = c.widgets.value(id);
        QVERIFY(control);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        QVERIFY(iface);
        // A reader names the group as it enters it: the group must be among the control's
        // ancestors, and list the control among its children when walked down.
        QAccessibleInterface* holder = nullptr;
        for (QAccessibleInterface* up = iface->parent(); up && up->isValid(); up = up->parent()) {
            if (up->role() == QAccessible::Grouping) {
                holder = up;
                break;
            }
            if (up->object() == h.window.get())
                break;
        }
        const QString where = nameOf(control) + QStringLiteral(" (") + QString::number(id) +
                              QStringLiteral(")");
        if (!holder)
            faults << where + QStringLiteral(": in no group");
        else if (holder->text(QAccessible::Name) != group)
            faults << where + QStringLiteral(": in group '") + holder->text(QAccessible::Name) +
                          QStringLiteral("'");
        else if (holder->indexOfChild(iface) < 0)
            faults << where + QStringLiteral(": not among its group's children");
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void WindowAccessTest::picturesSayWhatTheyShow() {
    WindowHarness h;
    h.start();
    const Controls& c = h.controls();
    const struct {
        int id;
        const char* name;
    } pictures[] = {{ids::kCameraPicture, "Camera snapshot"},
                    {ids::kMicrophonePicture, "Microphone recording"},
                    {ids::kImagePicture, "Image file"},
                    {ids::kSoundPicture, "Sound file waveform"},
                    {ids::kEntropyFileStatus, "Entropy file"},
                    {ids::kEntropyBox, "Entropy"},
                    {ids::kDealsBox, "Deals"}};
    for (const auto& p : pictures) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.widgets.value(p.id));
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), QString::fromUtf8(p.name));
        QVERIFY(!iface->text(QAccessible::Description).isEmpty());
    }
}

void WindowAccessTest::rangeSelectorIsASliderWithTwoValues() {
    RangeSelector selector;
    selector.resize(selector.sizeHint());
    selector.initialise(32);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&selector);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Slider);
    QAccessibleValueInterface* value = iface->valueInterface();
    QVERIFY(value);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("From board"));
    QCOMPARE(value->currentValue().toInt(), 1);
    QCOMPARE(value->minimumValue().toInt(), 1);
    QCOMPARE(value->maximumValue().toInt(), 32);

    value->setCurrentValue(5);
    QCOMPARE(selector.fromBoard(), 5);
    QTest::keyClick(&selector, Qt::Key_Tab); // to the To thumb
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("To board"));
    value->setCurrentValue(20);
    QCOMPARE(value->currentValue().toInt(), 20);
    // To cannot pass From: its reachable range starts there.
    QCOMPARE(value->minimumValue().toInt(), 5);
    QCOMPARE(value->maximumValue().toInt(), 32);
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("From board 5, To board 20"));
    value->setCurrentValue(2);
    QCOMPARE(selector.toBoard(), 5);
}

void WindowAccessTest::rangeSelectorAnnouncesChanges() {
    RangeSelector selector;
    selector.resize(selector.sizeHint());
    selector.initialise(32);
    // Without a reader on this machine Qt drops the events: the selector's own report of them
    // stands in, and with a reader (accessibility active) the events reach it too.
    std::vector<std::pair<QAccessible::Event, int>> seen;
    QObject::connect(&selector, &RangeSelector::announced, &selector, [&](int type, int v) {
        seen.emplace_back(static_cast<QAccessible::Event>(type), v);
    });
    seenEvents.clear();
    QTest::keyClick(&selector, Qt::Key_Right);
    QTest::keyClick(&selector, Qt::Key_Tab);
    QTest::keyClick(&selector, Qt::Key_Left);
    QTest::keyClick(&selector, Qt::Key_End);
    if (QAccessible::isActive()) {
        std::vector<std::pair<QAccessible::Event, int>> delivered;
        for (const auto& e : seenEvents)
            if (e.object == &selector)
                delivered.emplace_back(e.type, e.value.isValid() ? e.value.toInt() : -1);
        QVERIFY(delivered == seen);
    }
    const std::vector<std::pair<QAccessible::Event, int>> want = {
        {QAccessible::ValueChanged, 2},  {QAccessible::NameChanged, -1},
        {QAccessible::ValueChanged, 32}, {QAccessible::ValueChanged, 31},
        {QAccessible::ValueChanged, 32},
    };
    QString got;
    for (const auto& [type, v] : seen)
        got += QStringLiteral(" %1:%2").arg(int(type)).arg(v);
    QVERIFY2(seen == want, qPrintable(got));
}

void WindowAccessTest::thumbsAreAsWideAsAStandardHandle() {
    RangeSelector selector;
    selector.resize(selector.sizeHint());
    selector.initialise(32);
    QStyleOptionSlider opt;
    opt.initFrom(&selector);
    opt.orientation = Qt::Horizontal;
    const int standard = QApplication::style()->pixelMetric(QStyle::PM_SliderLength, &opt, nullptr);
    const int half = (selector.thumbRect(RangeSelector::From).width() + 1) / 2;
    QVERIFY2(half >= standard, qPrintable(QStringLiteral("%1 < %2").arg(half).arg(standard)));
}

void WindowAccessTest::thumbImagesAreRenderedOncePerState() {
    RangeSelector selector;
    selector.resize(selector.sizeHint());
    selector.initialise(32);
    QVERIFY(showActive(selector));
    selector.grab();
    const int first = selector.thumbRenders();
    QVERIFY(first > 0);
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(&selector, Qt::Key_Right);
        selector.grab();
    }
    QCOMPARE(selector.thumbRenders(), first);
    // A new size is a new thumb.
    selector.resize(selector.width() + 40, selector.height());
    selector.grab();
    QVERIFY(selector.thumbRenders() > first);
}

void WindowAccessTest::focusedThumbIsRinged() {
    QWidget host;
    auto* selector = new RangeSelector(&host);
    selector->resize(selector->sizeHint());
    selector->initialise(32);
    QVERIFY(showActive(host));
    host.setFocus();
    const QColor ring = selector->palette().color(QPalette::Highlight);
    const auto ringPixels = [&] {
        const QRect thumb = selector->thumbRect(RangeSelector::From);
        const QImage image = selector->grab(thumb).toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += QColor(image.pixel(x, y)) == ring;
        return n;
    };
    QCOMPARE(ringPixels(), 0);
    selector->setFocus(Qt::TabFocusReason);
    QVERIFY(selector->hasFocus());
    // Round the From half: both of its sides at least.
    QVERIFY(ringPixels() >= 2 * selector->thumbRect(RangeSelector::From).height());
}

void WindowAccessTest::dragTipSitsBesideTheThumb() {
    RangeSelector selector;
    selector.resize(selector.sizeHint());
    selector.initialise(32);
    QVERIFY(showActive(selector));
    for (auto thumb : {RangeSelector::To, RangeSelector::From}) {
        const QPoint start = selector.thumbRect(thumb).center();
        const int dx = thumb == RangeSelector::To ? -40 : 40;
        QTest::mousePress(&selector, Qt::LeftButton, {}, start);
        QTest::mouseMove(&selector, start + QPoint(dx, 0));
        QVERIFY(QToolTip::isVisible());
        QWidget* tip = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                tip = w;
        QVERIFY(tip);
        const QRect r = selector.thumbRect(thumb);
        const QRect thumbOnScreen(selector.mapToGlobal(r.topLeft()), r.size());
        QVERIFY(!tip->geometry().intersects(thumbOnScreen));
        if (thumb == RangeSelector::To)
            QVERIFY(tip->geometry().left() > thumbOnScreen.right());
        else
            QVERIFY(tip->geometry().right() < thumbOnScreen.left());
        // Level with the thumb, not above or below it.
        QVERIFY(tip->geometry().top() < thumbOnScreen.bottom());
        QVERIFY(tip->geometry().bottom() > thumbOnScreen.top());
        QTest::mouseRelease(&selector, Qt::LeftButton, {}, start + QPoint(dx, 0));
    }
}

QTEST_MAIN(WindowAccessTest)
#include "window_access_test.moc"
