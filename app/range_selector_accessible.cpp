#include "app/range_selector_accessible.h"

#include "app/range_selector.h"

namespace kestrova {

namespace {

QAccessibleInterface* rangeSelectorFactory(const QString&, QObject* object) {
    if (auto* selector = qobject_cast<RangeSelector*>(object))
        return new RangeSelectorAccessible(selector);
    return nullptr;
}

} // namespace

RangeSelectorAccessible::RangeSelectorAccessible(RangeSelector* selector)
    : QAccessibleWidget(selector, QAccessible::Slider) {}

RangeSelector* RangeSelectorAccessible::selector() const {
    return static_cast<RangeSelector*>(widget());
}

void* RangeSelectorAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString RangeSelectorAccessible::text(QAccessible::Text t) const {
    switch (t) {
    case QAccessible::Name:
        return selector()->shownThumb() == RangeSelector::From ? QStringLiteral("From board")
                                                               : QStringLiteral("To board");
    case QAccessible::Value:
        return selector()->spokenRange();
    case QAccessible::Description:
        return QStringLiteral("Boards written to the output files: Tab moves between the From "
                              "and To thumbs, the arrow keys move the thumb");
    default:
        return QAccessibleWidget::text(t);
    }
}

QVariant RangeSelectorAccessible::currentValue() const {
    const RangeSelector* s = selector();
    return s->shownThumb() == RangeSelector::From ? s->fromBoard() : s->toBoard();
}

void RangeSelectorAccessible::setCurrentValue(const QVariant& value) {
    bool ok = false;
    const int v = value.toInt(&ok);
    if (ok)
        selector()->setFrontPosition(v);
}

QVariant RangeSelectorAccessible::maximumValue() const {
    return selector()->frontMaximum();
}

QVariant RangeSelectorAccessible::minimumValue() const {
    return selector()->frontMinimum();
}

QVariant RangeSelectorAccessible::minimumStepSize() const {
    return 1;
}

void installRangeSelectorAccessibility() {
    // QAccessible keeps each factory once.
    QAccessible::installFactory(rangeSelectorFactory);
}

} // namespace kestrova
