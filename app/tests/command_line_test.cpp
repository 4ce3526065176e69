// The command line as a user or the desktop gives it: options, arguments, no display, exit
// statuses, and the files the desktop hands over opened through the window's commands.
#include "main_window_harness.h"
#include "program_runs.h"

#include "app/commands/scripting_commands.h"
#include "app/open_files.h"
#include "kestrova_version.h"
#include "script/script_host.h"
#include "script/scripting_window.h"

#include <QPlainTextEdit>

using namespace kestrova;
using kestrova::test::WindowHarness;

class CommandLineTest : public QObject {
    Q_OBJECT
  private slots:
    void optionsArgumentsAndExitStatuses();
    void bothProgramsNameTheVersionOfTheAboutBox();
    void filesOpenThroughTheirCommands();
    void aFileNoCommandTakesAnswersNoLaterDialog();
};

namespace {

QStringList strings(std::initializer_list<std::string> list) {
    QStringList out;
    for (const std::string& s : list)
        out << QString::fromStdString(s);
    return out;
}

} // namespace

void CommandLineTest::optionsArgumentsAndExitStatuses() {
    test::TempDir dir;
    const auto config = dir.path() / "config";
    test::storeSettings(config / "Velmora" / "Kestrova" / "settings.json", dir.path().string());
    const std::string kss = dir.file("hello.kss");
    test::writeFile(kss, "print('hello')");
    const std::string missing = dir.file("none.kss");
    // With a display (the offscreen platform) or without one, a command line the program does
    // not understand ends the same way, before any window.
    const QStringList display = strings({"QT_QPA_PLATFORM=offscreen"});
    const std::string hint = "\nTry 'kestrova --help' for more.";
    const struct Case {
        QStringList args;
        QStringList environment;
        int exitCode;
        std::string err; // what standard error must hold; empty: it stays empty
    } cases[] = {
        {strings({"--bogus"}), {}, 2, "kestrova: unrecognized option '--bogus'" + hint},
        {strings({"--bogus"}), display, 2, "kestrova: unrecognized option '--bogus'" + hint},
        {strings({"--run-scrpt", kss}),
         {},
         2,
         "kestrova: unrecognized option '--run-scrpt'" + hint},
        {strings({"-x"}), display, 2, "kestrova: unrecognized option '-x'" + hint},
        {strings({"--run-script", kss, "extra"}),
         {},
         2,
         "kestrova: unexpected argument 'extra'" + hint},
        {strings({"notes.txt"}), display, 2, "kestrova: unexpected argument 'notes.txt'" + hint},
        {strings({"--verbose"}), {}, 2, "kestrova: --verbose goes with --run-script" + hint},
        // The window with nothing to show it on: a word on what to do, not the toolkit's abort.
        {{}, {}, 1, "--run-script FILE"},
        {strings({"club.ksv"}), {}, 1, "no display"},
        {strings({"--run-script", missing}),
         {},
         2,
         "File error: Failed to open Kestrova script file '" + missing +
             "': No such file or directory"},
        // A run that goes well says nothing on standard error, not even the toolkit's warning
        // about a missing runtime folder.
        {strings({"--run-script", kss}), strings({"-XDG_RUNTIME_DIR"}), 0, {}},
        {strings({"--help"}), {}, 0, {}},
    };
    for (const Case& c : cases) {
        const auto run = test::runProgram(c.args, config, dir.path(), c.environment);
        const QString label = c.args.join(QLatin1Char(' ')) + QLatin1Char('|') +
                              c.environment.join(QLatin1Char(' ')) + QStringLiteral(": ") + run.err;
        QVERIFY2(run.exitCode == c.exitCode, qPrintable(label));
        if (c.err.empty())
            QVERIFY2(run.err.isEmpty(), qPrintable(label));
        else
            QVERIFY2(run.err.contains(QString::fromStdString(c.err)), qPrintable(label));
    }

    // A settings file that cannot be read is a message like any other: exit status 1, though the
    // script itself ran well.
    test::writeFile((config / "Velmora" / "Kestrova" / "settings.json").string(), "{ not json");
    const auto unreadable = test::runProgram(strings({"--run-script", kss}), config, dir.path());
    QVERIFY2(unreadable.err.contains(QStringLiteral("Failed to access registry")),
             qPrintable(unreadable.err));
    QCOMPARE(unreadable.out, QStringLiteral("hello"));
    QCOMPARE(unreadable.exitCode, 1);
}

void CommandLineTest::bothProgramsNameTheVersionOfTheAboutBox() {
    test::TempDir dir;
    const QString about = QString::fromLatin1(kProgramTitle) + QLatin1Char('\n');
    for (const char* program : {"kestrova", "kestrova-verify"}) {
        const auto run = test::runProgram({QStringLiteral("--version")}, dir.path() / "config",
                                          dir.path(), {}, program);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, about);
        QVERIFY(run.err.isEmpty());
    }
}

void CommandLineTest::filesOpenThroughTheirCommands() {
    WindowHarness h;
    h.start();
    const std::string pbn = h.dir.file("two.PBN");
    test::writeFile(pbn, "[Board \"1\"]\n[Dealer \"N\"]\n"
                         "[Deal \"N:AKQJ.T98.765.432 T98.AKQJ.432.765 765.432.AKQJ.T98 "
                         "432.765.T98.AKQJ\"]\n\n"
                         "[Board \"2\"]\n[Dealer \"E\"]\n"
                         "[Deal \"E:AKT.KJ943.J6.JT7 7.AQ85.A98532.93 QJ9854.T76.74.K6 "
                         "632.2.KQT.AQ8542\"]\n");
    const std::string ksve = h.entropyFile("night.ksve", WindowHarness::someBytes(48));
    const std::string kss = h.dir.file("club.kss");
    test::writeFile(kss, "SetNumberOfBoards(4)\n");

    // A PBN file is read as PBN whatever the case of its name: the dialog's PBN type.
    QVERIFY(h.window->openFiles({pbn, ksve}).empty());
    QCOMPARE(h.c().deals().count(), 2);
    QVERIFY(h.c().state().entropyFileLoaded);
    QCOMPARE(h.c().state().source, ids::kEntropyFileSource);
    QVERIFY(h.c().isChecked(ids::kEntropyFileSource));
    QVERIFY(h.notifier.messages.empty());
    // Nothing was asked of the user.
    QVERIFY(h.dialogs.opened.empty());

    h.c().settings().luaDll = test::programFolder() + "dll/liblua53.so";
    QVERIFY(h.window->openFiles({kss}).empty());
    ScriptingWindow* scripting = h.c().scripting().menu().window();
    QVERIFY(scripting);
    QCOMPARE(scripting->editor()->toPlainText(), QStringLiteral("SetNumberOfBoards(4)\n"));
    QVERIFY(h.dialogs.opened.empty());
}

void CommandLineTest::aFileNoCommandTakesAnswersNoLaterDialog() {
    WindowHarness h;
    h.storeSettings(R"({"Security":{"AllowDealsLoad":0,"AllowEntropyFileLoad":0}})");
    h.start();
    // Import and Pick are turned off; the Scripting window cannot start without its library
    // (the host an earlier case loaded is let go first).
    discardSharedScriptHost();
    h.c().settings().luaDll = h.dir.file("no-lua.so");
    const std::string ksv = h.dir.file("set.ksv");
    const std::string ksve = h.entropyFile("night.ksve", WindowHarness::someBytes(48));
    const std::string kss = h.dir.file("club.kss");
    test::writeFile(kss, "print(1)\n");
    const std::vector<std::string> notOpened = h.window->openFiles({ksv, ksve, kss});
    QVERIFY2(notOpened == (std::vector<std::string>{ksv, ksve, kss}),
             qPrintable(QString::number(notOpened.size())));
    QCOMPARE(h.notifier.messages.size(), size_t(1)); // "Failed to load Lua DLL"
    QCOMPARE(h.c().deals().count(), 0);
    QVERIFY(!h.c().state().entropyFileLoaded);
    // The next dialog is the user's to answer, not the left-over file's.
    h.c().command(ids::kVerifyDealFile);
    QCOMPARE(h.dialogs.opened.size(), size_t(1));
}

QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
