#include "app/commands/control_panel.h"

#include "app/controls.h"
#include "app/number_box.h"
#include "engine/control_ids.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

namespace kestrova {

void ControlPanel::setEnabled(int id, bool on) {
    on = on && isAvailable(id);
    if (QAction* action = c_.actions.value(id)) {
        action->setEnabled(on);
        return;
    }
    QWidget* w = c_.widgets.value(id);
    if (!w)
        return;
    // A button that holds the focus hands it to the next control before it goes grey.
    if (!on && w->hasFocus()) {
        QWidget* next = w->nextInFocusChain();
        while (next != w &&
               !(next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        // With no other control to take it, the window itself holds the focus, so that keys
        // still reach it (Tab then walks on from there).
        if (next == w)
            w->window()->setFocus(Qt::OtherFocusReason);
        else
            next->setFocus(Qt::TabFocusReason);
    }
    w->setEnabled(on);
}

void ControlPanel::setChecked(int id, bool on) {
    if (auto* b = qobject_cast<QAbstractButton*>(c_.widgets.value(id)))
        b->setChecked(on);
}

void ControlPanel::uncheckSource(int id) {
    c_.sources->setExclusive(false);
    setChecked(id, false);
    c_.sources->setExclusive(true);
}

bool ControlPanel::isEnabled(int id) const {
    if ((id == ids::kImportUseAll || id == ids::kImportAsNeeded) && !c_.importMenu->isEnabled())
        return false;
    if (QAction* action = c_.actions.value(id))
        return action->isEnabled();
    QWidget* w = c_.widgets.value(id);
    return w && w->isEnabled();
}

bool ControlPanel::isChecked(int id) const {
    auto* b = qobject_cast<QAbstractButton*>(c_.widgets.value(id));
    return b && b->isChecked();
}

QString ControlPanel::text(int id) const {
    QWidget* w = c_.widgets.value(id);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return e->toPlainText();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* n = qobject_cast<NumberBox*>(w))
        return n->text();
    if (QAction* a = c_.actions.value(id))
        return a->text();
    return {};
}

void ControlPanel::markUnavailable(std::initializer_list<int> ids) {
    for (int id : ids) {
        unavailable_.insert(id);
        setEnabled(id, false);
    }
}

void ControlPanel::makeAvailable(std::initializer_list<int> ids) {
    for (int id : ids)
        unavailable_.remove(id);
}

} // namespace kestrova
