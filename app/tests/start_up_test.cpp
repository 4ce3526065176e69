#include "main_window_harness.h"
#include "testsupport/file_text.h"
#include "testsupport/process_ids.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

using namespace kestrova;
using kestrova::test::readFile;
using kestrova::test::WindowHarness;

namespace {

using Check = std::function<void(WindowHarness&)>;

// Sets an environment variable for one scope, then puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name), old_(qgetenv(name)) {
        if (value.empty())
            qunsetenv(name);
        else
            qputenv(name, QByteArray::fromStdString(value));
    }
    ~ScopedEnv() {
        if (old_.isNull())
            qunsetenv(name_);
        else
            qputenv(name_, old_);
    }

  private:
    const char* name_;
    QByteArray old_;
};

} // namespace

Q_DECLARE_METATYPE(Check)

// Start-up, the start states that stored settings give, and what the program leaves at exit.
class StartUpTest : public QObject {
    Q_OBJECT

  private slots:
    void startsWithEmptyStore();
    void startsWithStoredSettings_data();
    void startsWithStoredSettings();
    void closingRemovesSnapshotFile();
    void eachRunHasItsOwnPrivateFolder();
    void startRemovesWhatEndedRunsLeftBehind();
    void temporaryFolderTooLongEndsTheProgram();
    void startUpThatMustEndShowsNothingAndFails();
    void resetAndDeleteRegistryEntries();
};

void StartUpTest::startsWithEmptyStore() {
    WindowHarness h;
    h.start();
    auto& c = h.c();
    QVERIFY(c.isChecked(ids::kCameraSource));
    QVERIFY(!c.state().sourceReady);
    QCOMPARE(c.text(ids::kNumberOfBoards), QStringLiteral("32"));
    QCOMPARE(c.text(ids::kRangeLabel), QStringLiteral("From board number 1 to 32"));
    QCOMPARE(c.text(ids::kEntropyLabel), QStringLiteral("None generated"));
    QCOMPARE(c.text(ids::kDealsLabel), QStringLiteral("None dealt"));
    QCOMPARE(c.text(ids::kFirstBoard), QStringLiteral("1"));
    for (int id : {ids::kGetEntropy, ids::kClearEntropy, ids::kMakeDeals, ids::kSaveDeals,
                   ids::kClearDeals, ids::kViewDeals, ids::kWriteFiles, ids::kOpenPbn,
                   ids::kOpenDlm, ids::kOpenDup, ids::kOpenHtml, ids::kOpenPdf, ids::kOpenCsv,
                   ids::kSaveSnap, ids::kSaveWav, ids::kSaveEntropy})
        QVERIFY2(!c.isEnabled(id), qPrintable(QString::number(id)));
    for (int id :
         {ids::kExit, ids::kPick, ids::kEntropyFileSource, ids::kImportUseAll, ids::kSettingsReset,
          ids::kDeleteRegistryEntries, ids::kHtmlFormat, ids::kPdfFormat, ids::kSolveDoubleDummy})
        QVERIFY2(c.isEnabled(id), qPrintable(QString::number(id)));
    QCOMPARE(h.controls().date->date(), QDate::currentDate());
    QVERIFY(h.notifier.messages.empty());
    QCOMPARE(c.writeContext().title, std::string("Kestrova alpha 0.30"));
    // The first start writes every default and creates the Outputs folder.
    QVERIFY(std::filesystem::exists(h.settingsFile()));
    QVERIFY(readFile(h.settingsFile().string()).find("\"NumberOfBoards\": 32") !=
            std::string::npos);
    QVERIFY(std::filesystem::is_directory(h.outputs()));
    QVERIFY(!c.state().snapshotPath.empty());
}

void StartUpTest::startsWithStoredSettings_data() {
    QTest::addColumn<std::string>("json");
    QTest::addColumn<Check>("check");
    QTest::newRow("ANU source") << std::string(R"({"Main":{"EntropySource":1006}})")
                                << Check([](WindowHarness& h) {
                                       QVERIFY(h.c().isChecked(ids::kAnuSource));
                                       // A web service is always ready.
                                       QVERIFY(h.c().state().sourceReady);
                                       QVERIFY(h.c().isEnabled(ids::kGetEntropy));
                                   });
    QTest::newRow("no source") << std::string(R"({"Main":{"EntropySource":0}})")
                               << Check([](WindowHarness& h) {
                                      for (int id = ids::kCameraSource; id <= ids::kSoundFileSource;
                                           ++id)
                                          QVERIFY(!h.c().isChecked(id));
                                      QVERIFY(!h.c().isEnabled(ids::kGetEntropy));
                                  });
    QTest::newRow("150 boards")
        << std::string(R"({"Main":{"NumberOfBoards":150}})") << Check([](WindowHarness& h) {
               QCOMPARE(h.notifier.messages.size(), size_t(1));
               QVERIFY((h.notifier.messages[0] == test::Message{"Too many deals", ""}));
               QCOMPARE(h.c().text(ids::kNumberOfBoards), QStringLiteral("99"));
               QCOMPARE(h.c().text(ids::kRangeLabel), QStringLiteral("From board number 1 to 99"));
               QCOMPARE(h.c().deals().target(), 99);
           });
    for (const char* stored : {"0", "-5"}) {
        // A count below 1 comes up as the nearest allowed one, never as its raw text.
        QTest::addRow("%s boards", stored)
            << std::string(R"({"Main":{"NumberOfBoards":)") + stored + "}}"
            << Check([](WindowHarness& h) {
                   QCOMPARE(h.notifier.messages.size(), size_t(1));
                   QVERIFY((h.notifier.messages[0] == test::Message{"Too many deals", ""}));
                   QCOMPARE(h.c().text(ids::kNumberOfBoards), QStringLiteral("1"));
                   QCOMPARE(h.c().text(ids::kRangeLabel),
                            QStringLiteral("From board number 1 to 1"));
                   QCOMPARE(h.c().deals().target(), 1);
               });
    }
    QTest::newRow("no entropy files")
        << std::string(R"({"Security":{"AllowEntropyFileLoad":0}})") << Check([](WindowHarness& h) {
               QVERIFY(!h.c().isEnabled(ids::kEntropyFileSource));
               QVERIFY(!h.c().isEnabled(ids::kPick));
               QVERIFY(h.c().isEnabled(ids::kImageFileSource));
           });
    QTest::newRow("no source files")
        << std::string(R"({"Security":{"AllowSourceFileLoad":0}})") << Check([](WindowHarness& h) {
               QVERIFY(!h.c().isEnabled(ids::kImageFileSource));
               QVERIFY(!h.c().isEnabled(ids::kSoundFileSource));
               QVERIFY(h.c().isEnabled(ids::kEntropyFileSource));
           });
    QTest::newRow("no imports") << std::string(R"({"Security":{"AllowDealsLoad":0}})")
                                << Check([](WindowHarness& h) {
                                       QVERIFY(!h.controls().importMenu->isEnabled());
                                       QVERIFY(!h.c().isEnabled(ids::kImportUseAll));
                                   });
    QTest::newRow("locked security")
        << std::string(R"({"Security":{"AllowSecuritySettingsChanges":0}})")
        << Check([](WindowHarness& h) { QVERIFY(!h.c().isEnabled(ids::kDeleteRegistryEntries)); });
    QTest::newRow("site and double-dummy")
        << std::string(R"({"Output":{"Site":"Zürich BC","DoDoubleDummy":1}})")
        << Check([](WindowHarness& h) {
               QCOMPARE(h.c().text(ids::kSite), QString::fromUtf8("Zürich BC"));
               QVERIFY(h.c().isChecked(ids::kSolveDoubleDummy));
           });
}

void StartUpTest::startsWithStoredSettings() {
    QFETCH(std::string, json);
    QFETCH(Check, check);
    WindowHarness h;
    h.storeSettings(json);
    h.start();
    check(h);
}

void StartUpTest::closingRemovesSnapshotFile() {
    WindowHarness h;
    h.start();
    const std::string snapshot = h.c().state().snapshotPath;
    QVERIFY(snapshot.size() > 16 &&
            snapshot.compare(snapshot.size() - 16, 16, "KestrovaSnap.bmp") == 0);
    std::ofstream(snapshot) << "BM";
    const std::string settingsBefore = readFile(h.settingsFile().string());
    h.window->show();
    h.c().command(ids::kExit);
    h.window.reset();
    QVERIFY(!std::filesystem::exists(snapshot));
    QCOMPARE(readFile(h.settingsFile().string()), settingsBefore); // nothing saved at exit
}

void StartUpTest::eachRunHasItsOwnPrivateFolder() {
    // Two copies of the program never share the snapshot's folder, and nobody else may enter it.
    WindowHarness a, b;
    a.start();
    b.start();
    const std::filesystem::path folderA =
        std::filesystem::path(a.c().state().snapshotPath).parent_path();
    const std::filesystem::path folderB =
        std::filesystem::path(b.c().state().snapshotPath).parent_path();
    QVERIFY(folderA != folderB);
    QCOMPARE(std::filesystem::status(folderA).permissions() & std::filesystem::perms::all,
             std::filesystem::perms::owner_all);
    std::ofstream(b.c().state().snapshotPath) << "BM";
    a.window.reset();
    QVERIFY(!std::filesystem::exists(folderA));
    QVERIFY(std::filesystem::exists(b.c().state().snapshotPath));
}

void StartUpTest::startRemovesWhatEndedRunsLeftBehind() {
    // Run folders beside the new one and temporary files in the working folder whose owner is
    // gone go; those of a run still going and everything else stay.
    namespace fs = std::filesystem;
    WindowHarness h;
    const fs::path runtime = h.dir.path() / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    fs::create_directories(h.outputs());
    const std::string dead = std::to_string(test::unusedPid());
    const std::string self = std::to_string(::getpid());
    const fs::path endedRun = runtime / ("kestrova-" + dead + "-Run001");
    fs::create_directories(endedRun);
    std::ofstream(endedRun / "KestrovaSnap.bmp") << "BM";
    const fs::path liveRun = runtime / ("kestrova-" + self + "-Run002");
    fs::create_directories(liveRun);
    const fs::path tempBesideRuns = runtime / (".kestrova-" + dead + "-Tmp001");
    const fs::path endedTemp = fs::path(h.outputs()) / (".kestrova-" + dead + "-Tmp002");
    const fs::path liveTemp = fs::path(h.outputs()) / (".kestrova-" + self + "-Tmp003");
    const fs::path output = fs::path(h.outputs()) / "night.pbn";
    for (const fs::path& file : {tempBesideRuns, endedTemp, liveTemp, output})
        std::ofstream(file) << "x";
    {
        const ScopedEnv env("XDG_RUNTIME_DIR", runtime.string());
        h.start();
    }
    QVERIFY(h.window->startedUp());
    QVERIFY(!fs::exists(endedRun));
    QVERIFY(!fs::exists(endedTemp));
    for (const fs::path& kept : {liveRun, tempBesideRuns, liveTemp, output})
        QVERIFY2(fs::exists(kept), kept.c_str());
    // The new run folder bears this process's id.
    const std::string name = fs::path(h.c().state().runFolder).parent_path().filename().string();
    QVERIFY2(name.starts_with("kestrova-" + self + "-") &&
                 name.size() == std::string("kestrova-" + self + "-XXXXXX").size(),
             name.c_str());
    QCOMPARE(fs::path(h.c().state().runFolder).parent_path().parent_path(), runtime);
}

void StartUpTest::temporaryFolderTooLongEndsTheProgram() {
    WindowHarness h;
    // 243 characters of folder plus "/KestrovaSnap.bmp" and the terminator pass 260.
    std::filesystem::path longFolder = h.dir.path();
    while (longFolder.string().size() < 243)
        longFolder /= std::string(std::min<size_t>(40, 243 - longFolder.string().size()), 'x');
    std::filesystem::create_directories(longFolder);
    {
        const ScopedEnv runtime("XDG_RUNTIME_DIR", "");
        const ScopedEnv tmp("TMPDIR", longFolder.string());
        h.start();
    }
    QVERIFY(!h.window->startedUp());
    QVERIFY((h.notifier.messages.back() ==
             test::Message{"Failed to get temporary file path", "Fatal error"}));
    QVERIFY(h.c().state().snapshotPath.empty());
}

void StartUpTest::startUpThatMustEndShowsNothingAndFails() {
    WindowHarness h;
    const ScopedEnv runtime("XDG_RUNTIME_DIR", "");
    const ScopedEnv tmp("TMPDIR", h.dir.file("no such folder"));
    // Returns at once: no event loop runs and no window is shown.
    QCOMPARE(runMainWindow(h.environment()), 1);
    QVERIFY((h.notifier.messages.back() ==
             test::Message{"Failed to get temporary file path", "Fatal error"}));
    QVERIFY(QApplication::topLevelWidgets().isEmpty() ||
            std::none_of(QApplication::topLevelWidgets().begin(),
                         QApplication::topLevelWidgets().end(),
                         [](QWidget* w) { return w->isVisible(); }));
}

void StartUpTest::resetAndDeleteRegistryEntries() {
    WindowHarness h;
    h.storeSettings(R"({"Main":{"NumberOfBoards":12},"Output":{"Site":"Club"}})");
    h.start();
    QCOMPARE(h.c().settings().numberOfBoards, 12);
    const std::string before = readFile(h.settingsFile().string());
    h.c().command(ids::kSettingsReset);
    QCOMPARE(h.c().settings().numberOfBoards, 32);
    QCOMPARE(h.c().applied().site, std::string());
    QCOMPARE(readFile(h.settingsFile().string()), before);            // the store is not written
    QCOMPARE(h.c().text(ids::kNumberOfBoards), QStringLiteral("12")); // nor the window
    h.c().command(ids::kDeleteRegistryEntries);
    QVERIFY(!std::filesystem::exists(h.settingsFile()));

    WindowHarness locked;
    locked.storeSettings(R"({"Security":{"AllowSecuritySettingsChanges":0}})");
    locked.start();
    locked.c().command(ids::kDeleteRegistryEntries);
    QVERIFY(std::filesystem::exists(locked.settingsFile()));
}

QTEST_MAIN(StartUpTest)
#include "start_up_test.moc"
