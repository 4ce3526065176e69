#include "app/combo_box_accessible.h"

#include <QComboBox>
#include <QLabel>

namespace kestrova {

namespace {

QAccessibleInterface* comboBoxFactory(const QString&, QObject* object) {
    if (auto* list = qobject_cast<QComboBox*>(object); list && !list->isEditable())
        return new ComboBoxAccessible(list);
    return nullptr;
}

} // namespace

ComboBoxAccessible::ComboBoxAccessible(QComboBox* list)
    : QAccessibleWidget(list, QAccessible::ComboBox) {
    addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
}

QComboBox* ComboBoxAccessible::list() const {
    return static_cast<QComboBox*>(widget());
}

QString ComboBoxAccessible::text(QAccessible::Text t) const {
    switch (t) {
    case QAccessible::Name: {
        if (!list()->accessibleName().isEmpty())
            return list()->accessibleName();
        // The label whose buddy the list is, as a form row sets it.
        if (QWidget* parent = list()->parentWidget())
            for (auto* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                if (label->buddy() == list())
                    return label->text().remove(QLatin1Char('&')).trimmed();
        return {};
    }
    case QAccessible::Value:
        return list()->currentText();
    default:
        return QAccessibleWidget::text(t);
    }
}

QStringList ComboBoxAccessible::actionNames() const {
    return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
}

void ComboBoxAccessible::doAction(const QString& actionName) {
    if (actionName == showMenuAction())
        list()->showPopup();
    else
        QAccessibleWidget::doAction(actionName);
}

void installComboBoxAccessibility() {
    // QAccessible keeps each factory once.
    QAccessible::installFactory(comboBoxFactory);
}

} // namespace kestrova
