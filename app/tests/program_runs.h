// Runs of the built program for the script tests: its settings file, a main window on its program
// folder, the files a run leaves, and the program started with no display.
#pragma once

#include "main_window_harness.h"

#include "writers/write_context.h"
#include "writers/write_files.h"

#include <QString>
#include <QStringList>

#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace kestrova::test {

// The build's program folder, ending in "/".
std::string programFolder();

// The settings file of a run whose output goes to workFolder, with the program folder's Lua
// library. moreSections: further sections of the program's settings, `"Name":{...}` joined by
// commas, or empty.
void storeSettings(const std::filesystem::path& file, const std::string& workFolder,
                   const std::string& moreSections = {});

// A main window on the built program folder (its Lua library, stylesheets and PDF step), with the
// harness's notifier, dialogs and readings.
MainWindow& startOnProgramFolder(WindowHarness& h);

// As startOnProgramFolder, with settings that send the output to a new folder "work" in the
// harness's folder; the path of that folder.
std::string startInWorkFolder(WindowHarness& h);

// The names of the files directly in folder.
std::set<std::string> filesIn(const std::filesystem::path& folder);

// PBN, DLM, DUP and CSV: the files a deal store file must give again byte for byte.
OutputFormats boardFileFormats();

// The deal store file holds the set the outputs were written from: writing its boards again
// with the run's settings gives the same files of `formats` byte for byte.
void checkAgainstStore(const std::string& base, const WriteContext& run, int boards,
                       const std::filesystem::path& scratch,
                       const OutputFormats& formats = boardFileFormats());

// The Scripting window's console, empty when the window was never opened.
QString consoleOf(Controller& c);

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The built program with no display, its settings under configHome, started in folder.
// environmentChanges: "NAME=value" sets a variable, "-NAME" removes one. With a file-size limit,
// no file it writes can grow past that many bytes (SIGXFSZ at its default).
ProgramRun runProgram(const QStringList& arguments, const std::filesystem::path& configHome,
                      const std::filesystem::path& folder,
                      const QStringList& environmentChanges = {},
                      const std::string& program = "kestrova",
                      std::optional<rlim_t> fileSizeLimit = std::nullopt);

} // namespace kestrova::test
