#pragma once

#include "engine/entropy_pool.h"
#include "writers/hand_record_options.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace kestrova {

class Notifier;

// Every value that survives a restart. Field = store value name; text as UTF-8.
struct Settings {
    // "Main"
    int32_t numberOfBoards = 32;
    int32_t entropySource = static_cast<int32_t>(EntropySourceKind::Camera); // its radio number
    // "Output"
    int32_t doDoubleDummy = 0;
    std::string site;
    std::string layout = "6x4";
    std::string language = "En";
    std::string printMedia = "none";
    int32_t tenInDigits = 0;
    int32_t dealsPerPage = 24;
    std::string paper = "A4"; // "A4" or "Letter"
    // "Files"
    std::string workingDirectory, ddsDll, luaDll, wkhtmltoxDll;
    // "Security"
    int32_t allowFullSourceSave = 1, allowSourceFileLoad = 1, allowEntropyFileLoad = 1,
            allowDealsLoad = 1, allowSecuritySettingsChanges = 1;
    // The health tests on each Get Entropy's bytes; off, every byte passes.
    int32_t healthChecks = 1;
    // "Internet": how the web random services are reached. The API key is a secret: the store
    // file is readable by its owner alone. Empty certificate file: the system's store.
    std::string randomOrgAddress = "https://www.random.org";
    std::string anuAddress = "https://qrng.anu.edu.au";
    std::string anuApiKey, certificateFile;

    friend bool operator==(const Settings&, const Settings&) = default;
};

// The run-time copies applySettings fills.
struct AppliedSettings {
    bool solveDoubleDummy = false;
    std::string site;
    HandRecordOptions handRecord;
};

// The per-user store: a JSON file holding Software > Velmora > Kestrova > Main, Output, Files,
// Security. Its location is given, so tests never touch a real user's settings.
class SettingsStore {
  public:
    SettingsStore(std::filesystem::path file, Notifier& notifier);

    // $XDG_CONFIG_HOME (or ~/.config) + Velmora/Kestrova/settings.json.
    static std::filesystem::path defaultLocation();

    const std::filesystem::path& file() const { return file_; }

    // Reads every value; a missing one is written back with its current value. False (after
    // "Failed to access registry") when the store can't be read, s then unchanged, or when the
    // missing values can't be written back, the values read then in force all the same.
    bool loadSettings(Settings& s);
    // Writes every value. An unreadable store file is kept aside first, never overwritten.
    bool saveSettings(const Settings& s);
    // Removes the store file; nothing is reported.
    void deleteSettingsStore();

  private:
    void reportFailure();

    std::filesystem::path file_;
    Notifier& notifier_;
};

// Puts back the defaults of a fresh Settings{} except what outlives a reset (TenInDigits, the
// lock on security changes, and the security flags while that lock is on), fills the paths
// below programFolder and creates programFolder + "Outputs/".
void resetSettings(Settings& s, const std::string& programFolder);
void applySettings(const Settings& s, AppliedSettings& applied);
// Deletes the store, then puts the defaults back in memory and in force.
void deleteSettingsStore(SettingsStore& store, Settings& s, const std::string& programFolder,
                         AppliedSettings& applied);

// The folder of the program file with a trailing "/"; a last folder named exactly "Debug" or
// "Release" is dropped, so a build folder finds the same css/ and dll/ as an installed program.
std::string programFolderOf(const std::string& executablePath);
std::string programFolder(); // from /proc/self/exe

} // namespace kestrova
