#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QKeySequence;
class QWidget;

namespace kestrova {

// While long work runs on the window's thread and lets the event loop in every few
// milliseconds, keeps out every user input except what goes to the widgets let through (and
// their children, and a message opened meanwhile): clicks, keys, wheels, shortcuts and the
// window manager's close. Paints,
// timers and window moves go on. Keys and shortcuts kept out go to onKey, which may act on them
// (a Stop key).
class InputGate : public QObject {
    Q_OBJECT
  public:
    explicit InputGate(std::vector<QWidget*> open, QObject* parent = nullptr);
    ~InputGate() override;
    InputGate(const InputGate&) = delete;
    InputGate& operator=(const InputGate&) = delete;

    std::function<void(const QKeySequence&)> onKey;

    // Marks a window that every gate lets through, the ones already up included: the window of
    // a wait that may come up while a gate is up (a web request or an analysis a script asked
    // for), whose Cancel must be heard.
    static void letThrough(QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool isOpen(const QObject* target) const;

    std::vector<QPointer<QWidget>> open_;
};

} // namespace kestrova
