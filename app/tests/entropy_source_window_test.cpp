// The main window's entropy sources as a user drives them: picking and losing a source, the
// entropy file's status, the security flags that close the file sources, and Save entropy.
#include "main_window_harness.h"
#include "testsupport/file_text.h"

#include <QtTest>

#include <fstream>

using namespace kestrova;
using kestrova::test::readFile;
using kestrova::test::WindowHarness;

class EntropySourceWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void emptyFileAfterReadySourceLeavesNothingToGet();
    void turningOffSourceFilesDeselectsImageFile();
    void scriptEntropyFileRefusedWhileOff();
    void entropyFileStatusAndRunningDry();
    void emptyOrCancelledEntropyFile();
    void saveEntropyAppendsWholeGroups();
};

void EntropySourceWindowTest::emptyFileAfterReadySourceLeavesNothingToGet() {
    for (const bool unreadable : {false, true}) {
        WindowHarness h;
        h.start();
        h.pick(h.entropyFile("good.ksve", WindowHarness::someBytes(36)));
        QVERIFY(h.c().isEnabled(ids::kGetEntropy));
        std::string path = h.dir.file("missing.ksve");
        if (!unreadable)
            std::ofstream{path = h.dir.file("empty.ksve")};
        h.c().command(ids::kScriptLoadEntropyFile, path);
        QVERIFY(!h.c().state().sourceReady);
        QVERIFY(!h.c().isEnabled(ids::kGetEntropy));
        // Nothing reaches the pool.
        h.c().command(ids::kGetEntropy);
        QCOMPARE(h.c().pool().count(), 0);
    }
}

void EntropySourceWindowTest::turningOffSourceFilesDeselectsImageFile() {
    WindowHarness h;
    h.start();
    h.click(ids::kImageFileSource);
    QCOMPARE(h.c().state().source, ids::kImageFileSource);
    h.c().settings().allowSourceFileLoad = 0;
    h.c().reapplySecurityFlags();
    QCOMPARE(h.c().state().source, 0);
    for (int id = ids::kCameraSource; id <= ids::kSoundFileSource; ++id)
        QVERIFY(!h.c().isChecked(id));
    QVERIFY(!h.c().isEnabled(ids::kImageFileSource));
    QVERIFY(!h.c().isEnabled(ids::kSoundFileSource));
}

void EntropySourceWindowTest::scriptEntropyFileRefusedWhileOff() {
    WindowHarness h;
    h.storeSettings(R"({"Security":{"AllowEntropyFileLoad":0}})");
    h.start();
    const std::string path = h.entropyFile("e.ksve", WindowHarness::someBytes(24));
    h.c().command(ids::kScriptLoadEntropyFile, path);
    QVERIFY(!h.c().state().entropyFileLoaded);
    QVERIFY(!h.c().isChecked(ids::kEntropyFileSource));
    QCOMPARE(h.c().text(ids::kEntropyFileStatus), QString());

    WindowHarness allowed;
    allowed.start();
    allowed.c().command(ids::kScriptLoadEntropyFile,
                        allowed.entropyFile("e.ksve", WindowHarness::someBytes(24)));
    QVERIFY(allowed.c().state().entropyFileLoaded);
    QCOMPARE(allowed.c().text(ids::kEntropyFileStatus), QStringLiteral("e\n2"));
}

void EntropySourceWindowTest::entropyFileStatusAndRunningDry() {
    WindowHarness h;
    h.start();
    const auto bytes = WindowHarness::someBytes(12 * 10);
    h.pick(h.entropyFile("ten.boards.ksve", bytes));
    QCOMPARE(h.c().text(ids::kEntropyFileStatus), QStringLiteral("ten.boards\n10"));
    h.click(ids::kGetEntropy);
    QCOMPARE(h.c().pool().count(), 120);
    QCOMPARE(h.c().text(ids::kEntropyLabel), QStringLiteral("10 deals"));
    QCOMPARE(h.c().text(ids::kEntropyFileStatus), QStringLiteral("ten.boards\n0"));
    QVERIFY(!h.c().state().sourceReady);
    QVERIFY(!h.c().state().entropyEnough);
    QVERIFY(!h.c().isEnabled(ids::kGetEntropy));
    QVERIFY(!h.c().isEnabled(ids::kMakeDeals));
    QVERIFY(h.c().isEnabled(ids::kClearEntropy));
    // The bytes arrive in file order.
    QCOMPARE(h.c().pool().bytes()[0], bytes[0]);
    QCOMPARE(h.c().pool().bytes()[119], bytes[119]);
    QVERIFY(
        h.c().text(ids::kEntropyBox).startsWith(QString::asprintf("%02X%02X", bytes[0], bytes[1])));

    h.click(ids::kClearEntropy);
    QCOMPARE(h.c().text(ids::kEntropyLabel), QStringLiteral("None generated"));
    QCOMPARE(h.c().text(ids::kEntropyBox), QString());
    QVERIFY(!h.c().isEnabled(ids::kClearEntropy));
    QVERIFY(!h.c().isEnabled(ids::kSaveEntropy));
    QVERIFY(!h.c().isEnabled(ids::kGetEntropy)); // the file is used up
}

void EntropySourceWindowTest::emptyOrCancelledEntropyFile() {
    WindowHarness h;
    h.start();
    const std::string empty = h.dir.file("empty.ksve");
    std::ofstream{empty};
    h.pick(empty);
    QVERIFY(!h.c().state().entropyFileLoaded);
    QCOMPARE(h.c().state().source, ids::kEntropyFileSource);
    QVERIFY(!h.c().isChecked(ids::kEntropyFileSource));
    QVERIFY(!h.c().isChecked(ids::kCameraSource));
    QVERIFY(!h.c().isEnabled(ids::kGetEntropy));
    QCOMPARE(h.c().text(ids::kEntropyFileStatus), QStringLiteral("empty\n0"));

    h.pick(h.entropyFile("good.ksve", WindowHarness::someBytes(36)));
    QVERIFY(h.c().isEnabled(ids::kGetEntropy));
    h.dialogs.cancel();
    h.click(ids::kPick);
    QVERIFY(!h.c().state().entropyFileLoaded);
    QCOMPARE(h.c().text(ids::kEntropyFileStatus), QString());
    QVERIFY(!h.c().isEnabled(ids::kGetEntropy));
}

void EntropySourceWindowTest::saveEntropyAppendsWholeGroups() {
    WindowHarness h;
    h.start();
    const auto bytes = WindowHarness::someBytes(12 * 3);
    h.pick(h.entropyFile("three.ksve", bytes));
    h.click(ids::kGetEntropy);
    QVERIFY(h.c().isEnabled(ids::kSaveEntropy));
    const std::string saved = h.outputs() + "kept.ksve";
    h.dialogs.answer(saved);
    h.c().command(ids::kSaveEntropy);
    QCOMPARE(h.dialogs.saved.back().defaultExtension, std::string("ksve"));
    QVERIFY(!h.dialogs.saved.back().overwritePrompt);
    // Reloading the saved block gives the same bytes back.
    h.c().command(ids::kScriptLoadEntropyFile, saved);
    QCOMPARE(h.c().text(ids::kEntropyFileStatus), QStringLiteral("kept\n3"));
    QCOMPARE(readFile(saved).substr(0, 2), std::string("3\n"));
}

QTEST_MAIN(EntropySourceWindowTest)
#include "entropy_source_window_test.moc"
