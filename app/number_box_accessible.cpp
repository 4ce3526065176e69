#include "app/number_box_accessible.h"

#include "app/number_box.h"

#include <QLineEdit>

#include <algorithm>

namespace kestrova {

namespace {

QAccessibleInterface* numberBoxFactory(const QString&, QObject* object) {
    if (auto* box = qobject_cast<NumberBox*>(object))
        return new NumberBoxAccessible(box);
    return nullptr;
}

} // namespace

NumberBoxAccessible::NumberBoxAccessible(NumberBox* box)
    : QAccessibleWidget(box, QAccessible::SpinBox) {}

NumberBox* NumberBoxAccessible::box() const {
    return static_cast<NumberBox*>(widget());
}

void* NumberBoxAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString NumberBoxAccessible::text(QAccessible::Text t) const {
    switch (t) {
    case QAccessible::Name: {
        const QString own = box()->accessibleName();
        return own.isEmpty() ? box()->edit()->accessibleName() : own;
    }
    case QAccessible::Value:
        // What the box holds, typed text that is not (yet) a number included.
        return box()->text();
    default:
        return QAccessibleWidget::text(t);
    }
}

int NumberBoxAccessible::childCount() const {
    return 1;
}

QAccessibleInterface* NumberBoxAccessible::child(int index) const {
    return index == 0 ? QAccessible::queryAccessibleInterface(box()->edit()) : nullptr;
}

int NumberBoxAccessible::indexOfChild(const QAccessibleInterface* child) const {
    return child && child->object() == box()->edit() ? 0 : -1;
}

QVariant NumberBoxAccessible::currentValue() const {
    // A box whose text is not a number in range reads as the up-down's last position, as the
    // arrows would step from there.
    return box()->value().value_or(box()->position());
}

void NumberBoxAccessible::setCurrentValue(const QVariant& value) {
    bool ok = false;
    const int v = value.toInt(&ok);
    if (ok)
        box()->setValue(std::clamp(v, box()->minimum(), box()->maximum()));
}

QVariant NumberBoxAccessible::maximumValue() const {
    return box()->maximum();
}

QVariant NumberBoxAccessible::minimumValue() const {
    return box()->minimum();
}

QVariant NumberBoxAccessible::minimumStepSize() const {
    return 1;
}

void installNumberBoxAccessibility() {
    // QAccessible keeps each factory once.
    QAccessible::installFactory(numberBoxFactory);
}

} // namespace kestrova
