#pragma once

#include <QSet>
#include <QString>

#include <initializer_list>

namespace kestrova {

struct Controls;

// The one way commands touch the main window's controls by number: enabling (with the focus
// hand-off before a control goes grey), checking and reading texts. Commands whose feature is
// not in this build stay grey whatever their rules say.
class ControlPanel {
  public:
    explicit ControlPanel(Controls& controls) : c_(controls) {}

    void setEnabled(int id, bool on);
    void setChecked(int id, bool on);
    // Unchecks one radio of an exclusive group, which would otherwise keep its last button.
    void uncheckSource(int id);

    bool isEnabled(int id) const;
    bool isChecked(int id) const;
    QString text(int id) const;

    void markUnavailable(std::initializer_list<int> ids);
    // A feature has arrived: its commands follow their rules from now on.
    void makeAvailable(std::initializer_list<int> ids);
    bool isAvailable(int id) const { return !unavailable_.contains(id); }
    const QSet<int>& unavailable() const { return unavailable_; }

    Controls& controls() { return c_; }
    const Controls& controls() const { return c_; }

  private:
    Controls& c_;
    QSet<int> unavailable_;
};

} // namespace kestrova
