#pragma once

#include <QAccessibleWidget>

namespace kestrova {

class RangeSelector;

// The range selector as a screen reader sees it: a slider whose value is the thumb taking the
// keys (named "From board" or "To board"), and whose value text gives both ends of the range.
class RangeSelectorAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit RangeSelectorAccessible(RangeSelector* selector);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

  private:
    RangeSelector* selector() const;
};

// Makes QAccessible build the interface above for every range selector; safe to call again.
void installRangeSelectorAccessibility();

} // namespace kestrova
