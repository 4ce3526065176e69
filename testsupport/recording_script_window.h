#pragma once

#include "script/script_window.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrova::test {

// A main window for scripts that records what is done to it. Tests set which commands are
// enabled, what the date picker shows, and what a command changes (onCommand).
class RecordingScriptWindow : public ScriptWindow {
  public:
    void command(int id, const std::string& argument) override {
        events.push_back("command " + std::to_string(id) +
                         (argument.empty() ? std::string() : " " + argument));
        lastFailed = failing.count(id) != 0;
        if (onCommand)
            onCommand(id, argument);
    }
    bool commandFailed() const override { return lastFailed; }
    bool isEnabled(int id) const override { return enabled.count(id) != 0; }
    bool isChecked(int id) const override {
        auto it = checked.find(id);
        return it != checked.end() && it->second;
    }
    std::string text(int id) const override {
        auto it = texts.find(id);
        return it == texts.end() ? std::string() : it->second;
    }
    void setText(int id, const std::string& utf8) override {
        events.push_back("text " + std::to_string(id) + " " + utf8);
        texts[id] = utf8;
    }
    void setChecked(int id, bool on) override {
        events.push_back("check " + std::to_string(id) + " " + (on ? "1" : "0"));
        checked[id] = on;
    }
    ScriptDate date() const override { return shownDate; }
    bool setDate(const ScriptDate& d) override {
        events.push_back("date " + std::to_string(d.year) + "-" + std::to_string(d.month) + "-" +
                         std::to_string(d.day));
        if (!isRealDate(d))
            return false; // as a date picker refuses 31 April
        shownDate = d;
        return true;
    }
    ScriptBoardRange boardRange() const override { return range; }
    bool allowEntropyFileLoad() const override { return allowEntropyFiles; }
    void saveDealStore(const std::optional<std::string>& path) override {
        events.push_back("save " + path.value_or("<default>"));
    }

    static bool isRealDate(const ScriptDate& d) {
        static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1)
            return false;
        const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
        return d.day <= days[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
    }

    std::vector<std::string> events;
    std::set<int> enabled;
    std::set<int> failing; // commands that report they could not do their work
    bool lastFailed = false;
    std::map<int, bool> checked;
    std::map<int, std::string> texts;
    ScriptDate shownDate{2020, 6, 30};
    bool allowEntropyFiles = true;
    ScriptBoardRange range{1, 32, 1, 32};
    std::function<void(int, const std::string&)> onCommand;
};

} // namespace kestrova::test
