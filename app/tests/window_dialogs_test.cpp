// The main window's dialogs and extra windows as a user reaches them: View Deals, Settings >
// Edit, CSS Settings and the Help menu, each through the window's own commands.
#include "app/about_boxes.h"
#include "app/commands/viewer_commands.h"
#include "app/hand_record_dialog.h"
#include "app/hand_record_panel.h"
#include "app/hand_viewer.h"
#include "app/settings_dialog.h"
#include "main_window_harness.h"
#include "script/script_host.h"
#include "testsupport/file_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <set>

using namespace kestrova;
using test::WindowHarness;

namespace {

// Types the board count first, then collects entropy from a file of 12 bytes per board, and only
// then deals. The seed shapes both the file name and its bytes: 20 boards with seed 7 read 240
// bytes from source7.ksve, so a second call with another seed deals from other bytes.
void dealFromFile(WindowHarness& h, int boards, int seed) {
    h.typeBoards(QString::number(boards));
    h.pick(h.entropyFile("source" + std::to_string(seed) + ".ksve",
                         WindowHarness::someBytes(12 * boards, seed)));
    h.click(ids::kGetEntropy);
    h.click(ids::kMakeDeals);
}

// Runs `drive` on the modal dialog of type D once it is up, then presses `command`; the dialog
// must have been closed by `drive` when the command returns.
template <typename D> void withModal(WindowHarness& h, int command, std::function<void(D&)> drive) {
    bool driven = false;
    // The timer has to be armed before the command, because the command blocks in the dialog's own
    // event loop; the zero timeout then fires inside that loop, when the dialog is the active
    // modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        // A failed check here returns from the lambda only. `driven` then stays false, and the
        // check after the command reports it as well.
        QVERIFY2(dialog, "no dialog of the expected kind is up");
        driven = true;
        drive(*dialog);
        // A failing check inside `drive` returns early and leaves the dialog open. Rejecting it
        // here ends the modal loop, so the test run goes on instead of hanging.
        if (dialog->isVisible())
            dialog->reject();
    });
    h.c().command(command);
    QVERIFY(driven);
}

// The tests call this before start(), so the style files are in place when the window comes up.
// The CSS Settings test then picks 4x4 by name, which setCurrentText can only do if the list holds
// it.
void makeStyleFiles(WindowHarness& h) {
    const auto css = std::filesystem::path(h.programFolder()) / "css";
    std::filesystem::create_directories(css);
    for (const char* name : {"KestrovaLayout6x4.css", "KestrovaLayout4x4.css", "KestrovaLangEn.css",
                             "KestrovaPrintMono.css"})
        std::ofstream(css / name) << "body {}\n";
}

// The solver's helper beside the program, and the libraries the build folder holds.
void withRealLibraries(WindowHarness& h) {
    // KESTROVA_PROGRAM_DIR is joined as a string literal, so it must be a quoted path ending in a
    // slash. create_symlink throws if the link is already there, so call this once per harness.
    std::filesystem::create_symlink(KESTROVA_PROGRAM_DIR "kestrova-dds",
                                    h.programFolder() + "kestrova-dds");
    // The paths go into the JSON text as they are, without escaping, so they must not hold quotes
    // or backslashes. The tests store them before start().
    h.storeSettings(std::string("{\"Files\":{\"LuaDLL\":\"") + KESTROVA_LUA_LIBRARY +
                    "\",\"DDSDLL\":\"" KESTROVA_PROGRAM_DIR "dll/libdds.so\"," +
                    "\"wkhtmltoxDLL\":\"" + KESTROVA_VERSION_FIXTURE + "\"}}");
}

// Holds copies of the box's texts, because the dialog itself is destroyed as soon as the recorder
// returns.
struct ShownBox {
    AboutBox which;
    QString title;
    QString versionLine;
    QString linkAddress;
};

// Shows each Help box without a modal loop, keeps what it showed and clicks its link.
struct BoxRecorder {
    // In the order the boxes were opened; the tests index it and compare its size after each
    // command.
    std::vector<ShownBox> shown;
    void operator()(AboutBox which, const AboutSources& sources, QWidget* owner) {
        // The dialog is built on the stack and never executed, so the menu command returns at once
        // and no timer is needed to close it.
        AboutDialog box(which, sources, owner);
        // Not every box has a link; link() is null for one without. Emitting linkActivated does
        // what a click on the label would do, without needing the mouse.
        if (box.link())
            emit box.link()->linkActivated(box.linkAddress());
        shown.push_back({which, box.windowTitle(), box.versionLine(), box.linkAddress()});
    }
};

} // namespace

// Every private slot except cleanup() is one test with its own WindowHarness, so settings, deals
// and files don't carry over. The shared script host lives outside the harness and is the
// exception.
class WindowDialogsTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs this after each test. Without it, a host made by one About Lua test would still
    // be there for the next, which might then check the wrong library or find a host it never
    // made.
    void cleanup() { discardSharedScriptHost(); }

    void viewDealsOpensViewerOfTheSet() {
        WindowHarness h;
        h.start();
        h.c().command(ids::kViewDeals); // a script's press with nothing dealt opens nothing
        QVERIFY(h.c().viewer().openViewers().empty());

        dealFromFile(h, 20, 7);
        // The first board is typed after dealing, so this shows that the number is read when the
        // viewer opens. Twenty boards from 17 end at 17 + 19 = 36.
        h.typeFirstBoard(QStringLiteral("17"));
        h.click(ids::kViewDeals);
        const auto open = h.c().viewer().openViewers();
        QCOMPARE(open.size(), size_t(1));
        HandViewer* v = open[0];
        QCOMPARE(v->parentWidget(), h.window.get());
        QCOMPARE(v->windowTitle(), QStringLiteral("Hand Viewer"));
        QVERIFY(v->isVisible());
        QCOMPARE(v->count(), 20);
        QCOMPARE(v->boardButton(0)->text(), QStringLiteral("17"));
        QCOMPARE(v->boardButton(19)->text(), QStringLiteral("36"));
        // The expected picture is drawn here from the deal set itself, so the comparison covers
        // both the board number and the cards at the viewer's size of 450 by 450.
        BoardPictureData board;
        board.boardNumber = 17;
        board.deal = h.c().deals().deal(0);
        QCOMPARE(v->picture(), boardPicture(board, QSize(450, 450)));
        QCOMPARE(h.c().writeContext().firstBoard, 17);
    }

    // A viewer must own its boards. If it looked into the live deal set, clearing that set or
    // dealing again would change or break a viewer that is already open.
    void viewerKeepsItsBoardsAcrossClearAndNewDeals() {
        WindowHarness h;
        h.start();
        dealFromFile(h, 20, 7);
        h.click(ids::kViewDeals);
        QCOMPARE(h.c().viewer().openViewers().size(), size_t(1));
        HandViewer* first = h.c().viewer().openViewers()[0];
        first->lastButton()->click();
        // Taken before the set is cleared, as the reference for board index 19 once the set holds
        // only four new deals.
        const QImage lastBoard = first->picture();

        h.click(ids::kClearDeals);
        QVERIFY(!h.c().isEnabled(ids::kViewDeals));
        dealFromFile(h, 4, 99);
        QCOMPARE(h.c().deals().count(), 4);
        h.click(ids::kViewDeals);

        const auto open = h.c().viewer().openViewers();
        QCOMPARE(open.size(), size_t(2));
        // openViewers() lists the older viewer first, and View Deals adds a viewer rather than
        // reusing the open one.
        QCOMPARE(open[0], first);
        QCOMPARE(open[1]->count(), 4);
        // The old viewer still walks its own 20 boards, none of which the set now holds.
        QCOMPARE(first->count(), 20);
        first->firstButton()->click();
        QVERIFY(first->picture() != lastBoard);
        first->boardButton(19)->click();
        QCOMPARE(first->selected(), 19);
        QCOMPARE(first->picture(), lastBoard);
        open[1]->lastButton()->click();
        QVERIFY(open[1]->picture() != lastBoard);

        // A closed viewer is gone; the other stays.
        first->close();
        // Closing only posts the viewer's deletion. The test never returns to an event loop, so
        // the deferred delete has to be delivered by hand before counting; `first` must not be
        // used after this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(h.c().viewer().openViewers().size(), size_t(1));
    }

    void settingsEditSavesAndReappliesFlags() {
        WindowHarness h;
        makeStyleFiles(h);
        h.start();
        // Chooses a source that the dialog is about to forbid, so the test can see the choice
        // being withdrawn and not just greyed out.
        h.click(ids::kImageFileSource);
        QCOMPARE(h.c().state().source, ids::kImageFileSource);
        h.controls().site->setText(QStringLiteral("Riverside BC"));
        h.controls().solveDoubleDummy->setChecked(true);
        // Given without a closing slash on purpose: the dialog's box and the saved setting are
        // both expected to end in one.
        h.folders.answer = h.dir.path().string() + "/results";

        withModal<SettingsDialog>(h, ids::kSettingsEdit, [&](SettingsDialog& d) {
            d.numberOfBoards()->setText(QStringLiteral("40"));
            d.siteBox()->setText(QStringLiteral("Town hall"));
            d.doubleDummyBox()->setChecked(false);
            d.securityBox(SettingsDialog::SourceFileLoad)->setChecked(false);
            d.securityBox(SettingsDialog::DealsLoad)->setChecked(false);
            // The folder question is answered by h.folders.answer, so no real folder dialog opens.
            d.workingDirectoryChange()->click();
            QCOMPARE(d.workingDirectoryBox()->text(),
                     QString::fromStdString(h.dir.path().string() + "/results/"));
            d.accept();
        });

        const Settings& s = h.c().settings();
        QCOMPARE(s.numberOfBoards, 40);
        QCOMPARE(s.site, std::string("Town hall"));
        QCOMPARE(s.workingDirectory, h.dir.path().string() + "/results/");
        // Read back through a separate store into a fresh Settings, so these values can only come
        // from the file and not from the window's memory.
        Settings stored;
        test::RecordingNotifier quiet;
        QVERIFY(SettingsStore(h.settingsFile(), quiet).loadSettings(stored));
        QCOMPARE(stored.numberOfBoards, 40);
        QCOMPARE(stored.allowSourceFileLoad, 0);
        QCOMPARE(stored.allowDealsLoad, 0);

        // The security flags are in force at once: no image file source, no import.
        QCOMPARE(h.c().state().source, 0);
        QVERIFY(!h.c().isChecked(ids::kImageFileSource));
        for (int id : {ids::kImageFileSource, ids::kSoundFileSource, ids::kImportUseAll,
                       ids::kImportAsNeeded})
            QVERIFY2(!h.c().isEnabled(id), qPrintable(QString::number(id)));
        // Pick hangs on the entropy file flag, which this test leaves on; the next test turns it
        // off and expects Pick to go grey.
        QVERIFY(h.c().isEnabled(ids::kPick));
        QVERIFY(h.c().isEnabled(ids::kDeleteRegistryEntries));
        // The rest waits for the next start: the window keeps what the user typed.
        QCOMPARE(h.c().text(ids::kNumberOfBoards), QStringLiteral("32"));
        QCOMPARE(h.c().text(ids::kSite), QStringLiteral("Riverside BC"));
        QVERIFY(h.controls().solveDoubleDummy->isChecked());
        QCOMPARE(h.c().applied().site, std::string("Riverside BC"));
        QVERIFY(h.c().applied().solveDoubleDummy);
        QVERIFY(h.notifier.messages.empty());
    }

    void settingsCancelChangesNothingButStillReapplies() {
        WindowHarness h;
        makeStyleFiles(h);
        h.start();
        // The whole file is compared as text later, so even a rewrite with the changed flags would
        // show up.
        const std::string before = test::readFile(h.settingsFile().string());
        // Flags that changed without the window hearing of it are put in force on closing.
        h.c().settings().allowDealsLoad = 0;
        h.c().settings().allowEntropyFileLoad = 0;
        // Proves that changing the flags alone does nothing yet, so the greying checked below must
        // come from closing the dialog.
        QVERIFY(h.c().isEnabled(ids::kImportUseAll));
        withModal<SettingsDialog>(h, ids::kSettingsEdit, [](SettingsDialog& d) {
            d.numberOfBoards()->setText(QStringLiteral("12"));
            d.reject();
        });
        QCOMPARE(h.c().settings().numberOfBoards, 32);
        QCOMPARE(test::readFile(h.settingsFile().string()), before);
        for (int id : {ids::kImportUseAll, ids::kEntropyFileSource, ids::kPick})
            QVERIFY2(!h.c().isEnabled(id), qPrintable(QString::number(id)));
    }

    void cssSettingsChangeTheRunOnly() {
        WindowHarness h;
        makeStyleFiles(h);
        h.start();
        const std::string before = test::readFile(h.settingsFile().string());
        QCOMPARE(h.c().applied().handRecord.dealsPerPage, 24);
        withModal<HandRecordDialog>(h, ids::kCssSettings, [](HandRecordDialog& d) {
            d.panel()->dealsPerPage()->setText(QStringLiteral("12"));
            d.panel()->layoutList()->setCurrentText(QStringLiteral("4x4"));
            d.accept();
        });
        // applied() holds the options of this run and settings() the stored ones: the first goes
        // from 24 to 12 while the second stays at 24.
        QCOMPARE(h.c().applied().handRecord.dealsPerPage, 12);
        QCOMPARE(h.c().applied().handRecord.layout, std::string("4x4"));
        QCOMPARE(h.c().settings().dealsPerPage, 24);
        QCOMPARE(test::readFile(h.settingsFile().string()), before);

        // Reset brings the stored options back.
        h.c().command(ids::kSettingsReset);
        QCOMPARE(h.c().applied().handRecord.dealsPerPage, 24);
    }

    void aboutBoxesWithMissingLibraries() {
        WindowHarness h;
        h.storeSettings("{\"Files\":{\"DDSDLL\":\"/nowhere/libdds.so\","
                        "\"LuaDLL\":\"/nowhere/liblua.so\","
                        "\"wkhtmltoxDLL\":\"/nowhere/libwkhtmltox.so\"}}");
        BoxRecorder boxes;
        // Passed by reference so the window fills this very recorder; a copy would leave
        // `boxes.shown` empty here.
        h.showAboutBox = std::ref(boxes);
        h.start();
        const struct {
            int id;
            AboutBox which;
            const char* versionLine;
        } cases[] = {
            {ids::kAboutKestrova, AboutBox::Kestrova, "Kestrova alpha 0.30"},
            {ids::kAboutAnu, AboutBox::Anu, "True random number generator using vacuum noise"},
            {ids::kAboutRadioNoise, AboutBox::RadioNoise,
             "True random number generator using radio noise"},
            {ids::kAboutDds, AboutBox::Dds, "DDS DLL Not Found"},
            {ids::kAboutLua, AboutBox::Lua, "DLL Not Found"},
            {ids::kAboutWkhtmltopdf, AboutBox::Wkhtmltopdf, "DLL Not Found"},
        };
        for (const auto& c : cases) {
            QVERIFY(h.c().isEnabled(c.id));
            h.window->controls().actions.value(c.id)->trigger();
            // The loop variable must stay a reference, since its address gives the index: for the
            // third case &c - cases is 2, so three boxes must have been shown. This catches a
            // command that shows no box or two.
            QCOMPARE(boxes.shown.size(), size_t(&c - cases + 1));
            const ShownBox& box = boxes.shown.back();
            QVERIFY(box.which == c.which);
            QCOMPARE(box.versionLine, QString::fromLatin1(c.versionLine));
        }
        // Every link went to the shell the window was given, never to a real browser.
        std::vector<std::string> links;
        for (const auto& box : boxes.shown)
            if (!box.linkAddress.isEmpty())
                links.push_back(box.linkAddress.toStdString());
        // Six boxes but five links, as one box carries none. The comparison below also checks
        // their order.
        QCOMPARE(links.size(), size_t(5));
        QVERIFY(h.shell.opened == links);
        // About Lua made the host the Scripting window will use.
        QVERIFY(currentSharedScriptHost() != nullptr);
        // A missing library is told in the box's version line alone, without a message to the
        // user.
        QVERIFY(h.notifier.messages.empty());
    }

    void aboutBoxesReadTheConfiguredLibraries() {
        WindowHarness h;
        withRealLibraries(h);
        BoxRecorder boxes;
        h.showAboutBox = std::ref(boxes);
        h.start();
        h.c().command(ids::kAboutLua);
        h.c().command(ids::kAboutWkhtmltopdf);
        h.c().command(ids::kAboutDds);
        QCOMPARE(boxes.shown.size(), size_t(3));
        QCOMPARE(boxes.shown[0].versionLine, QStringLiteral("5.3"));
        // The text holds a two-byte UTF-8 letter, so reading the library's answer as Latin-1 would
        // show two characters in its place and fail.
        QCOMPARE(boxes.shown[1].versionLine,
                 QString::fromUtf8(
                     "0.12.6 fixture \u00E9 abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrst"));
        const QString dds = boxes.shown[2].versionLine;
        // The real solver's version is not fixed here, so only the prefix is checked, and both
        // spellings of the failure text are ruled out.
        QVERIFY2(dds.startsWith(QStringLiteral("DDS ")) &&
                     !dds.contains(QStringLiteral("Not Found")) &&
                     !dds.contains(QStringLiteral("not found")),
                 qPrintable(dds));
        // Lua's number for 5.3 is 5 * 100 + 3 = 503. About Lua has left the shared host loaded
        // from the configured library.
        QCOMPARE(currentSharedScriptHost()->versionNumber(), 503);
    }

    void everyCommandIsLive() {
        WindowHarness h;
        h.start();
        // Commands whose features other parts of the program bring; nothing else may stay grey.
        const std::set<int> elsewhere = {ids::kSnap,
                                         ids::kRecord,
                                         ids::kOpenImage,
                                         ids::kOpenSound,
                                         ids::kRadioNoiseSource,
                                         ids::kAnuSource,
                                         ids::kSaveSnap,
                                         ids::kSaveWav,
                                         ids::kHtmlFormat,
                                         ids::kPdfFormat,
                                         ids::kOpenHtml,
                                         ids::kOpenPdf,
                                         ids::kSolveDoubleDummy,
                                         ids::kScriptEditor,
                                         ids::kLoadScript,
                                         ids::kRunScript};
        // Checks one direction only: a grey command must be in the list, but a listed command may
        // already be available.
        for (int id : h.c().panel().unavailable())
            QVERIFY2(elsewhere.count(id), qPrintable(QString::number(id)));
        // Every button, box and menu command of the window reaches a handler.
        const Controls& controls = h.controls();
        // The widget map also holds fields that aren't buttons; the cast gives null for those and
        // they are passed over.
        for (auto it = controls.widgets.begin(); it != controls.widgets.end(); ++it)
            if (qobject_cast<QAbstractButton*>(it.value()) && !elsewhere.count(it.key()))
                QVERIFY2(h.c().registry().handles(it.key()), qPrintable(QString::number(it.key())));
        for (auto it = controls.actions.begin(); it != controls.actions.end(); ++it)
            if (!elsewhere.count(it.key()))
                QVERIFY2(h.c().registry().handles(it.key()), qPrintable(QString::number(it.key())));
        for (int id :
             {ids::kSettingsEdit, ids::kCssSettings, ids::kAboutKestrova, ids::kAboutAnu,
              ids::kAboutRadioNoise, ids::kAboutDds, ids::kAboutLua, ids::kAboutWkhtmltopdf})
            QVERIFY2(h.c().isEnabled(id), qPrintable(QString::number(id)));
    }

    void screenshots() {
        // Pictures for people to look at; written only when a folder is named.
        const QByteArray folder = qgetenv("KESTROVA_SCREENSHOT_DIR");
        // QSKIP leaves the test at once, so nothing below runs in an ordinary test run.
        if (folder.isEmpty())
            QSKIP("KESTROVA_SCREENSHOT_DIR not set");
        WindowHarness h;
        makeStyleFiles(h);
        // The paths of a program installed under /opt, as the dialog shows them there.
        h.storeSettings("{\"Files\":{\"WorkingDirectory\":\"/home/anna/Kestrova/\","
                        "\"DDSDLL\":\"/opt/kestrova/dll/libdds.so\","
                        "\"LuaDLL\":\"/opt/kestrova/dll/liblua53.so\","
                        "\"wkhtmltoxDLL\":\"/opt/kestrova/dll/libwkhtmltox.so\"},"
                        "\"Output\":{\"Site\":\"Riverside BC\",\"DoDoubleDummy\":1}}");
        h.start();
        h.window->show();
        // The lambda leaves the dialog open, and withModal rejects it afterwards, so nothing is
        // saved.
        withModal<SettingsDialog>(h, ids::kSettingsEdit, [&](SettingsDialog& d) {
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            QVERIFY(d.grab().save(QString::fromUtf8(folder) + QStringLiteral("/settings.png")));
        });

        // A second harness, because the first one's settings name the /opt paths, while this box
        // is to show the version of a library that is really there.
        WindowHarness real;
        withRealLibraries(real);
        real.start();
        const QString path = QString::fromUtf8(folder) + QStringLiteral("/about-dds.png");
        // No recorder is set here, so the command opens the real modal box. As in withModal, the
        // timer must come first, and closing the box is what lets the command return.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            QVERIFY(QTest::qWaitForWindowExposed(box));
            QVERIFY(box->grab().save(path));
            box->close();
        });
        real.c().command(ids::kAboutDds);
        QVERIFY(QFileInfo::exists(path));
    }
};

// Makes the QApplication and runs the slots above. The moc include after it is needed because the
// Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(WindowDialogsTest)
#include "window_dialogs_test.moc"
