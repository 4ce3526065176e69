#include "app/dialog_layout.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWindow>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace kestrova {

namespace {

// Room kept between a widened control and the next one on its line, in dialog units.
constexpr int kGapUnits = 2;
// Room kept between the last control in a frame and the frame's right side.
constexpr int kFrameMarginUnits = 6;

bool sameLine(const QRect& a, const QRect& b) {
    return a.top() < b.bottom() && b.top() < a.bottom();
}

} // namespace

DialogUnits DialogUnits::of(const QFont& font) {
    const QFontMetricsF metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return {metrics.horizontalAdvance(letters) / static_cast<qreal>(letters.size()) / 4.0,
            metrics.height() / 8.0};
}

int captionWidth(const QWidget* control) {
    if (auto* b = qobject_cast<const QPushButton*>(control)) {
        if (b->text().isEmpty())
            return 0;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        // The text plus the frame, and a little air so that it never runs into the edge.
        const int frame = opt.rect.width() - contents.width();
        const int air = b->fontMetrics().averageCharWidth();
        return qCeil(QFontMetricsF(b->font()).horizontalAdvance(b->text())) + frame + air;
    }
    if (qobject_cast<const QRadioButton*>(control) || qobject_cast<const QCheckBox*>(control))
        return static_cast<const QAbstractButton*>(control)->sizeHint().width();
    if (auto* l = qobject_cast<const QLabel*>(control))
        return l->text().isEmpty() || l->wordWrap() ? 0 : l->sizeHint().width();
    if (auto* g = qobject_cast<const QGroupBox*>(control))
        return qCeil(QFontMetricsF(g->font()).horizontalAdvance(g->title())) +
               4 * g->fontMetrics().averageCharWidth();
    return 0;
}

void DialogLayout::capture(QWidget* form, DialogUnits units) {
    form_ = form;
    places_.clear();
    formSize_ = QSizeF(form->width() / units.x, form->height() / units.y);
    // Each control in the form's own units, a frame before the controls it holds, so that a
    // frame is placed before its members are placed inside it.
    const std::function<void(QWidget*)> take = [&](QWidget* parent) {
        for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QRect r = formRect(child);
            places_.push_back({child, QRectF(r.x() / units.x, r.y() / units.y,
                                             r.width() / units.x, r.height() / units.y)});
            if (qobject_cast<QGroupBox*>(child))
                take(child);
        }
    };
    take(form);
    form->window()->installEventFilter(this);
}

QRect DialogLayout::formRect(const QWidget* control) const {
    return QRect(control->mapTo(form_, QPoint(0, 0)), control->size());
}

DialogUnits DialogLayout::currentUnits() const {
    return form_ ? DialogUnits::of(form_->window()->font()) : DialogUnits{};
}

void DialogLayout::apply(DialogUnits units) {
    if (!form_)
        return;
    for (const Place& p : places_) {
        if (!p.widget)
            continue;
        const QRectF& du = p.units;
        // Rounded in the form's pixels, so a control in a frame lands on the pixel it would
        // have beside the frame.
        QPoint at(qRound(du.x() * units.x), qRound(du.y() * units.y));
        if (QWidget* parent = p.widget->parentWidget(); parent && parent != form_)
            at -= parent->mapTo(form_, QPoint(0, 0));
        p.widget->setGeometry(at.x(), at.y(), qRound(du.width() * units.x),
                              qRound(du.height() * units.y));
    }
    form_->setFixedSize(qRound(formSize_.width() * units.x), qRound(formSize_.height() * units.y));
    fitCaptions(units);
    if (QWidget* window = form_->window(); window != form_)
        window->adjustSize();
}

bool DialogLayout::eventFilter(QObject* watched, QEvent* event) {
    if (form_ && watched == form_->window()) {
        switch (event->type()) {
        case QEvent::FontChange:
            apply(currentUnits());
            break;
        case QEvent::Show:
        case QEvent::ScreenChangeInternal:
            followScreen();
            if (event->type() == QEvent::ScreenChangeInternal)
                apply(currentUnits());
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void DialogLayout::followScreen() {
    // Text metrics follow the screen's resolution: a new resolution is a new layout.
    QObject::disconnect(screenDpi_);
    QWindow* handle = form_->window()->windowHandle();
    if (!handle || !handle->screen())
        return;
    screenDpi_ = connect(handle->screen(), &QScreen::logicalDotsPerInchChanged, this,
                         [this] { apply(currentUnits()); });
}

void DialogLayout::fitCaptions(DialogUnits units) {
    std::vector<QWidget*> controls;
    std::vector<QGroupBox*> frames;
    for (const Place& p : places_) {
        if (!p.widget)
            continue;
        if (auto* g = qobject_cast<QGroupBox*>(p.widget.data()))
            frames.push_back(g);
        else
            controls.push_back(p.widget);
    }
    // Everything below is measured in the form's pixels, wherever a control sits.
    // The frames' members: the controls inside a frame, and those placed within its bounds.
    QHash<QGroupBox*, std::vector<QWidget*>> members;
    for (QGroupBox* g : frames)
        for (QWidget* w : controls)
            if (w->parentWidget() == g || formRect(g).contains(formRect(w)))
                members[g].push_back(w);

    std::sort(controls.begin(), controls.end(), [this](QWidget* a, QWidget* b) {
        const QRect ra = formRect(a);
        const QRect rb = formRect(b);
        return ra.x() != rb.x() ? ra.x() < rb.x() : ra.y() < rb.y();
    });
    const int gap = qCeil(kGapUnits * units.x);
    for (QWidget* w : controls) {
        const int need = captionWidth(w);
        if (need <= w->width())
            continue;
        const int oldRight = formRect(w).right();
        // Whole dialog units, as every other size of the form.
        const int more = qCeil((need - w->width()) / units.x);
        w->resize(w->width() + qCeil(more * units.x), w->height());
        // Push the next controls of the same line along, each by what its left neighbour needs.
        QRect pusher = formRect(w);
        for (QWidget* next : controls) {
            const QRect at = formRect(next);
            if (next == w || !sameLine(pusher, at) || at.x() <= oldRight)
                continue;
            const int room = at.x() - pusher.right() - 1;
            if (room < gap)
                next->move(next->x() + gap - room, next->y());
            pusher = formRect(next);
        }
    }
    int right = 0;
    for (QGroupBox* g : frames) {
        const QRect frame = formRect(g);
        int width = std::max(g->width(), captionWidth(g));
        for (QWidget* m : members.value(g))
            width = std::max(width, formRect(m).right() - frame.x() + 1 +
                                        qCeil(kFrameMarginUnits * units.x));
        g->resize(width, g->height());
        right = std::max(right, formRect(g).right());
    }
    for (QWidget* w : controls)
        right = std::max(right, formRect(w).right());
    // A form that a widened line outgrows grows with it.
    if (right + gap > form_->width())
        form_->setFixedWidth(right + gap);
}

} // namespace kestrova
