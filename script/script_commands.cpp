#include "script/script_commands.h"

#include "engine/control_ids.h"
#include "engine/regular_file.h"
#include "script/board_range_commands.h"
#include "script/script_call.h"
#include "script/script_console.h"
#include "script/script_host.h"
#include "script/script_window.h"
#include "writers/output_formats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <climits>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kestrova {

namespace {

void setField(Call& c, int id, const char* name, const char* confirmation) {
    if (c.count != 1) {
        c.fail(std::string("Error: ") + name + " must have one argument\n");
        return;
    }
    const std::string value = c.text(1);
    c.window.setText(id, value);
    c.confirm(confirmation + value + "\n");
}

void setSite(Call& c) {
    setField(c, ids::kSite, "SetSite", "Site set to: ");
}
void setEvent(Call& c) {
    setField(c, ids::kEvent, "SetEvent", "Event set to: ");
}

void setDate(Call& c) {
    long long year = 0, month = 0, day = 0;
    if (c.count == 1) {
        const long long v = c.truncated(1);
        year = v / 10000;
        month = (v % 10000) / 100;
        day = v % 100;
    } else if (c.count == 3) {
        year = c.truncated(1);
        month = c.truncated(2);
        day = c.truncated(3);
    } else {
        c.fail("Error: SetDate must have one or three arguments\n");
        return;
    }
    ScriptDate date = c.window.date();
    if (year > 0 && year < 10000)
        date.year = static_cast<int>(year);
    if (month > 0 && month <= 12)
        date.month = static_cast<int>(month);
    if (day > 0 && day <= 31)
        date.day = static_cast<int>(day);
    // A date the picker refuses leaves it as it was; the line still tells what was written.
    c.window.setDate(date);
    if (c.verbose()) {
        c.host.consoleWrite("Year set to: ");
        c.host.consoleWriteNumber(date.year);
        c.host.consoleWrite(", month set to: ");
        c.host.consoleWriteNumber(date.month);
        c.host.consoleWrite(", day set to: ");
        c.host.consoleWriteNumber(date.day);
        c.host.consoleWrite("\n");
    }
}

void setNumberOfBoards(Call& c) {
    constexpr long long kMaxBoards = 99;
    if (c.count != 1) {
        c.fail("Error: SetNumberOfBoards must have one argument\n");
        return;
    }
    const long long n = c.truncated(1);
    if (n < 1 || n > kMaxBoards) {
        c.fail("Error: Number of boards must be in the range 1 to ");
        c.host.consoleWriteNumber(kMaxBoards);
        c.host.consoleWrite("\n");
        return;
    }
    c.window.setText(ids::kNumberOfBoards, std::to_string(n));
    if (c.verbose()) {
        c.host.consoleWrite("Number of boards set to: ");
        c.host.consoleWriteNumber(n);
        c.host.consoleWrite("\n");
    }
}

bool isEntropyFileName(const std::string& name) {
    std::string tail = name.size() > 5 ? name.substr(name.size() - 5) : name;
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return tail == ".ksve";
}

bool canOpenForReading(const std::string& utf8Name) {
    const std::filesystem::path path(
        std::u8string(reinterpret_cast<const char8_t*>(utf8Name.data()), utf8Name.size()));
    // Folders, pipes and devices are no entropy files; opening a pipe would wait for a writer.
    if (!isRegularFile(path.string()))
        return false;
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

void setEntropySource(Call& c) {
    if (c.count != 1) {
        c.fail("Error: SetEntropySource must have one argument\n");
        return;
    }
    const std::string name = c.text(1);
    if (name == "R" || name == kRadioNoiseKeyword) {
        c.window.setChecked(ids::kRadioNoiseSource, true);
        c.window.command(ids::kRadioNoiseSource, {});
        c.confirm(std::string("Entropy source set to ") + kRadioNoiseDisplayName + "\n");
        return;
    }
    if (name == "A" || name == "ANU") {
        c.window.setChecked(ids::kAnuSource, true);
        c.window.command(ids::kAnuSource, {});
        c.confirm("Entropy source set to ANU\n");
        return;
    }
    // Without AllowEntropyFileLoad the window offers no entropy-file source either.
    if (c.window.allowEntropyFileLoad() && isEntropyFileName(name)) {
        if (!canOpenForReading(name)) {
            // A folder reads as no file at all; a pipe or device is named for what it is.
            const std::filesystem::path path(
                std::u8string(reinterpret_cast<const char8_t*>(name.data()), name.size()));
            std::error_code ec;
            const bool other =
                std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec);
            c.fail("Error: file " + name + (other ? " is not a regular file\n" : " not found\n"));
            return;
        }
        c.window.command(ids::kScriptLoadEntropyFile, name);
        c.confirm("Entropy source set to file " + name + "\n");
        return;
    }
    c.fail("Error: entropy source not recognised\n");
}

// The wait limit of GetEntropy and SetVerbose's value share their reading rules.
enum class Flag { Ok, WrongKind };
Flag readSwitch(Call& c, long long whenTrue, long long& value) {
    const int kind = c.api().type(c.state, 1);
    if (kind == lua::kTypeBoolean) {
        value = c.api().toboolean(c.state, 1) != 0 ? whenTrue : 0;
        return Flag::Ok;
    }
    if (kind == lua::kTypeNumber) {
        value = c.api().tointegerx(c.state, 1, nullptr); // a fraction gives 0
        return Flag::Ok;
    }
    return Flag::WrongKind;
}

std::uint64_t ticks(const ScriptHost& host) {
    if (host.tickMilliseconds)
        return host.tickMilliseconds();
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void pause(const ScriptHost& host, unsigned milliseconds) {
    if (host.sleepMilliseconds)
        host.sleepMilliseconds(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void getEntropy(Call& c) {
    constexpr long long kDefaultWait = 10000;
    long long limit = kDefaultWait;
    if (c.count >= 2) {
        c.fail("Error: GetEntropy must have no arguments or one\n");
        return;
    }
    if (c.count == 1 && readSwitch(c, kDefaultWait, limit) != Flag::Ok) {
        c.fail("Error: GetEntropy argument must be boolean or integer\n");
        return;
    }
    if (!c.window.isEnabled(ids::kGetEntropy)) {
        c.fail("Error: entropy not available\n");
        return;
    }
    if (limit > kMaxEntropyWait)
        c.host.consoleWrite("GetEntropy waits at most " + std::to_string(kMaxEntropyWait) +
                            " ms (ten minutes)\n");
    limit = std::clamp(limit, 0LL, kMaxEntropyWait);
    c.window.command(ids::kGetEntropy, {});
    // The window runs every command to its end, so this only waits for a source that fills
    // the pool after its command has returned.
    const std::uint64_t start = ticks(c.host);
    const auto wait = static_cast<std::uint64_t>(limit);
    // Always one look, so that a wait of 0 means "ready now" and not "ready unless the clock
    // ticked in between".
    bool ready = c.window.isEnabled(ids::kMakeDeals);
    while (!ready && ticks(c.host) - start <= wait) {
        pause(c.host, kEntropyPollMilliseconds); // a wait, not a spin of a whole core
        ready = c.window.isEnabled(ids::kMakeDeals);
    }
    if (ready)
        c.confirm("Entropy got\n");
    else
        c.fail("Error: failed to get Entropy\n");
}

// ClearEntropy, MakeDeals, ClearDeals and WriteFiles: press one button when it is enabled.
void pressButton(Call& c, int id, const char* name, const char* done, const char* notReady,
                 bool notReadyIsFailure, bool notReadyAlways) {
    if (c.count != 0) {
        c.fail(std::string("Error: ") + name + " must have no arguments\n");
        return;
    }
    if (c.window.isEnabled(id)) {
        c.window.command(id, {});
        // The command's messages told what went wrong; the console must not say it went well.
        if (c.window.commandFailed())
            c.fail(std::string("Error: ") + name + " failed\n");
        else
            c.confirm(done);
        return;
    }
    if (notReadyIsFailure)
        c.host.noteCommandFailure();
    if (notReadyAlways)
        c.host.consoleWrite(notReady);
    else
        c.confirm(notReady);
}

void clearEntropy(Call& c) {
    pressButton(c, ids::kClearEntropy, "ClearEntropy", "Entropy cleared\n", "No entropy to clear\n",
                false, false);
}
void makeDeals(Call& c) {
    // Entropy that failed a health test is never dealt silently: a script has nobody to ask.
    if (const std::string failure = c.window.healthFailure();
        c.count == 0 && !failure.empty() && c.window.isEnabled(ids::kMakeDeals)) {
        c.fail(failure + " Not dealt.\n");
        return;
    }
    pressButton(c, ids::kMakeDeals, "MakeDeals", "Deals made\n", "Not ready to make deals\n", true,
                false);
}
void clearDeals(Call& c) {
    pressButton(c, ids::kClearDeals, "ClearDeals", "Deals cleared\n", "No deals to clear\n", false,
                false);
}
void writeFiles(Call& c) {
    pressButton(c, ids::kWriteFiles, "WriteFiles", "Files written\n", "Not ready to write files\n",
                true, true);
}

void saveDeals(Call& c) {
    if (c.count >= 2) {
        c.fail("Error: SaveDeals take one argument or none\n");
        return;
    }
    if (!c.window.isEnabled(ids::kSaveDeals)) {
        c.host.noteCommandFailure();
        c.confirm("No deals to save\n");
        return;
    }
    std::optional<std::string> name;
    if (c.count == 1)
        name = c.text(1);
    c.window.saveDealStore(name);
    c.window.command(ids::kSaveDeals, {});
    if (c.window.commandFailed())
        c.fail("Error: SaveDeals failed\n");
    else
        c.confirm("Deals saved\n");
}

void setVerbose(Call& c) {
    if (c.count >= 2) {
        c.fail("Error: SetVerbose must have no arguments or one\n");
        return;
    }
    long long value = 1;
    if (c.count == 1 && readSwitch(c, 1, value) != Flag::Ok) {
        c.fail("Error: SetVerbose argument must be boolean or integer\n");
        return;
    }
    const bool on = value != 0;
    // Switching off is still reported, while verbose; staying off is silent.
    if (c.host.verbose || on)
        c.host.consoleWrite(on ? "Setting Verbose On\n" : "Setting Verbose Off\n");
    if (c.host.console() != nullptr)
        c.host.console()->setVerboseBox(on);
    c.host.verbose = on;
}

void setWriteFiles(Call& c) {
    const auto& formats = outputFormats();
    std::vector<bool> selected(formats.size());
    for (int i = 1; i <= c.count; ++i) {
        const std::string name = c.text(i);
        bool known = false;
        for (std::size_t f = 0; f < formats.size(); ++f) {
            if (name == formats[f].name || name == formats[f].scriptName) {
                selected[f] = true;
                known = true;
            }
        }
        if (!known)
            c.fail("SetWriteFiles: argument " + name + " not recognized\n");
    }
    const auto setBox = [&](std::size_t f) {
        c.window.setChecked(formats[f].box, selected[f]);
        c.window.command(formats[f].box, {});
    };
    for (std::size_t f = 0; f < formats.size(); ++f)
        setBox(f);
    // A box's command may change another box (PDF holds HTML ticked and gives it back): set once
    // more whatever no longer shows what was asked, so the formats written are those confirmed.
    for (std::size_t f = 0; f < formats.size(); ++f) {
        if (c.window.isChecked(formats[f].box) != selected[f])
            setBox(f);
    }
    std::string list;
    for (std::size_t f = 0; f < formats.size(); ++f) {
        if (selected[f])
            list += (list.empty() ? "" : ", ") + std::string(formats[f].name);
    }
    c.confirm("SetWriteFiles: " + (list.empty() ? std::string("no") : list) +
              " files will be written\n");
}

// Needs no window: it only reads the keyboard.
int checkC(lua_State* state) {
    ScriptHost* host = ScriptHost::instance();
    if (host == nullptr)
        return 0;
    const bool down = host->cKeyDown != nullptr && host->cKeyDown();
    host->api().pushnumber(state, down ? 1.0 : 0.0);
    return 1;
}

constexpr std::array<ScriptCommand, 16> kCommands{{
    {"SetSite", &entry<setSite>},
    {"SetEvent", &entry<setEvent>},
    {"SetDate", &entry<setDate>},
    {"SetNumberOfBoards", &entry<setNumberOfBoards>},
    {"SetEntropySource", &entry<setEntropySource>},
    {"GetEntropy", &entry<getEntropy>},
    {"ClearEntropy", &entry<clearEntropy>},
    {"MakeDeals", &entry<makeDeals>},
    {"ClearDeals", &entry<clearDeals>},
    {"SaveDeals", &entry<saveDeals>},
    {"SetVerbose", &entry<setVerbose>},
    {"CheckC", &checkC},
    {"SetWriteFiles", &entry<setWriteFiles>},
    {"WriteFiles", &entry<writeFiles>},
    {"SetFirstBoard", &entry<setFirstBoard>},
    {"SetBoardRange", &entry<setBoardRange>},
}};

} // namespace

std::span<const ScriptCommand> scriptCommands() {
    return kCommands;
}

} // namespace kestrova
