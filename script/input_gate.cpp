#include "script/input_gate.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcutEvent>
#include <QWidget>
#include <QWindow>

namespace kestrova {

InputGate::InputGate(std::vector<QWidget*> open, QObject* parent) : QObject(parent) {
    for (QWidget* w : open)
        open_.emplace_back(w);
    QApplication::instance()->installEventFilter(this);
}

InputGate::~InputGate() {
    QApplication::instance()->removeEventFilter(this);
}

namespace {
const char* const kLetThrough = "kestrovaLetThrough";
} // namespace

void InputGate::letThrough(QWidget* window) {
    window->setProperty(kLetThrough, true);
}

bool InputGate::isOpen(const QObject* target) const {
    const auto* widget = qobject_cast<const QWidget*>(target);
    const auto* window = qobject_cast<const QWindow*>(target);
    if (widget && widget->window()->property(kLetThrough).toBool())
        return true;
    if (window) {
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window && w->property(kLetThrough).toBool())
                return true;
    }
    // A message opened meanwhile answers as usual.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (widget && (widget == modal || modal->isAncestorOf(widget)))
            return true;
        if (window && modal->windowHandle() == window)
            return true;
    }
    for (const QPointer<QWidget>& w : open_) {
        if (!w)
            continue;
        if (widget && (widget == w || w->isAncestorOf(widget)))
            return true;
        // The window manager's close goes through only to a window let through whole.
        if (window && w->isWindow() && w->windowHandle() == window)
            return true;
    }
    return false;
}

bool InputGate::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (!watched->isWidgetType() || isOpen(watched))
            return false;
        if (event->type() == QEvent::KeyPress && onKey)
            onKey(QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination()));
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        // A window hands its input on to its widgets: the widget decides.
        return watched->isWidgetType() && !isOpen(watched);
    case QEvent::Shortcut:
        // Shortcuts go to actions and shortcut objects, and take their key press with them; a
        // button's mnemonic goes to the button.
        if (watched->isWidgetType() && isOpen(watched))
            return false;
        if (onKey)
            onKey(static_cast<QShortcutEvent*>(event)->key());
        return true;
    case QEvent::Close:
        // The window manager's close comes to the window; a widget's own close() is the
        // program's, and lets it be.
        return event->spontaneous() && !watched->isWidgetType() && !isOpen(watched);
    default:
        return false;
    }
}

} // namespace kestrova
