#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <initializer_list>
#include <optional>
#include <string>

class QDate;
class QImage;
class QSize;

namespace kestrova {

struct Controls;
class BoardRange;

// The one way commands touch the main window's controls by number: enabling (with the focus
// hand-off before a control goes grey), checking and reading texts. Commands whose feature is
// not in this build stay grey whatever their rules say. Only updateControls() enables; what it
// set is kept here and is what isEnabled() answers, never read back from a widget.
class ControlPanel {
  public:
    explicit ControlPanel(Controls& controls) : c_(controls) {}

    void setEnabled(int id, bool on);
    // The "&Import" menu as a whole, for both of its commands.
    void setImportMenuEnabled(bool on);
    void setChecked(int id, bool on);
    // Unchecks one radio of an exclusive group, which would otherwise keep its last button.
    void uncheckSource(int id);
    // Checks the radio of an entropy source; nothing for a number that is no source.
    void checkSource(int id);

    // As last set; a control no rule decides is enabled while its feature is in this build.
    bool isEnabled(int id) const;
    bool isChecked(int id) const;
    QString text(int id) const;

    void markUnavailable(std::initializer_list<int> ids);
    // A feature has arrived: its commands follow their rules from now on.
    void makeAvailable(std::initializer_list<int> ids);
    bool isAvailable(int id) const { return !unavailable_.contains(id); }
    const QSet<int>& unavailable() const { return unavailable_; }

    // The boards and first-board boxes: their number, or nothing while they hold no valid one.
    std::optional<int> boards() const;
    void setBoards(int n);
    void setBoardsRange(int lowest, int highest);
    std::optional<int> firstBoard() const;
    void setFirstBoard(int f);
    void setFirstBoardRange(int lowest, int highest);
    // What the first-board box holds read as an unsigned number, valid or not.
    unsigned long typedFirstBoard() const;

    // The range selector's board range, and the changes it follows.
    const BoardRange& boardRange() const;
    // The whole range of a fresh run of `boards` boards.
    void initialiseBoardRange(int boards);
    void boardCountChanged(int n);
    void firstBoardChanged(int f);
    // Moves the From (ids::kRangeFrom) or To thumb as its keys would.
    void moveRangeThumb(int thumb, int position);

    // The texts and choices the writers are given.
    std::string site() const;
    std::string event() const;
    void setSite(const std::string& site);
    void clearEvent();
    QDate date() const;
    // False, with the picker unchanged, for a date it cannot show.
    bool setDate(const QDate& date);
    // Types into a box (a number box, a line edit), so that its change handling runs.
    void typeText(int id, const QString& text);
    bool solveDoubleDummy() const;

    // A source's picture frame, and what it shows.
    QSize frameSize(int frame) const;
    void showInFrame(int frame, const QImage& image);
    void setEntropyTip(const std::string& tip);
    void showEntropyFileStatus(const std::string& status);
    void clearEntropyFileStatus();
    // A label's text, by number (the entropy and deals labels).
    void setLabel(int id, const std::string& text);

  private:
    Controls& c_;
    QSet<int> unavailable_;
    QHash<int, bool> enabled_;
};

} // namespace kestrova
