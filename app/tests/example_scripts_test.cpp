// The example scripts an organiser starts from, run in the real window's Scripting window and by
// the built program with no display, each through to its written files.
#include "program_runs.h"

#include "app/commands/scripting_commands.h"
#include "testsupport/file_text.h"
#include "testsupport/local_https_server.h"

#include <QDir>

#include <filesystem>
#include <set>

using namespace kestrova;
using namespace kestrova::test;
namespace fs = std::filesystem;

namespace {

std::string example(const std::string& name) {
    return std::string(KESTROVA_EXAMPLES) + "/" + name;
}

// Runs script in the window's Scripting window (Run script, the dialog answering its path) with
// folder as the current folder, as a user who started the program there; gives the console.
QString runInWindow(WindowHarness& h, Controller& c, const std::string& script,
                    const fs::path& folder) {
    const QString folderBefore = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(folder.string()));
    h.dialogs.answer(script);
    c.command(ids::kRunScript); // opens the window, loads the script, runs it
    QDir::setCurrent(folderBefore);
    return consoleOf(c);
}

} // namespace

class ExampleScriptsTest : public QObject {
    Q_OBJECT
  private slots:
    void weeklyClubNightInTheWindowAndWithoutOne();
    void webServiceExamplesInTheWindowAndWithoutOne_data();
    void webServiceExamplesInTheWindowAndWithoutOne();
};

void ExampleScriptsTest::weeklyClubNightInTheWindowAndWithoutOne() {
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

    const QString console = runInWindow(h, c, example("weekly_club_night.kss"), windowRun);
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
    for (const char* ext : {".ksv", ".pbn", ".dlm", ".dup", ".csv", ".html", ".pdf", ".sha256"})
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
        {QStringLiteral("--run-script"), QString::fromStdString(example("weekly_club_night.kss"))},
        config, run);
    QVERIFY2(headless.exitCode == 0, qPrintable(headless.err));
    QCOMPARE(headless.err, QString());
    QCOMPARE(headless.out, console);
    QCOMPARE(filesIn(work), windowFiles);
    checkAgainstStore((work / stem).string(), c.writeContext(), 24, h.dir.path() / "check");
}

void ExampleScriptsTest::webServiceExamplesInTheWindowAndWithoutOne_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("sets");   // deal store files, by base name
    QTest::addColumn<QStringList>("events"); // of each set
    QTest::addColumn<int>("boards");         // in each set
    QTest::addColumn<QStringList>("extras"); // the other files of each set (PDF comes from HTML)
    QTest::addColumn<QString>("consoleEnd");
    QTest::addColumn<QString>("askedFor"); // in every request's address
    QTest::newRow("99 boards from the radio-noise service")
        << QStringLiteral("congress_99_boards.kss")
        << QStringList{QStringLiteral("congress-swiss-teams")}
        << QStringList{QStringLiteral("Swiss Teams")} << 99
        << QStringList{QStringLiteral(".pbn"), QStringLiteral(".dup"), QStringLiteral(".html"),
                       QStringLiteral(".pdf"), QStringLiteral(".sha256")}
        << QStringLiteral("Files written\n") << QStringLiteral("nbytes=");
    QTest::newRow("three sessions from the ANU service")
        << QStringLiteral("three_sessions.kss")
        << QStringList{QStringLiteral("congress-session-1"), QStringLiteral("congress-session-2"),
                       QStringLiteral("congress-session-3")}
        << QStringList{QStringLiteral("Saturday afternoon"), QStringLiteral("Saturday evening"),
                       QStringLiteral("Sunday morning")}
        << 33
        << QStringList{QStringLiteral(".pbn"), QStringLiteral(".html"), QStringLiteral(".pdf"),
                       QStringLiteral(".sha256")}
        << QStringLiteral("Session 3 (Sunday morning) written\n") << QStringLiteral("type=hex16");
}

void ExampleScriptsTest::webServiceExamplesInTheWindowAndWithoutOne() {
    QFETCH(QString, script);
    QFETCH(QStringList, sets);
    QFETCH(QStringList, events);
    QFETCH(int, boards);
    QFETCH(QStringList, extras);
    QFETCH(QString, consoleEnd);
    QFETCH(QString, askedFor);

    WindowHarness h;
    // Both services stand on a local HTTPS server that answers each request with fresh random
    // bytes; the program trusts it only through the certificate file of its settings.
    fs::create_directories(h.dir.path() / "server");
    LocalHttpsServer server(h.dir.path() / "server");
    QVERIFY(server.running());
    server.setAnswer({"", 200, "service"});
    const std::string internet = R"("Internet":{"RandomOrgAddress":")" + server.address() +
                                 R"(","AnuAddress":")" + server.address() +
                                 R"(","CertificateFile":")" + server.caFile() + R"("})";

    const fs::path windowWork = h.dir.path() / "window-work";
    const fs::path windowRun = h.dir.path() / "window-run";
    fs::create_directories(windowWork);
    fs::create_directories(windowRun);
    storeSettings(h.settingsFile(), windowWork.string(), internet);
    Controller& c = startOnProgramFolder(h).controller();
    const QString console = runInWindow(h, c, example(script.toStdString()), windowRun);
    QVERIFY2(console.endsWith(consoleEnd), qPrintable(console));
    QVERIFY2(!console.contains(QStringLiteral("rror")), qPrintable(console));
    QCOMPARE(h.notifier.messages.size(), size_t(0));

    std::set<std::string> expected;
    for (const QString& set : sets) {
        expected.insert(set.toStdString() + ".ksv");
        for (const QString& extra : extras)
            expected.insert((set + extra).toStdString());
    }
    // The scripts name their files without a folder: they land where the program was started.
    QCOMPARE(filesIn(windowRun), expected);
    QVERIFY(filesIn(windowWork).empty());
    OutputFormats board;
    board[OutputFormatId::Pbn] = extras.contains(QStringLiteral(".pbn"));
    board[OutputFormatId::Dup] = extras.contains(QStringLiteral(".dup"));
    // Each set against its deal store file, with the event the script gave it.
    auto checkSets = [&](const fs::path& folder, const fs::path& scratch) {
        for (qsizetype i = 0; i < sets.size(); ++i) {
            WriteContext run = c.writeContext();
            run.event = events[i].toStdString();
            checkAgainstStore((folder / sets[i].toStdString()).string(), run, boards, scratch,
                              board);
        }
    };
    checkSets(windowRun, h.dir.path() / "window-check");
    // Each set comes from bytes of its own.
    if (sets.size() > 1)
        QVERIFY(readFile((windowRun / (sets[0] + QStringLiteral(".pbn")).toStdString()).string()) !=
                readFile((windowRun / (sets[1] + QStringLiteral(".pbn")).toStdString()).string()));
    const auto asked = server.requests();
    QVERIFY(!asked.empty());
    for (const auto& request : asked)
        QVERIFY2(request.path.find(askedFor.toStdString()) != std::string::npos,
                 request.path.c_str());

    // The same script with no display, from the same settings.
    const fs::path config = h.dir.path() / "config";
    const fs::path work = h.dir.path() / "work";
    const fs::path run = h.dir.path() / "run";
    fs::create_directories(work);
    fs::create_directories(run);
    storeSettings(config / "Velmora/Kestrova/settings.json", work.string(), internet);
    const ProgramRun headless = runProgram(
        {QStringLiteral("--run-script"), QString::fromStdString(example(script.toStdString()))},
        config, run);
    QVERIFY2(headless.exitCode == 0, qPrintable(headless.err));
    QCOMPARE(headless.err, QString());
    QVERIFY2(headless.out.endsWith(consoleEnd), qPrintable(headless.out));
    QCOMPARE(filesIn(run), expected);
    checkSets(run, h.dir.path() / "check");
}

QTEST_MAIN(ExampleScriptsTest)
#include "example_scripts_test.moc"
