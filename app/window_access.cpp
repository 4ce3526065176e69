#include "app/window_access.h"

#include "app/main_window.h"
#include "app/number_box.h"
#include "engine/control_ids.h"
#include "writers/output_formats.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <utility>

namespace kestrova {

namespace {

// Tints a read-only box's background while it holds the focus: the style draws no focus frame
// around a multi-line box, and a reader's user with some sight must still see where they are.
class FocusTint : public QObject {
  public:
    explicit FocusTint(QWidget* box) : QObject(box), box_(box) { box->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && event->type() == QEvent::FocusIn) {
            QPalette p = box_->palette();
            const QColor base = p.color(QPalette::Base);
            const QColor mark = p.color(QPalette::Highlight);
            // A fifth of the highlight colour over the base: clearly tinted, text still legible.
            p.setColor(QPalette::Base, QColor((4 * base.red() + mark.red()) / 5,
                                              (4 * base.green() + mark.green()) / 5,
                                              (4 * base.blue() + mark.blue()) / 5));
            box_->setPalette(p);
        } else if (watched == box_ && event->type() == QEvent::FocusOut) {
            box_->setPalette(QPalette());
        }
        return false;
    }

  private:
    QWidget* box_;
};

// Keeps the source group one Tab stop, entered on the checked radio. Qt gives the tab stop to
// the checked button only once one is checked, and leaves a greyed checked button as the only
// stop, which Tab then passes by: the group would be out of reach.
class OneTabStop : public QObject {
  public:
    explicit OneTabStop(QButtonGroup* group) : QObject(group), group_(group) {
        for (QAbstractButton* b : group->buttons())
            b->installEventFilter(this);
        connect(group, &QButtonGroup::buttonToggled, this, [this] { update(); });
        update();
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange)
            update();
        return false;
    }

  private:
    void update() {
        const QList<QAbstractButton*> buttons = group_->buttons();
        QAbstractButton* stop = group_->checkedButton();
        if (!stop || !stop->isEnabled()) {
            stop = nullptr;
            for (QAbstractButton* b : buttons)
                if (b->isEnabled()) {
                    stop = b;
                    break;
                }
        }
        for (QAbstractButton* b : buttons)
            b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }

    QButtonGroup* group_;
};

void describe(QWidget* w, const QString& name, const QString& description) {
    if (!w)
        return;
    w->setAccessibleName(name);
    w->setAccessibleDescription(description);
}

} // namespace

void makeReadableTextBox(QPlainTextEdit* box) {
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setTabChangesFocus(true);
    box->setFocusPolicy(Qt::StrongFocus);
    new FocusTint(box);
}

void makeWindowAccessible(const Controls& c) {
    const auto& w = c.widgets;
    // The number boxes' edits sit inside their own widget, out of reach of the label's buddy;
    // the box (a spin button to a reader) and its field both say what the number is.
    for (auto [box, name] : {std::pair{c.boards, QStringLiteral("Number of boards")},
                             std::pair{c.firstBoard, QStringLiteral("First board number")}}) {
        box->setAccessibleName(name);
        box->edit()->setAccessibleName(name);
    }
    describeDateValue(c.date);

    describe(w.value(ids::kCameraPicture), QStringLiteral("Camera snapshot"),
             QStringLiteral("The last picture taken with Snap, whose pixels give entropy"));
    describe(w.value(ids::kMicrophonePicture), QStringLiteral("Microphone recording"),
             QStringLiteral("The waveform of the last recording made with Record"));
    describe(w.value(ids::kImagePicture), QStringLiteral("Image file"),
             QStringLiteral("The image file opened as the entropy source"));
    describe(w.value(ids::kSoundPicture), QStringLiteral("Sound file waveform"),
             QStringLiteral("The waveform of the sound file opened as the entropy source"));
    describe(c.entropyFileStatus, QStringLiteral("Entropy file"),
             QStringLiteral("The picked entropy file's name and the boards it has left"));
    describe(c.entropyBox, QStringLiteral("Entropy"),
             QStringLiteral("The entropy gathered for the boards, in hexadecimal"));
    describe(c.dealsBox, QStringLiteral("Deals"),
             QStringLiteral("The boards dealt so far, four to a line"));
    for (QPlainTextEdit* box : {c.entropyFileStatus, c.entropyBox, c.dealsBox})
        makeReadableTextBox(box);
    new OneTabStop(c.sources);

    // The "Open" buttons share their caption: each is named by what it opens, and the
    // description says more.
    const struct {
        int id;
        const char* name;
        const char* what;
    } opens[] = {
        {ids::kOpenImage, "Open image file", "an image file as the entropy source"},
        {ids::kOpenSound, "Open sound file", "a sound file as the entropy source"},
    };
    for (const auto& o : opens)
        describe(w.value(o.id), QString::fromUtf8(o.name),
                 QStringLiteral("Opens ") + QString::fromUtf8(o.what));
    // "Open PBN file": opens the PBN file written last.
    for (const OutputFormat& format : outputFormats()) {
        const QString name = QString::fromUtf8(format.name.data(), qsizetype(format.name.size()));
        describe(w.value(format.open), QStringLiteral("Open ") + name + QStringLiteral(" file"),
                 QStringLiteral("Opens the ") + name + QStringLiteral(" file written last"));
    }

    // Every other control says its own caption; one without a caption takes it from its label.
    nameButtonsByCaption(c.boards->window());
    nameGroupsByTitle(c.boards->window());
}

QString spokenCaption(const QString& caption) {
    QString spoken;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i; // "&x" is x with a mnemonic, "&&" one ampersand
        spoken += caption[i];
    }
    return spoken.trimmed();
}

void nameButtonsByCaption(QWidget* root) {
    for (auto* b : root->findChildren<QAbstractButton*>())
        if (b->accessibleName().isEmpty() && !b->text().isEmpty())
            b->setAccessibleName(spokenCaption(b->text()));
}

void nameGroupsByTitle(QWidget* root) {
    for (auto* g : root->findChildren<QGroupBox*>())
        if (g->accessibleName().isEmpty() && !g->title().isEmpty())
            g->setAccessibleName(spokenCaption(g->title()));
}

void describeDateValue(QDateEdit* date) {
    // The toolkit reads a date box's value from number properties it does not have, so a
    // reader heard 0 in 0 to 0. The date as a number, year first (20261216), keeps the order
    // of dates and stays readable; the value text is the date as shown.
    const auto number = [](QDate d) { return d.year() * 10000 + d.month() * 100 + d.day(); };
    const auto update = [date, number] {
        date->setProperty("value", number(date->date()));
        date->setProperty("minimum", number(date->minimumDate()));
        date->setProperty("maximum", number(date->maximumDate()));
    };
    update();
    QObject::connect(date, &QDateEdit::dateChanged, date, update);
}

} // namespace kestrova
