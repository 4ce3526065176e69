#include "script/scripting_window.h"

#include "script/input_gate.h"
#include "script/script_file.h"
#include "script/script_host.h"
#include "testsupport/recording_notifier.h"
#include "testsupport/recording_script_window.h"
#include "testsupport/scripted_file_dialogs.h"
#include "testsupport/scripted_questioner.h"
#include "testsupport/temp_dir.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <memory>

using namespace kestrova;
namespace sid = kestrova::script_ids;

class ScriptingWindowTest : public QObject {
    Q_OBJECT

    test::TempDir dir;
    test::RecordingScriptWindow target;
    test::RecordingNotifier notifier;
    test::ScriptedFileDialogs dialogs;
    std::string libraryPath = KESTROVA_LUA_LIBRARY_PATH;
    std::unique_ptr<ScriptingMenu> menu;

    ScriptingSetup setup() {
        ScriptingSetup s;
        s.target = &target;
        s.notifier = &notifier;
        s.fileDialogs = &dialogs;
        s.luaLibraryPath = [this] { return libraryPath; };
        s.workingDirectory = [this] { return dir.path().string() + "/"; };
        return s;
    }
    ScriptingWindow& open() {
        ScriptingWindow* w = menu->scriptEditor();
        if (w == nullptr)
            qFatal("the Scripting window did not open");
        return *w;
    }
    // Puts text in the editor and selects from one position to another (the caret at `to`).
    static void edit(ScriptingWindow& w, const QString& text, int from, int to) {
        w.editor()->setPlainText(text);
        QTextCursor c = w.editor()->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        w.editor()->setTextCursor(c);
    }
    static QString consoleAfter(ScriptingWindow& w, int button) {
        w.console()->clear();
        w.press(button);
        return w.console()->toPlainText();
    }
    void closeWindow() {
        if (menu->window() != nullptr)
            menu->window()->press(sid::kClose);
        QVERIFY(QTest::qWaitFor([this] { return menu->window() == nullptr; }));
    }
    std::string fileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private slots:
    void init() {
        libraryPath = KESTROVA_LUA_LIBRARY_PATH;
        notifier.messages.clear();
        dialogs = test::ScriptedFileDialogs();
        menu = std::make_unique<ScriptingMenu>(nullptr, setup());
    }
    void cleanup() {
        menu.reset();
        discardSharedScriptHost();
    }

    void windowHasItsControls() {
        ScriptingWindow& w = open();
        QCOMPARE(w.windowTitle(), QStringLiteral("Scripting"));
        // Each button carries a mnemonic of its own (the & before its letter).
        const std::pair<int, const char*> buttons[] = {{sid::kRun, "&Run"},
                                                       {sid::kRunLine, "Run &Line"},
                                                       {sid::kRunSelection, "Run Selectio&n"},
                                                       {sid::kStop, "S&top"},
                                                       {sid::kClear, "&Clear"},
                                                       {sid::kLoad, "L&oad"},
                                                       {sid::kSave, "&Save"},
                                                       {sid::kSaveAs, "Save &As"},
                                                       {sid::kClose, "Clos&e"}};
        QSet<QChar> letters;
        for (const auto& [id, text] : buttons) {
            QVERIFY2(w.button(id) != nullptr, text);
            QCOMPARE(w.button(id)->text(), QString::fromUtf8(text));
            const QString t = QString::fromUtf8(text);
            letters.insert(t.at(t.indexOf(QLatin1Char('&')) + 1).toLower());
        }
        // Every caption shows whole ("Run Selection" overflowed, "Verbose" lost its "V").
        for (auto* b : w.findChildren<QAbstractButton*>())
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        QCOMPARE(letters.size(), qsizetype(std::size(buttons)));
        QVERIFY(!w.button(sid::kSave)->isEnabled());
        QCOMPARE(w.verboseBox()->text(), QStringLiteral("Verbose"));
        QVERIFY(!w.verboseBox()->isChecked());
        for (QPlainTextEdit* box : {w.editor(), w.console()}) {
            QCOMPARE(box->font().pixelSize(), 13);
            QVERIFY(QFontInfo(box->font()).fixedPitch());
        }
    }

    void runLineRunsWholeLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("shown");
        const QString five = QStringLiteral("print(1)\nprint(2)\nprint(3)\nprint(4)\nprint(5)");
        // Line n (1 to 5) starts at 9 * (n - 1) and its line end is at 9 * n - 1.
        QTest::newRow("caret inside line 3") << five << 21 << 21 << QStringLiteral("3");
        QTest::newRow("caret at the start of line 3") << five << 18 << 18 << QStringLiteral("3");
        QTest::newRow("caret at the end of line 3") << five << 26 << 26 << QStringLiteral("3");
        QTest::newRow("caret at the very start") << five << 0 << 0 << QStringLiteral("1");
        QTest::newRow("selection over parts of lines 2 to 4")
            << five << 12 << 30 << QStringLiteral("234");
        QTest::newRow("selection made backwards") << five << 30 << 12 << QStringLiteral("234");
        QTest::newRow("last line, no line end after it") << five << 44 << 44 << QStringLiteral("5");
        QTest::newRow("selection ending at the start of line 4")
            << five << 12 << 27 << QStringLiteral("234");
        QTest::newRow("empty line")
            << QStringLiteral("print(1)\n\nprint(2)") << 9 << 9 << QString();
    }
    void runLineRunsWholeLines() {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, shown);
        ScriptingWindow& w = open();
        edit(w, text, from, to);
        QCOMPARE(consoleAfter(w, sid::kRunLine), shown);
    }

    void runSelectionRunsTheSelectionAlone() {
        ScriptingWindow& w = open();
        edit(w, QStringLiteral("print(1)\nprint(2)"), 4, 4);
        QCOMPARE(consoleAfter(w, sid::kRunSelection), QString());
        edit(w, QStringLiteral("print(1) print(2)"), 9, 17);
        QCOMPARE(consoleAfter(w, sid::kRunSelection), QStringLiteral("2"));
        QCOMPARE(consoleAfter(w, sid::kRun), QStringLiteral("12"));
    }

    void errorsAndPrintShareTheConsoleWhichClearLeaves() {
        ScriptingWindow& w = open();
        edit(w, QStringLiteral("print('a\\n')\nerror('no')"), 0, 0);
        w.press(sid::kRun);
        QCOMPARE(w.console()->toPlainText(),
                 QStringLiteral("a\nLua error: [string \"print('a\\n')...\"]:2: no\n"));
        w.press(sid::kClear);
        QCOMPARE(w.editor()->toPlainText(), QString());
        QVERIFY(!w.console()->toPlainText().isEmpty());
    }

    void verboseBoxAndSetVerboseFollowEachOther() {
        ScriptingWindow& w = open();
        edit(w, QStringLiteral("SetSite('Club')"), 0, 0);
        QCOMPARE(consoleAfter(w, sid::kRun), QString());
        w.verboseBox()->setChecked(true);
        QCOMPARE(consoleAfter(w, sid::kRun), QStringLiteral("Site set to: Club\n"));
        edit(w, QStringLiteral("SetVerbose(false)"), 0, 0);
        QCOMPARE(consoleAfter(w, sid::kRun), QStringLiteral("Setting Verbose Off\n"));
        QVERIFY(!w.verboseBox()->isChecked());
        QCOMPARE(target.events.back(), std::string("text 1037 Club"));
    }

    void loadThenSaveWritesTheSameFile() {
        const std::string path = dir.file("club.kss");
        std::ofstream(path, std::ios::binary) << "print(1)\r\r\nprint(2)\r\n";
        ScriptingWindow& w = open();
        QVERIFY(!w.button(sid::kSave)->isEnabled());
        dialogs.answer(path);
        w.press(sid::kLoad);
        QCOMPARE(w.editor()->toPlainText(), QStringLiteral("print(1)\nprint(2)\n"));
        QVERIFY(w.button(sid::kSave)->isEnabled());
        const FileDialogRequest& asked = dialogs.opened.at(0);
        QCOMPARE(asked.filters.size(), size_t(2));
        QCOMPARE(asked.filters[0].name, std::string("Kestrova Script"));
        QCOMPARE(asked.filters[0].pattern, std::string("*.kss"));
        QCOMPARE(asked.filters[1].name, std::string("Text File"));
        QCOMPARE(asked.filters[1].pattern, std::string("*.txt"));
        QCOMPARE(asked.defaultExtension, std::string("kss"));
        QCOMPARE(asked.initialFolder, dir.path().string() + "/");
        QCOMPARE(asked.initialName, std::string());

        w.editor()->appendPlainText(QStringLiteral("print(3)"));
        w.press(sid::kSave);
        QVERIFY(dialogs.saved.empty());
        QCOMPARE(fileText(path), std::string("print(1)\nprint(2)\n\nprint(3)"));
        QCOMPARE(menu->scriptName(), path);
        QVERIFY(notifier.messages.empty());
    }

    void savedFileLoadsWithTheSameLines() {
        const QString lines = QStringLiteral("SetSite('Caf\u00e9')\n\n  print(1)\n");
        ScriptingWindow& w = open();
        edit(w, lines, 0, 0);
        dialogs.answer(dir.file("new.kss"));
        w.press(sid::kSaveAs);
        QVERIFY(w.button(sid::kSave)->isEnabled());
        w.press(sid::kClear);
        dialogs.answer(dir.file("new.kss"));
        w.press(sid::kLoad);
        QCOMPARE(w.editor()->toPlainText(), lines);
        QCOMPARE(dialogs.opened.at(0).initialName, dir.file("new.kss"));
    }

    void fileFailuresShowTheirBoxes() {
        ScriptingWindow& w = open();
        dialogs.answer(dir.file("missing.kss"));
        w.press(sid::kLoad);
        dialogs.answer(dir.file("no/folder/x.kss"));
        w.press(sid::kSaveAs);
        QCOMPARE(notifier.messages,
                 (std::vector<test::Message>{{"Failed to open Kestrova script file", "File error"},
                                             {"Failed to create Kestrova script file\n" +
                                                  dir.file("no/folder/x.kss") +
                                                  ": No such file or directory",
                                              "File error"}}));
        dialogs.cancel();
        w.press(sid::kLoad); // a cancelled dialog changes nothing
        QCOMPARE(notifier.messages.size(), size_t(2));
    }

    void anUnusableLibraryClosesTheWindowAndIsTriedAgainNextTime() {
        libraryPath = dir.file("liblua53.so");
        QVERIFY(menu->scriptEditor() == nullptr);
        QCOMPARE(notifier.messages,
                 (std::vector<test::Message>{{"Failed to load Lua DLL", "DLL Error"}}));
        QVERIFY(currentSharedScriptHost() == nullptr);
        QVERIFY(menu->window() == nullptr);
        menu->runScript(); // the presses go nowhere
        QVERIFY(dialogs.opened.empty());
        libraryPath = KESTROVA_LUA_LIBRARY_PATH;
        QVERIFY(menu->scriptEditor() != nullptr);
    }

    void reopeningStartsEmptyButKeepsGlobalsAndTheScriptName() {
        ScriptingWindow& w = open();
        const std::string path = dir.file("g.kss");
        writeScriptFile(path, "g = 5");
        dialogs.answer(path);
        w.press(sid::kLoad);
        w.verboseBox()->setChecked(true);
        w.press(sid::kRun);
        closeWindow();

        ScriptingWindow& again = open();
        QCOMPARE(again.editor()->toPlainText(), QString());
        QCOMPARE(again.console()->toPlainText(), QString());
        QVERIFY(!again.verboseBox()->isChecked());
        QVERIFY(!again.button(sid::kSave)->isEnabled());
        edit(again, QStringLiteral("print(g)"), 0, 0);
        QCOMPARE(consoleAfter(again, sid::kRun), QStringLiteral("5"));
        dialogs.cancel();
        again.press(sid::kLoad);
        QCOMPARE(dialogs.opened.back().initialName, path);
    }

    void aRunCannotStartInsideAnother() {
        ScriptingWindow& w = open();
        // A command that shows a message box lets the user reach the window mid-run.
        target.onCommand = [&w](int, const std::string&) { w.press(sid::kRun); };
        edit(w, QStringLiteral("SetEntropySource('R') print('once')"), 0, 0);
        QCOMPARE(consoleAfter(w, sid::kRun), QStringLiteral("once"));
        target.onCommand = nullptr;
    }

    // A chunk that never ends: the window prints and paints as it runs, keeps out every input
    // but Stop (and Esc, Ctrl+Break), and the stop ends the chunk with a Lua error, even one
    // whose own pcall catches that error; the window then runs the next chunk as usual.
    void stopEndsARunningChunk_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("script");
        const QString loop = QStringLiteral("print('begun') while true do end");
        const QString caught = QStringLiteral(
            "print('begun') while true do pcall(function() while true do end end) end");
        QTest::newRow("Stop") << QStringLiteral("Stop") << loop;
        QTest::newRow("Esc") << QStringLiteral("Esc") << loop;
        QTest::newRow("Ctrl+Break") << QStringLiteral("Ctrl+Break") << loop;
        QTest::newRow("Stop, pcall loop") << QStringLiteral("Stop") << caught;
    }
    void stopEndsARunningChunk() {
        QFETCH(QString, how);
        QFETCH(QString, script);
        ScriptingWindow& w = open();
        QVERIFY(!w.button(sid::kStop)->isEnabled());
        edit(w, script, 0, 0);
        QString shownMeanwhile;
        QTimer::singleShot(0, &w, [&] {
            shownMeanwhile = w.console()->toPlainText();
            QVERIFY(w.button(sid::kStop)->isEnabled());
            // Kept out: neither Clear nor typing reaches the editor.
            QTest::mouseClick(w.button(sid::kClear), Qt::LeftButton);
            QTest::keyClick(w.editor(), Qt::Key_A);
            if (how == QStringLiteral("Stop"))
                QTest::mouseClick(w.button(sid::kStop), Qt::LeftButton);
            else if (how == QStringLiteral("Esc"))
                QTest::keyClick(w.editor(), Qt::Key_Escape);
            else
                QTest::keyClick(w.editor(), Qt::Key_Pause, Qt::ControlModifier);
        });
        const QString shown = consoleAfter(w, sid::kRun);
        QCOMPARE(shownMeanwhile, QStringLiteral("begun"));
        QVERIFY2(shown.startsWith(QStringLiteral("begunLua error: ")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("the script was stopped")), qPrintable(shown));
        QCOMPARE(w.editor()->toPlainText(), script);
        QVERIFY(!w.button(sid::kStop)->isEnabled());
        QCOMPARE(menu->window(), &w);
        edit(w, QStringLiteral("print(2)"), 0, 0);
        QCOMPARE(consoleAfter(w, sid::kRun), QStringLiteral("2"));
    }

    // A wait that a command starts mid-run (a web request, an analysis) shows a window whose
    // Cancel must be heard through the running chunk's gate; other windows stay shut.
    void aWaitWindowIsHeardWhileAChunkRuns() {
        ScriptingWindow& w = open();
        int waitClicks = 0;
        int otherClicks = 0;
        target.onCommand = [&](int, const std::string&) {
            QDialog wait;
            InputGate::letThrough(&wait);
            QPushButton cancel(&wait);
            QDialog other;
            QPushButton button(&other);
            QObject::connect(&cancel, &QPushButton::clicked, [&] { ++waitClicks; });
            QObject::connect(&button, &QPushButton::clicked, [&] { ++otherClicks; });
            QTest::mouseClick(&cancel, Qt::LeftButton);
            QTest::mouseClick(&button, Qt::LeftButton);
        };
        edit(w, QStringLiteral("SetEntropySource('R')"), 0, 0);
        w.press(sid::kRun);
        target.onCommand = nullptr;
        QCOMPARE(waitClicks, 1);
        QCOMPARE(otherClicks, 0);
    }

    // The window opens ready for typing; Ctrl+Return runs; Esc over unsaved text asks first.
    void keysOfTheWindow() {
        test::ScriptedQuestioner questioner;
        ScriptingSetup s = setup();
        s.questioner = &questioner;
        menu = std::make_unique<ScriptingMenu>(nullptr, s);
        ScriptingWindow& w = open();
        QCOMPARE(w.focusWidget(), w.editor());
        QTest::keyClicks(w.editor(), QStringLiteral("print(6*7)"));
        QTest::keyClick(w.editor(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(w.console()->toPlainText(), QStringLiteral("42"));
        QCOMPARE(w.editor()->toPlainText(), QStringLiteral("print(6*7)"));

        questioner.answers = {false};
        QTest::keyClick(w.editor(), Qt::Key_Escape);
        QCOMPARE(questioner.asked.size(), size_t(1));
        QVERIFY(w.isVisible());
        questioner.answers = {true};
        QTest::keyClick(w.editor(), Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([this] { return menu->window() == nullptr; }));
        QCOMPARE(questioner.asked.size(), size_t(2));

        // Nothing typed: Esc closes without a question.
        open();
        QTest::keyClick(menu->window(), Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([this] { return menu->window() == nullptr; }));
        QCOMPARE(questioner.asked.size(), size_t(2));
    }

    void escapeClosesTheWindowAndTheHostStays() {
        ScriptingWindow& w = open();
        edit(w, QStringLiteral("kept = 7"), 0, 0);
        w.press(sid::kRun);
        ScriptHost* host = currentSharedScriptHost();
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([this] { return menu->window() == nullptr; }));
        QCOMPARE(currentSharedScriptHost(), host);
        QVERIFY(host->console() == nullptr);
        ScriptingWindow& again = open();
        edit(again, QStringLiteral("print(kept)"), 0, 0);
        QCOMPARE(consoleAfter(again, sid::kRun), QStringLiteral("7"));
    }

    void menuCommandsOpenLoadAndRun() {
        ScriptingWindow* first = menu->scriptEditor();
        QCOMPARE(menu->scriptEditor(), first); // brought to the top, not opened twice
        dialogs.cancel();
        menu->runScript(); // runs the (empty) editor after the cancelled dialog
        QCOMPARE(first->console()->toPlainText(), QString());

        const std::string path = dir.file("run.kss");
        writeScriptFile(path, "print('ran')");
        dialogs.answer(path);
        menu->loadScript();
        QCOMPARE(first->editor()->toPlainText(), QStringLiteral("print('ran')"));
        QCOMPARE(first->console()->toPlainText(), QString());
        dialogs.answer(path);
        menu->runScript();
        QCOMPARE(first->console()->toPlainText(), QStringLiteral("ran"));
    }
};

QTEST_MAIN(ScriptingWindowTest)
#include "scripting_window_test.moc"
