#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace kestrova {

// A drop-down list as a screen reader sees it: named by its label (the toolkit names a list by
// its current choice on Linux, so every list was heard as its value), the choice as its value,
// and the list opened by the reader's press.
class ComboBoxAccessible : public QAccessibleWidget {
  public:
    explicit ComboBoxAccessible(QComboBox* list);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

  private:
    QComboBox* list() const;
};

// Makes QAccessible build the interface above for every drop-down list; safe to call again.
void installComboBoxAccessibility();

} // namespace kestrova
