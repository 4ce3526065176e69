// Scripts driving the real main window, in the Scripting window and without any window.
#include "program_runs.h"

#include "app/commands/scripting_commands.h"
#include "engine/entropy_pool.h"
#include "engine/notifier.h"
#include "script/script_window.h"
#include "script/scripting_window.h"
#include "testsupport/file_text.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QPlainTextEdit>

#include <cstdlib>
#include <filesystem>
#include <set>

using namespace kestrova;
using namespace kestrova::test;
namespace fs = std::filesystem;

class ScriptingTest : public QObject {
    Q_OBJECT
  private slots:
    void windowForScriptsChangesControlsAsAUserWould();
    void wholeRunFromEntropyFileToWrittenFiles();
    void namedSaveDealsTheWholeSetFirst();
    void headlessErrorsAndVersion();
    void headlessRunPastTheFileSizeLimitFailsAndIsNotKilled();
    void entropyThatFailedItsHealthTestIsNotDealt();
    void noSuccessLineAfterAFailureAndTheFormatsConfirmedAreWritten();
    void firstBoardAndRangeMoveTheWindowsControls();
    void secondSessionFromBoard17IsWrittenWithItsFingerprints();
};

// The window's own rules apply: the range follows the first board, a thumb never passes the
// other, and a value the window would not take leaves everything as it was.
void ScriptingTest::firstBoardAndRangeMoveTheWindowsControls() {
    struct Step {
        const char* script;
        const char* console;
        int first;
        const char* label;
    };
    const Step steps[] = {
        {"SetFirstBoard(17)", "First board set to: 17\n", 17, "From board number 17 to 48"},
        {"SetBoardRange(20, 30)", "Boards 20 to 30 will be written\n", 17,
         "From board number 20 to 30"},
        {"SetBoardRange(40, 44)", "Boards 40 to 44 will be written\n", 17,
         "From board number 40 to 44"},
        {"SetBoardRange(17, 18)", "Boards 17 to 18 will be written\n", 17,
         "From board number 17 to 18"},
        {"SetBoardRange(16, 20)",
         "Error: Boards must be in the range 17 to 48, from not above to\n", 17,
         "From board number 17 to 18"},
        {"SetFirstBoard(1002)", "Error: First board number must be in the range 1 to 1001\n", 17,
         "From board number 17 to 18"},
        // The range started at the first board: it moves along, keeping its length.
        {"SetFirstBoard(1)", "First board set to: 1\n", 1, "From board number 1 to 2"},
    };
    WindowHarness h;
    Controller& c = startOnProgramFolder(h).controller();
    c.command(ids::kScriptEditor);
    ScriptingWindow* editor = c.scripting().menu().window();
    QVERIFY(editor);
    for (const Step& step : steps) {
        qInfo("%s", step.script);
        editor->console()->clear();
        editor->editor()->setPlainText(QStringLiteral("SetVerbose()\n") +
                                       QString::fromUtf8(step.script));
        editor->press(script_ids::kRun);
        QCOMPARE(consoleOf(c),
                 QStringLiteral("Setting Verbose On\n") + QString::fromUtf8(step.console));
        QCOMPARE(h.controls().firstBoard->text(), QString::number(step.first));
        QCOMPARE(c.text(ids::kRangeLabel), QString::fromUtf8(step.label));
    }
}

// The README's second session: sixteen boards from 17, a late start at 21, PBN and its
// fingerprint file; sha256sum accepts the set as written.
void ScriptingTest::secondSessionFromBoard17IsWrittenWithItsFingerprints() {
    WindowHarness h;
    const std::string work = startInWorkFolder(h);
    Controller& c = h.window->controller();
    const std::string entropy =
        h.entropyFile("e.ksve", WindowHarness::someBytes(kBytesPerBoard * 16));
    const std::string base = work + "/session 2";
    c.command(ids::kScriptEditor);
    ScriptingWindow* editor = c.scripting().menu().window();
    QVERIFY(editor);
    editor->editor()->setPlainText(QString::fromStdString(
        "SetNumberOfBoards(16)\nSetFirstBoard(17)\nSetBoardRange(21, 32)\nSetEntropySource('" +
        entropy + "')\nGetEntropy()\nMakeDeals()\nSetWriteFiles('PBN')\nSaveDeals('" + base +
        ".ksv')\nWriteFiles()\n"));
    editor->press(script_ids::kRun);
    QCOMPARE(consoleOf(c), QString());
    QVERIFY(h.notifier.messages.empty());
    QCOMPARE(c.writeContext().firstBoard, 17);
    QCOMPARE(c.writeContext().fromBoard, 21);
    QCOMPARE(c.writeContext().toBoard, 32);
    QCOMPARE(filesIn(work),
             (std::set<std::string>{"session 2.ksv", "session 2.pbn", "session 2.sha256"}));
    const std::string pbn = readFile(base + ".pbn");
    QVERIFY(pbn.find("[Board \"21\"]") != std::string::npos);
    QVERIFY(pbn.find("[Board \"20\"]") == std::string::npos);
    const std::string command = "cd '" + work + "' && sha256sum -c 'session 2.sha256' >/dev/null";
    QCOMPARE(std::system(command.c_str()), 0);
}

// Each case runs after SetVerbose(), four boards and Get Entropy from a file; {work} is the
// working folder. The console must never confirm what did not happen, and the formats a
// SetWriteFiles confirms are the ones written.
void ScriptingTest::noSuccessLineAfterAFailureAndTheFormatsConfirmedAreWritten() {
    struct Case {
        const char* name;
        bool healthFails; // the entropy repeats one byte: the health test refuses it
        std::string script;
        std::string console; // after the common lines
        std::set<std::string> files;
        size_t messages; // boxes shown on the way
    };
    const Case cases[] = {
        {"WriteFiles after entropy the health test refused",
         true,
         "SetWriteFiles('PBN')\nWriteFiles()\n",
         "SetWriteFiles: PBN files will be written\nError: WriteFiles failed\n",
         {},
         0},
        {"SaveDeals into a missing folder",
         false,
         "MakeDeals()\nSaveDeals('{work}/missing/club.ksv')\n",
         "Deals made\nError: SaveDeals failed\n",
         {},
         1},
        {"WriteFiles on an unsaved set whose name dialog is cancelled",
         false,
         "MakeDeals()\nSetWriteFiles('PBN')\nWriteFiles()\n",
         "Deals made\nSetWriteFiles: PBN files will be written\nError: WriteFiles failed\n",
         {},
         0},
        {"PBN and HTML",
         false,
         "MakeDeals()\nSetWriteFiles('PBN', 'HTML')\nSaveDeals('{work}/club.ksv')\nWriteFiles()\n",
         "Deals made\nSetWriteFiles: PBN, HTML files will be written\nDeals saved\nFiles written\n",
         {"club.ksv", "club.pbn", "club.html", "club.sha256"},
         0},
        {"HTML alone",
         false,
         "MakeDeals()\nSetWriteFiles('HTML')\nSaveDeals('{work}/club.ksv')\nWriteFiles()\n",
         "Deals made\nSetWriteFiles: HTML files will be written\nDeals saved\nFiles written\n",
         {"club.ksv", "club.html", "club.sha256"},
         0},
        {"HTML without the PDF ticked before",
         false,
         "MakeDeals()\nSetWriteFiles('PDF')\nSetWriteFiles('HTML')\n"
         "SaveDeals('{work}/club.ksv')\nWriteFiles()\n",
         "Deals made\nSetWriteFiles: PDF files will be written\nSetWriteFiles: HTML files will "
         "be written\nDeals saved\nFiles written\n",
         {"club.ksv", "club.html", "club.sha256"},
         0},
    };
    for (const Case& t : cases) {
        qInfo("%s", t.name);
        WindowHarness h;
        const std::string work = startInWorkFolder(h);
        Controller& c = h.window->controller();
        const std::string entropy =
            t.healthFails ? h.entropyFile("e.ksve", std::vector<uint8_t>(kBytesPerBoard * 4, 0x41))
                          : h.entropyFile("e.ksve", WindowHarness::someBytes(kBytesPerBoard * 4));
        std::string script = t.script;
        for (auto at = script.find("{work}"); at != std::string::npos; at = script.find("{work}"))
            script.replace(at, 6, work);
        c.command(ids::kScriptEditor);
        ScriptingWindow* editor = c.scripting().menu().window();
        QVERIFY(editor);
        editor->editor()->setPlainText(
            QString::fromStdString("SetVerbose()\nSetNumberOfBoards(4)\nSetEntropySource('" +
                                   entropy + "')\nGetEntropy()\n" + script));
        editor->press(script_ids::kRun);
        const std::string common = "Setting Verbose On\nNumber of boards set to: 4\n"
                                   "Entropy source set to file " +
                                   entropy + "\nEntropy got\n";
        QCOMPARE(consoleOf(c), QString::fromStdString(common + t.console));
        QCOMPARE(filesIn(work), t.files);
        QCOMPARE(h.notifier.messages.size(), t.messages);
    }
}

void ScriptingTest::entropyThatFailedItsHealthTestIsNotDealt() {
    for (const bool checks : {true, false}) {
        WindowHarness h;
        const std::string work = startInWorkFolder(h);
        Controller& c = h.window->controller();
        c.settings().healthChecks = checks ? 1 : 0;
        c.reapplySecurityFlags();
        // One byte over and over: the repetition count test fails.
        const std::string stuck =
            h.entropyFile("stuck.ksve", std::vector<uint8_t>(kBytesPerBoard * 4, 0x41));
        h.controls().actions.value(ids::kScriptEditor)->trigger();
        ScriptingWindow* editor = c.scripting().menu().window();
        QVERIFY(editor);
        editor->editor()->setPlainText(
            QString::fromStdString("SetNumberOfBoards(4)\nSetEntropySource('" + stuck +
                                   "')\nGetEntropy()\nMakeDeals()\n"));
        editor->press(script_ids::kRun);
        const QString console = consoleOf(c);
        QCOMPARE(console.contains(QStringLiteral("failed a health test")), checks);
        QCOMPARE(c.deals().count(), checks ? 0 : 4);
        QVERIFY(h.questioner.asked.empty()); // a script is never asked
    }
}

void ScriptingTest::windowForScriptsChangesControlsAsAUserWould() {
    WindowHarness h;
    Controller& c = h.start().controller();
    ScriptWindow& w = c.scriptWindow();

    // The date picker takes real dates only and keeps its date otherwise.
    QVERIFY(w.setDate({2021, 3, 15}));
    QCOMPARE(h.controls().date->date(), QDate(2021, 3, 15));
    QCOMPARE(w.date(), (ScriptDate{2021, 3, 15}));
    for (const ScriptDate& refused :
         {ScriptDate{2021, 4, 31}, ScriptDate{2021, 2, 29}, ScriptDate{1000, 1, 1}}) {
        QVERIFY(!w.setDate(refused));
        QCOMPARE(h.controls().date->date(), QDate(2021, 3, 15));
    }
    QVERIFY(w.setDate({2024, 2, 29}));

    // Typing into the fields: the boards box takes the count at once.
    w.setText(ids::kSite, "Café du Pont");
    QCOMPARE(h.controls().site->text(), QStringLiteral("Caf\u00e9 du Pont"));
    QCOMPARE(w.text(ids::kSite), std::string("Café du Pont"));
    w.setText(ids::kNumberOfBoards, "12");
    QCOMPARE(c.state().boardCount, 12);

    // Checking a box does not run its command: no format counts until the box's command runs.
    w.setChecked(ids::kPbnFormat, true);
    QVERIFY(w.isChecked(ids::kPbnFormat));
    QVERIFY(!c.state().anyFormat);
    w.command(ids::kPbnFormat, {});
    QVERIFY(c.state().anyFormat);

    // The sources are one group; a source can also be left with none checked.
    w.setChecked(ids::kEntropyFileSource, true);
    QVERIFY(w.isChecked(ids::kEntropyFileSource));
    w.setChecked(ids::kCameraSource, true);
    QVERIFY(!w.isChecked(ids::kEntropyFileSource));
    w.setChecked(ids::kCameraSource, false);
    for (int id = ids::kCameraSource; id <= ids::kSoundFileSource; ++id)
        QVERIFY(!w.isChecked(id));

    QVERIFY(w.allowEntropyFileLoad());
    c.settings().allowEntropyFileLoad = 0;
    QVERIFY(!w.allowEntropyFileLoad());
}

void ScriptingTest::wholeRunFromEntropyFileToWrittenFiles() {
    WindowHarness h;
    const std::string work = startInWorkFolder(h);
    Controller& c = h.window->controller();
    const std::string entropy =
        h.entropyFile("club.KSVE", WindowHarness::someBytes(kBytesPerBoard * 20 + 36));

    // The Scripting menu is live and opens the window.
    for (int id : {ids::kScriptEditor, ids::kLoadScript, ids::kRunScript})
        QVERIFY(c.isEnabled(id));
    h.controls().actions.value(ids::kScriptEditor)->trigger();
    ScriptingWindow* editor = c.scripting().menu().window();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    const std::string base = work + "/monday";
    editor->editor()->setPlainText(QString::fromStdString(
        "SetVerbose()\n"
        "SetSite('Riverside BC')\nSetEvent('Monday pairs')\nSetDate(20240309)\n"
        "SetNumberOfBoards(20)\n"
        "SetEntropySource('" +
        entropy +
        "')\n"
        "GetEntropy()\nMakeDeals()\n"
        "SetWriteFiles('csv', 'PBN', 'DLM', 'dup')\n"
        "SaveDeals('" +
        base + ".ksv')\nWriteFiles()\n"));
    editor->press(script_ids::kRun);

    QCOMPARE(consoleOf(c),
             QString::fromStdString("Setting Verbose On\n"
                                    "Site set to: Riverside BC\n"
                                    "Event set to: Monday pairs\n"
                                    "Year set to: 2024, month set to: 3, day set to: 9\n"
                                    "Number of boards set to: 20\n"
                                    "Entropy source set to file " +
                                    entropy +
                                    "\n"
                                    "Entropy got\n"
                                    "Deals made\n"
                                    "SetWriteFiles: PBN, DLM, DUP, CSV files will be written\n"
                                    "Deals saved\n"
                                    "Files written\n"));
    QVERIFY(h.notifier.messages.empty());
    QVERIFY(h.dialogs.saved.empty());

    // The window shows what the script set, as if typed and clicked.
    QCOMPARE(h.controls().site->text(), QStringLiteral("Riverside BC"));
    QCOMPARE(h.controls().date->date(), QDate(2024, 3, 9));
    QCOMPARE(h.controls().boards->text(), QStringLiteral("20"));
    QVERIFY(c.isChecked(ids::kEntropyFileSource));
    for (int id : {ids::kPbnFormat, ids::kDlmFormat, ids::kDupFormat, ids::kCsvFormat})
        QVERIFY(c.isChecked(id));
    QVERIFY(!c.isChecked(ids::kHtmlFormat));
    QCOMPARE(c.deals().count(), 20);
    QCOMPARE(c.deals().savedCount(), 20);
    // Dealt, saved and written: nothing left to make, and each written file can be opened.
    QVERIFY(!c.isEnabled(ids::kMakeDeals));
    for (int id : {ids::kOpenPbn, ids::kOpenDlm, ids::kOpenDup, ids::kOpenCsv})
        QVERIFY(c.isEnabled(id));
    QCOMPARE(c.outputPaths()[OutputFormatId::Pbn], base + ".pbn");

    QCOMPARE(filesIn(work), (std::set<std::string>{"monday.ksv", "monday.pbn", "monday.dlm",
                                                   "monday.dup", "monday.csv", "monday.sha256"}));
    checkAgainstStore(base, c.writeContext(), 20, h.dir.path() / "check");
}

void ScriptingTest::namedSaveDealsTheWholeSetFirst() {
    // Entropy for six boards, four made, then six asked for: SaveDeals deals the two missing boards
    // and saves the whole set once, under exactly the name given.
    struct Case {
        const char* name;
        bool folderExists;
    };
    for (const Case& t : {Case{"club.set", true}, Case{"missing/club.ksv", false}}) {
        WindowHarness h;
        const std::string work = startInWorkFolder(h);
        Controller& c = h.window->controller();
        const std::string entropy =
            h.entropyFile("club.ksve", WindowHarness::someBytes(kBytesPerBoard * 6));

        c.command(ids::kScriptEditor);
        ScriptingWindow* editor = c.scripting().menu().window();
        QVERIFY(editor);
        const std::string path = work + "/" + t.name;
        editor->editor()->setPlainText(QString::fromStdString(
            "SetNumberOfBoards(6)\nSetEntropySource('" + entropy + "')\nGetEntropy()\n" +
            "SetNumberOfBoards(4)\nMakeDeals()\nSetNumberOfBoards(6)\nSaveDeals('" + path +
            "')\n"));
        editor->press(script_ids::kRun);

        // A save that did not happen is never passed over in silence, verbose or not.
        QCOMPARE(consoleOf(c),
                 t.folderExists ? QString() : QStringLiteral("Error: SaveDeals failed\n"));
        QCOMPARE(c.deals().count(), 6);
        if (t.folderExists) {
            // Save Deals found the set saved: nobody was asked for a name.
            QVERIFY(h.dialogs.saved.empty());
            QVERIFY(h.notifier.messages.empty());
            QCOMPARE(c.deals().savedCount(), 6);
            QCOMPARE(filesIn(work), std::set<std::string>{"club.set"});
            QVERIFY(readFile(path).starts_with("6\n"));
            QCOMPARE(c.writeContext().outputBase, work + "/club");
        } else {
            QCOMPARE(h.notifier.messages.size(), size_t(1));
            QCOMPARE(h.notifier.messages[0].text,
                     "Failed to create Kestrova file\n" + path + ": No such file or directory");
            QCOMPARE(c.deals().savedCount(), 0);
            // Save Deals then asks for a name as it would a user; this one cancels.
            QCOMPARE(h.dialogs.saved.size(), size_t(1));
            // The unsaved set can still be saved.
            QVERIFY(c.isEnabled(ids::kSaveDeals));
            QVERIFY(filesIn(work).empty());
        }
    }
}

void ScriptingTest::headlessErrorsAndVersion() {
    TempDir dir;
    const fs::path config = dir.path() / "config";
    storeSettings(config / "Velmora/Kestrova/settings.json", dir.file("work"));
    const std::string broken = dir.file("broken.kss");
    writeFile(broken, "SetVerbose(true)\nSetSite('x'\n");

    const ProgramRun syntax = runProgram(
        {QStringLiteral("--run-script"), QString::fromStdString(broken)}, config, dir.path());
    QCOMPARE(syntax.exitCode, 1);
    // Nothing of the chunk ran: only the compiler's line.
    QVERIFY2(syntax.out.startsWith(QStringLiteral("Lua error: ")), qPrintable(syntax.out));
    QVERIFY(!syntax.out.contains(QStringLiteral("Setting Verbose")));

    const ProgramRun missing =
        runProgram({QStringLiteral("--run-script"), QString::fromStdString(dir.file("none.kss"))},
                   config, dir.path());
    QCOMPARE(missing.exitCode, 2);
    QVERIFY2(missing.err.contains(QStringLiteral("Failed to open Kestrova script file")),
             qPrintable(missing.err));

    const ProgramRun version = runProgram({QStringLiteral("--version")}, config, dir.path());
    QCOMPARE(version.exitCode, 0);
    QVERIFY2(version.out.startsWith(QStringLiteral("Kestrova ")) &&
                 version.out.endsWith(QLatin1Char('\n')) &&
                 version.out.count(QLatin1Char('\n')) == 1,
             qPrintable(version.out));

    const ProgramRun wrong = runProgram({QStringLiteral("--run-script")}, config, dir.path());
    QCOMPARE(wrong.exitCode, 2);
    QVERIFY(wrong.err.contains(QStringLiteral("--run-script needs the name of a script file")));
    QCOMPARE(wrong.out, QString());
}

void ScriptingTest::headlessRunPastTheFileSizeLimitFailsAndIsNotKilled() {
    // Under `ulimit -f 2` the set of 32 boards (about 2100 bytes) cannot be saved: the run says
    // so and ends with status 1, where SIGXFSZ would have killed it; no cut or temporary file is
    // left.
    WindowHarness h;
    const fs::path config = h.dir.path() / "config";
    const std::string work = h.dir.file("work");
    fs::create_directories(work);
    storeSettings(config / "Velmora/Kestrova/settings.json", work);
    const std::string entropy =
        h.entropyFile("night.ksve", WindowHarness::someBytes(kBytesPerBoard * 32));
    const std::string script = h.dir.file("night.kss");
    writeFile(script, "SetNumberOfBoards(32)\nSetEntropySource('" + entropy +
                          "')\nGetEntropy()\nMakeDeals()\nSaveDeals('" + work + "/night.ksv')\n");

    const ProgramRun run =
        runProgram({QStringLiteral("--run-script"), QString::fromStdString(script)}, config,
                   h.dir.path(), {}, "kestrova", 2048);
    QVERIFY2(run.exitCode != -1, "the program did not end by itself");
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Failed to create Kestrova file")),
             qPrintable(run.err));
    QVERIFY(filesIn(work).empty());

    // The same run without the limit saves the set: the limit alone made it fail.
    const ProgramRun unlimited = runProgram(
        {QStringLiteral("--run-script"), QString::fromStdString(script)}, config, h.dir.path());
    QCOMPARE(unlimited.exitCode, 0);
    QCOMPARE(filesIn(work), std::set<std::string>{"night.ksv"});
    QVERIFY(fs::file_size(fs::path(work) / "night.ksv") > 2048);
}

QTEST_MAIN(ScriptingTest)
#include "scripting_test.moc"
