// Scripts driving the real main window, in the Scripting window and without any window.
#include "main_window_harness.h"

#include "app/commands/scripting_commands.h"
#include "engine/entropy_pool.h"
#include "engine/notifier.h"
#include "script/script_window.h"
#include "script/scripting_window.h"
#include "store/deal_store.h"
#include "testsupport/file_text.h"
#include "writers/write_files.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>

#include <filesystem>
#include <set>

using namespace kestrova;
using namespace kestrova::test;
namespace fs = std::filesystem;

namespace {

const std::string kProgramFolder = std::string(KESTROVA_PROGRAM_DIR) + "/";
const std::string kWeeklyExample = std::string(KESTROVA_EXAMPLES) + "/weekly_club_night.kss";

// The settings file of a run whose output goes to workFolder.
void storeSettings(const fs::path& file, const std::string& workFolder) {
    fs::create_directories(file.parent_path());
    writeFile(file.string(),
              R"({"Software":{"Velmora":{"Kestrova":{"Files":{"WorkingDirectory":")" + workFolder +
                  R"(","LuaDLL":")" + kProgramFolder + R"(dll/liblua53.so"}}}}})");
}

// A main window on the built program folder (its Lua library, stylesheets and PDF step), with the
// harness's notifier, dialogs and readings.
MainWindow& startOnProgramFolder(WindowHarness& h) {
    Environment env = h.environment();
    env.programFolder = kProgramFolder;
    h.window = std::make_unique<MainWindow>(env);
    return *h.window;
}

std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file())
            names.insert(e.path().filename().string());
    return names;
}

// The deal store file holds the set the outputs were written from: writing its boards again
// with the run's settings gives the same PBN, DLM, DUP and CSV files byte for byte.
void checkAgainstStore(const std::string& base, const WriteContext& run, int boards,
                       const fs::path& scratch) {
    RecordingNotifier notifier;
    DealSet stored(notifier);
    importDealStore(base + ".ksv", true, stored, notifier);
    QVERIFY(notifier.messages.empty());
    QCOMPARE(stored.count(), boards);

    fs::create_directories(scratch);
    WriteContext again = run;
    again.dealSet = &stored;
    again.outputBase = (scratch / fs::path(base).filename()).string();
    OutputFormats formats;
    formats.pbn = formats.dlm = formats.dup = formats.csv = true;
    OutputPaths paths;
    writeFiles(again, formats, paths, notifier);
    QVERIFY(notifier.messages.empty());
    for (const std::string& path : {paths.pbn, paths.dlm, paths.dup, paths.csv}) {
        QVERIFY(!path.empty());
        const std::string written = base + fs::path(path).extension().string();
        QVERIFY2(readFile(written) == readFile(path), written.c_str());
        QVERIFY(!readFile(path).empty());
    }
}

QString consoleOf(Controller& c) {
    ScriptingWindow* w = c.scripting().menu().window();
    return w ? w->console()->toPlainText() : QString();
}

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The built program with no display, its settings under configHome, started in folder.
ProgramRun runProgram(const QStringList& arguments, const fs::path& configHome,
                      const fs::path& folder) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(configHome.string()));
    // A private runtime folder, so the toolkit has nothing to warn about on standard error.
    const fs::path runtime = configHome.parent_path() / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QString::fromStdString(folder.string()));
    p.start(QString::fromStdString(kProgramFolder + "kestrova"), arguments);
    ProgramRun run;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = p.exitCode();
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

} // namespace

class ScriptingTest : public QObject {
    Q_OBJECT
  private slots:
    void windowForScriptsChangesControlsAsAUserWould();
    void wholeRunFromEntropyFileToWrittenFiles();
    void namedSaveDealsTheWholeSetFirst();
    void exampleRunsInTheWindowAndWithoutOne();
    void headlessErrorsAndVersion();
    void entropyThatFailedItsHealthTestIsNotDealt();
};

void ScriptingTest::entropyThatFailedItsHealthTestIsNotDealt() {
    for (const bool checks : {true, false}) {
        WindowHarness h;
        const std::string work = h.dir.file("work");
        fs::create_directories(work);
        storeSettings(h.settingsFile(), work);
        Controller& c = startOnProgramFolder(h).controller();
        c.settings().healthChecks = checks ? 1 : 0;
        c.reapplySecurityFlags();
        // One byte over and over: the repetition count test fails.
        const std::string stuck =
            h.entropyFile("stuck.ksve", std::vector<uint8_t>(kBytesPerBoard * 4, 0x41));
        h.controls().actions.value(ids::kScriptEditor)->trigger();
        ScriptingWindow* editor = c.scripting().menu().window();
        QVERIFY(editor);
        editor->editor()->setPlainText(QString::fromStdString(
            "SetNumberOfBoards(4)\nSetEntropySource('" + stuck +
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
    const std::string work = h.dir.file("work");
    fs::create_directories(work);
    storeSettings(h.settingsFile(), work);
    Controller& c = startOnProgramFolder(h).controller();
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
    QCOMPARE(c.outputPaths().pbn, base + ".pbn");

    QCOMPARE(filesIn(work), (std::set<std::string>{"monday.ksv", "monday.pbn", "monday.dlm",
                                                   "monday.dup", "monday.csv"}));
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
        const std::string work = h.dir.file("work");
        fs::create_directories(work);
        storeSettings(h.settingsFile(), work);
        Controller& c = startOnProgramFolder(h).controller();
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

        QCOMPARE(consoleOf(c), QString());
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
            QCOMPARE(h.notifier.messages[0].text, std::string("Failed to create Kestrova file"));
            QCOMPARE(c.deals().savedCount(), 0);
            // Save Deals then asks for a name as it would a user; this one cancels.
            QCOMPARE(h.dialogs.saved.size(), size_t(1));
            // The unsaved set can still be saved.
            QVERIFY(c.isEnabled(ids::kSaveDeals));
            QVERIFY(filesIn(work).empty());
        }
    }
}

void ScriptingTest::exampleRunsInTheWindowAndWithoutOne() {
    // The example loads "club-entropy.ksve" from the folder it runs in.
    const std::vector<uint8_t> bytes = WindowHarness::someBytes(kBytesPerBoard * 24, 11);

    WindowHarness h;
    const fs::path windowWork = h.dir.path() / "window-work";
    const fs::path windowRun = h.dir.path() / "window-run";
    fs::create_directories(windowWork);
    fs::create_directories(windowRun);
    storeSettings(h.settingsFile(), windowWork.string());
    fs::copy_file(h.entropyFile("club-entropy.ksve", bytes), windowRun / "club-entropy.ksve");
    Controller& c = startOnProgramFolder(h).controller();

    const QString folderBefore = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(windowRun.string()));
    h.dialogs.answer(kWeeklyExample);
    c.command(ids::kRunScript); // opens the window, loads the example, runs it
    QDir::setCurrent(folderBefore);

    const QString console = consoleOf(c);
    QVERIFY2(console.endsWith(QStringLiteral("Files written\nClub night ready: 24 boards\n")),
             qPrintable(console));
    QVERIFY2(!console.contains(QStringLiteral("rror")), qPrintable(console));
    QCOMPARE(h.notifier.messages.size(), size_t(0));
    QCOMPARE(h.dialogs.opened.size(), size_t(1));
    QVERIFY(h.dialogs.saved.empty());
    const std::string base = c.writeContext().outputBase;
    QCOMPARE(fs::path(base).parent_path(), windowWork);
    const std::set<std::string> windowFiles = filesIn(windowWork);
    const std::string stem = fs::path(base).filename().string();
    for (const char* ext : {".ksv", ".pbn", ".dlm", ".dup", ".csv", ".html", ".pdf"})
        QVERIFY2(windowFiles.count(stem + ext), (stem + ext).c_str());
    checkAgainstStore(base, c.writeContext(), 24, h.dir.path() / "window-check");

    // The same script and entropy file with no display at all.
    const fs::path config = h.dir.path() / "config";
    const fs::path work = h.dir.path() / "work";
    const fs::path run = h.dir.path() / "run";
    fs::create_directories(work);
    fs::create_directories(run);
    storeSettings(config / "Velmora/Kestrova/settings.json", work.string());
    fs::copy_file(windowRun / "club-entropy.ksve", run / "club-entropy.ksve");
    const ProgramRun headless = runProgram(
        {QStringLiteral("--run-script"), QString::fromStdString(kWeeklyExample)}, config, run);
    QVERIFY2(headless.exitCode == 0, qPrintable(headless.err));
    QCOMPARE(headless.err, QString());
    QCOMPARE(headless.out, console);
    QCOMPARE(filesIn(work), windowFiles);
    checkAgainstStore((work / stem).string(), c.writeContext(), 24, h.dir.path() / "check");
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

QTEST_MAIN(ScriptingTest)
#include "scripting_test.moc"
