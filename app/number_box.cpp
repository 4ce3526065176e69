/*
 * Joins a line edit and two arrow buttons into one integer input whose text is the source of the
 * value: value() parses it afresh on each call, and the text may be empty or out of range. Arrows,
 * keys and wheel all end in step(), which writes through setValue() to the edit. The edit's
 * textChanged signal then refreshes position_, tells assistive technology and passes the change
 * on, so typed and stepped changes share one path.
 */
#include "number_box.h"

#include "app/number_box_accessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace kestrova {

NumberBox::NumberBox(int maxChars, QWidget* parent) : QWidget(parent) {
    installNumberBoxAccessibility();
    edit_ = new QLineEdit(this);
    edit_->setMaxLength(maxChars);
    edit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit_));
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(up_);
    arrows->addWidget(down_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit_, 1);
    layout->addLayout(arrows);
    setFocusProxy(edit_);
    // The edit holds the focus, so Up, Down and the page keys must be caught here before it
    // handles them.
    edit_->installEventFilter(this);

    connect(edit_, &QLineEdit::textChanged, this, [this] {
        // position_ is updated before anyone is told, so listeners that read it see the new
        // number.
        if (auto v = value())
            position_ = *v;
        if (QAccessible::isActive()) {
            QAccessibleValueChangeEvent changed(this, value().value_or(position_));
            QAccessible::updateAccessibility(&changed);
        }
        emit textChanged();
    });
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

void NumberBox::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    // The text stays as it is, so a narrower range can make value() read as nothing.
    position_ = std::clamp(position_, minimum_, maximum_);
}

std::optional<int> NumberBox::value() const {
    bool ok = false;
    const int v = edit_->text().toInt(&ok);
    if (!ok || v < minimum_ || v > maximum_)
        return std::nullopt;
    return v;
}

void NumberBox::setValue(int value) {
    // Set here as well, because setText() emits nothing when the text is unchanged, and the
    // textChanged handler skips a value outside the range.
    position_ = std::clamp(value, minimum_, maximum_);
    edit_->setText(QString::number(value));
}

unsigned long NumberBox::typedNumber() const {
    bool ok = false;
    const unsigned long v = edit_->text().toULong(&ok);
    return ok ? v : 0;
}

QString NumberBox::text() const {
    return edit_->text();
}

void NumberBox::setText(const QString& text) {
    edit_->setText(text);
}

bool NumberBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_) {
        if (event->type() == QEvent::KeyPress &&
            stepByKey(static_cast<QKeyEvent*>(event)->key()))
            return true;
        if (event->type() == QEvent::Wheel) {
            wheelEvent(static_cast<QWheelEvent*>(event));
            return event->isAccepted();
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool NumberBox::stepByKey(int key) {
    if (!isEnabled() || edit_->isReadOnly())
        return false;
    switch (key) {
    case Qt::Key_Up:
        step(1);
        return true;
    case Qt::Key_Down:
        step(-1);
        return true;
    case Qt::Key_PageUp:
        step(kPageStep);
        return true;
    case Qt::Key_PageDown:
        step(-kPageStep);
        return true;
    default:
        return false;
    }
}

void NumberBox::wheelEvent(QWheelEvent* event) {
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    // One step a notch (120 eighths of a degree); fine-grained wheels add up to a notch.
    wheelRemainder_ += event->angleDelta().y();
    // Division truncates toward zero, so the remainder keeps its sign: two turns of 80 give one
    // step and leave 40, and -150 gives one step down and leaves -30.
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ -= notches * 120;
    if (notches != 0)
        step(notches);
    event->accept();
}

void NumberBox::step(int delta) {
    // Typing 250 with a range of 0 to 100 leaves position_ at 25, so the next step up shows 26.
    const int base = value().value_or(position_);
    setValue(std::clamp(base + delta, minimum_, maximum_));
}

} // namespace kestrova
