#pragma once

#include <optional>
#include <string>

namespace kestrova {

struct ScriptDate {
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;   // 1 to 31
    friend bool operator==(const ScriptDate&, const ScriptDate&) = default;
};

// The boards the window writes: the first board number, the ends of the range selector's track
// (first to first + number of boards - 1) and the range chosen on it.
struct ScriptBoardRange {
    int first = 1;
    int last = 1;
    int from = 1;
    int to = 1;
    friend bool operator==(const ScriptBoardRange&, const ScriptBoardRange&) = default;
};

// What a script may do to the main window: exactly what a user could do there. Controls and
// commands are named by their numbers (engine/control_ids.h); the window's own enabling rules
// and message boxes apply to scripts unchanged.
class ScriptWindow {
  public:
    virtual ~ScriptWindow() = default;

    // Runs command id to its end, as a press of button id would.
    virtual void command(int id, const std::string& argument) = 0;
    // Whether the last command run could not do its work (its messages told why).
    virtual bool commandFailed() const = 0;
    virtual bool isEnabled(int id) const = 0;
    virtual bool isChecked(int id) const = 0;
    virtual std::string text(int id) const = 0;

    // Sets an edit field's text as typing would, so the window hears of the change (the number
    // of boards field takes the new count at once).
    virtual void setText(int id, const std::string& utf8) = 0;
    // Checks or unchecks a check box or a radio button without running its command; checking
    // a source radio button unchecks the other sources.
    virtual void setChecked(int id, bool on) = 0;

    // The date the Date picker shows, and a new one for it; false, and the picker unchanged,
    // when it refuses the date (31 April, say).
    virtual ScriptDate date() const = 0;
    virtual bool setDate(const ScriptDate& date) = 0;

    // What the First board number box and the range selector show. The selector's thumbs move
    // by their commands (the From and To thumbs' numbers, the position as the argument), as
    // their keys move them.
    virtual ScriptBoardRange boardRange() const = 0;

    // Whether the settings let entropy files be loaded (AllowEntropyFileLoad).
    virtual bool allowEntropyFileLoad() const = 0;

    // Saves the deal set without asking: to exactly the given file (UTF-8, no extension
    // added), or with no name to the earlier save's name, else the default name.
    virtual void saveDealStore(const std::optional<std::string>& path) = 0;

    // Why the entropy in the pool may not be dealt: the health test it failed, as a sentence;
    // empty when it may (the check passed or is off).
    virtual std::string healthFailure() const { return {}; }
};

} // namespace kestrova
