#pragma once

#include <QAccessibleWidget>

namespace kestrova {

class NumberBox;

// A number box as a screen reader sees it: a spin button whose value, minimum and maximum are
// the box's, holding only its text field. The arrows are left out of the tree: the Up and Down
// keys in the field do what they do, and two unnamed buttons per box only add noise.
class NumberBoxAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit NumberBoxAccessible(NumberBox* box);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

  private:
    NumberBox* box() const;
};

// Makes QAccessible build the interface above for every number box; safe to call again.
void installNumberBoxAccessibility();

} // namespace kestrova
