#include "main_window_harness.h"
#include "testsupport/file_text.h"

#include "app/qt_seams.h"
#include "engine/health_check.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>

using namespace kestrova;
using kestrova::test::WindowHarness;

namespace {

// 32 boards of one repeated byte: the repetition count test fails at the fourth byte.
const std::vector<uint8_t> kStuckBytes(12 * 32, 0x41);
const std::string kStuckFailure =
    "The entropy from .ksve file failed a health test (repetition count test: the byte 41 "
    "came 4 times in a row (cut-off 4)).";

QString tooltip(WindowHarness& h) {
    return h.controls().entropyBox->toolTip();
}

// Picks an entropy file of `bytes` and gets entropy from it.
void getEntropyFrom(WindowHarness& h, const std::string& name, const std::vector<uint8_t>& bytes) {
    h.pick(h.entropyFile(name, bytes));
    h.click(ids::kGetEntropy);
}

QStringList reportLines(const QString& report) {
    return report.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A set of 32 boards written by the window in all four board formats; returns the store file.
std::string writeWholeSet(WindowHarness& h) {
    getEntropyFrom(h, "good.ksve", WindowHarness::someBytes(12 * 32));
    h.click(ids::kMakeDeals);
    for (int id : {ids::kPbnFormat, ids::kCsvFormat, ids::kDlmFormat, ids::kDupFormat})
        h.click(id);
    const std::string store = h.outputs() + "club.ksv";
    h.dialogs.answer(store);
    h.click(ids::kWriteFiles);
    return store;
}

} // namespace

class HealthAndVerifyTest : public QObject {
    Q_OBJECT
  private slots:
    void failedCheckAsksBeforeMakeDeals_data();
    void failedCheckAsksBeforeMakeDeals();
    void savingAndWritingAskWhenTheyDeal_data();
    void savingAndWritingAskWhenTheyDeal();
    void scriptIsRefusedWithoutAQuestion();
    void checkOffDealsAsBefore();
    void tooltipTellsTheLastCheck();
    void failureStaysWhileItsBytesAreInThePool();
    void realQuestionDefaultsToNo();
    void verifyMenuItemSitsBeforeExit();
    void verifyChecksTheWrittenSetAndItsBoardFiles();
    void verifyFindsAChangedBoardFile();
    void cancelledVerifyShowsNothing();
    void controlCharactersInSiteAndEventBecomeSpaces();
    void verifyTakesTheFirstBoardFromTheBoardFiles();
};

void HealthAndVerifyTest::failedCheckAsksBeforeMakeDeals_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("dealt");
    QTest::newRow("No deals nothing") << false << 0;
    QTest::newRow("Yes deals") << true << 32;
}

void HealthAndVerifyTest::failedCheckAsksBeforeMakeDeals() {
    QFETCH(bool, yes);
    QFETCH(int, dealt);
    WindowHarness h;
    h.start();
    auto& c = h.c();
    getEntropyFrom(h, "stuck.ksve", kStuckBytes);
    QCOMPARE(c.session().healthFailure(), kStuckFailure);
    QVERIFY(c.isEnabled(ids::kMakeDeals));
    const QString entropyBefore = c.text(ids::kEntropyBox);
    const QString dealsLabelBefore = c.text(ids::kDealsLabel);
    const bool saveBefore = c.isEnabled(ids::kSaveDeals);

    h.questioner.answer(yes);
    h.click(ids::kMakeDeals);
    QCOMPARE(h.questioner.asked, std::vector<std::string>{kStuckFailure + " Deal anyway?"});
    QCOMPARE(h.questioner.captions, std::vector<std::string>{"Entropy health test"});
    QCOMPARE(c.deals().count(), dealt);
    if (!yes) {
        // As if Make Deals had not been pressed.
        QCOMPARE(c.pool().count(), 12 * 32);
        QCOMPARE(c.text(ids::kEntropyBox), entropyBefore);
        QCOMPARE(c.text(ids::kDealsLabel), dealsLabelBefore);
        QVERIFY(c.isEnabled(ids::kMakeDeals));
        QCOMPARE(c.isEnabled(ids::kSaveDeals), saveBefore);
        QVERIFY(!c.isEnabled(ids::kClearDeals));
        // Asking again asks again.
        h.click(ids::kMakeDeals);
        QCOMPARE(h.questioner.asked.size(), size_t(2));
    } else {
        QVERIFY(c.session().healthFailure().empty());
        QVERIFY(!c.isEnabled(ids::kMakeDeals));
    }
}

void HealthAndVerifyTest::savingAndWritingAskWhenTheyDeal_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Save Deals, No") << ids::kSaveDeals << false;
    QTest::newRow("Save Deals, Yes") << ids::kSaveDeals << true;
    QTest::newRow("Write files, No") << ids::kWriteFiles << false;
    QTest::newRow("Write files, Yes") << ids::kWriteFiles << true;
}

void HealthAndVerifyTest::savingAndWritingAskWhenTheyDeal() {
    QFETCH(int, command);
    QFETCH(bool, yes);
    WindowHarness h;
    h.start();
    auto& c = h.c();
    h.click(ids::kPbnFormat);
    getEntropyFrom(h, "stuck.ksve", kStuckBytes);
    // Fewer boards than the pool covers: Save Deals and Write files now deal before saving.
    h.typeBoards(QStringLiteral("31"));
    QVERIFY(c.isEnabled(command));
    h.questioner.answer(yes);
    h.dialogs.answer(h.outputs() + "stuck.ksv");
    h.click(command);
    QCOMPARE(h.questioner.asked.size(), size_t(1));
    // No: nothing dealt, no file asked for, none written.
    QCOMPARE(c.deals().count(), yes ? 31 : 0);
    QCOMPARE(h.dialogs.saved.size(), size_t(yes ? 1 : 0));
    QCOMPARE(std::filesystem::exists(h.outputs() + "stuck.ksv"), yes);
    if (!yes) {
        QCOMPARE(c.pool().count(), 12 * 32);
        for (int id : {ids::kMakeDeals, ids::kSaveDeals, ids::kWriteFiles})
            QVERIFY(c.isEnabled(id));
    }
    QCOMPARE(std::filesystem::exists(h.outputs() + "stuck.pbn"),
             yes && command == ids::kWriteFiles);

    // A complete set is saved or written again without dealing, so without asking.
    if (yes) {
        h.dialogs.answer(h.outputs() + "again.ksv");
        c.command(command);
        QCOMPARE(h.questioner.asked.size(), size_t(1));
    }
}

void HealthAndVerifyTest::scriptIsRefusedWithoutAQuestion() {
    WindowHarness h;
    h.start();
    auto& c = h.c();
    getEntropyFrom(h, "stuck.ksve", kStuckBytes);
    c.command(ids::kMakeDeals, ids::kFromScript);
    QVERIFY(h.questioner.asked.empty());
    QCOMPARE(c.deals().count(), 0);
    QCOMPARE(c.session().healthFailure(), kStuckFailure);
    QCOMPARE(c.pool().count(), 12 * 32);
    for (int id : {ids::kSaveDeals, ids::kWriteFiles}) {
        c.command(id, ids::kFromScript);
        QCOMPARE(c.deals().count(), 0);
    }
    QVERIFY(h.questioner.asked.empty());
    QVERIFY(h.dialogs.saved.empty());

    // With the check off the script deals as it always did.
    c.settings().healthChecks = 0;
    c.reapplySecurityFlags();
    QVERIFY(c.session().healthFailure().empty());
    c.command(ids::kMakeDeals, ids::kFromScript);
    QCOMPARE(c.deals().count(), 32);
    QVERIFY(h.questioner.asked.empty());
}

void HealthAndVerifyTest::checkOffDealsAsBefore() {
    WindowHarness h;
    h.storeSettings(R"({"Security": {"HealthChecks": 0}})");
    h.start();
    auto& c = h.c();
    QCOMPARE(tooltip(h), QStringLiteral("Health tests are off"));
    getEntropyFrom(h, "stuck.ksve", kStuckBytes);
    QVERIFY(c.session().healthFailure().empty());
    QCOMPARE(
        tooltip(h),
        QStringLiteral("Health tests are off: the last entropy from .ksve file was not checked"));
    h.click(ids::kMakeDeals);
    QVERIFY(h.questioner.asked.empty());
    QCOMPARE(c.deals().count(), 32);
}

void HealthAndVerifyTest::tooltipTellsTheLastCheck() {
    WindowHarness h;
    h.start();
    QCOMPARE(tooltip(h), QStringLiteral("Health tests: no entropy checked yet"));
    getEntropyFrom(h, "good.ksve", WindowHarness::someBytes(12 * 32));
    QVERIFY(h.c().session().healthFailure().empty());
    QCOMPARE(tooltip(h),
             QStringLiteral("Health tests passed on 384 bytes from .ksve file (repetition count "
                            "cut-off 4, adaptive proportion cut-off 13 in 512, at 8 bits per "
                            "byte)"));
    h.click(ids::kMakeDeals);
    QVERIFY(h.questioner.asked.empty());
    QCOMPARE(h.c().deals().count(), 32);

    WindowHarness stuck;
    stuck.start();
    getEntropyFrom(stuck, "stuck.ksve", kStuckBytes);
    QCOMPARE(tooltip(stuck), QStringLiteral("Health test failed on the entropy from .ksve file at "
                                            "byte 4: repetition count test: the byte 41 came 4 "
                                            "times in a row (cut-off 4)"));
}

void HealthAndVerifyTest::failureStaysWhileItsBytesAreInThePool() {
    // Ten stuck boards, then a good file for the rest: the stuck bytes are still in the pool, so
    // the later pass must not hide the earlier failure.
    WindowHarness h;
    h.start();
    auto& c = h.c();
    getEntropyFrom(h, "stuck.ksve", std::vector<uint8_t>(12 * 10, 0x41));
    QVERIFY(!c.isEnabled(ids::kMakeDeals));
    getEntropyFrom(h, "good.ksve", WindowHarness::someBytes(12 * 22));
    QVERIFY(c.isEnabled(ids::kMakeDeals));
    QCOMPARE(c.session().healthFailure(), kStuckFailure);
    QVERIFY(tooltip(h).startsWith(QStringLiteral("Health tests passed on 264 bytes")));
    QVERIFY(tooltip(h).endsWith(QString::fromStdString("\n" + kStuckFailure)));
    h.click(ids::kMakeDeals);
    QCOMPARE(h.questioner.asked.size(), size_t(1));
    QCOMPARE(c.deals().count(), 0);

    // Clearing the pool takes the failure with it.
    h.click(ids::kClearEntropy);
    QVERIFY(c.session().healthFailure().empty());
    getEntropyFrom(h, "good2.ksve", WindowHarness::someBytes(12 * 32, 11));
    h.click(ids::kMakeDeals);
    QCOMPARE(h.questioner.asked.size(), size_t(1));
    QCOMPARE(c.deals().count(), 32);
}

void HealthAndVerifyTest::realQuestionDefaultsToNo() {
    const auto box = MessageBoxQuestioner::makeBox("Deal anyway?", "Entropy health test", nullptr);
    QCOMPARE(box->text(), QStringLiteral("Deal anyway?"));
    QCOMPARE(box->windowTitle(), QStringLiteral("Entropy health test"));
    QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
    QCOMPARE(box->escapeButton(), box->button(QMessageBox::No));

    // Enter on the shown question answers No.
    QWidget owner;
    MessageBoxQuestioner questioner(&owner);
    bool pressed = false;
    QTimer::singleShot(0, [&pressed] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            QTest::keyClick(modal, Qt::Key_Return);
            pressed = true;
        }
    });
    QVERIFY(!questioner.ask("Deal anyway?", "Entropy health test"));
    QVERIFY(pressed);
}

void HealthAndVerifyTest::verifyMenuItemSitsBeforeExit() {
    WindowHarness h;
    h.start();
    QAction* verify = h.controls().actions.value(ids::kVerifyDealFile);
    QVERIFY(verify);
    QCOMPARE(verify->text(), QStringLiteral("Verify deal file..."));
    QVERIFY(verify->isEnabled());
    const QList<QAction*> file = h.window->menuBar()->actions().first()->menu()->actions();
    const auto at = file.indexOf(verify);
    QVERIFY(at >= 0 && at + 1 < file.size());
    QCOMPARE(file[at + 1], h.controls().actions.value(ids::kExit));
}

void HealthAndVerifyTest::verifyChecksTheWrittenSetAndItsBoardFiles() {
    WindowHarness h;
    h.start();
    const std::string store = writeWholeSet(h);
    QVERIFY(h.notifier.messages.empty());

    QString copied;
    h.onVerifyReport = [&copied](VerifyDialog& dialog) {
        dialog.copyButton()->click();
        copied = QGuiApplication::clipboard()->text();
    };
    h.dialogs.answer(store);
    h.controls().actions.value(ids::kVerifyDealFile)->trigger();

    const auto& request = h.dialogs.opened.back();
    QCOMPARE(request.filters.size(), size_t(1));
    QCOMPARE(request.filters[0].name, std::string("Kestrova"));
    QCOMPARE(request.filters[0].pattern, std::string("*.ksv"));
    QVERIFY(request.mustExist);
    QCOMPARE(h.verifyReports.size(), size_t(1));
    const QString report = h.verifyReports[0];
    // What the dialog shows is what the verifier says, and Copy takes all of it.
    const VerifyReport expected =
        verifySet(store, {h.outputs() + "club.pbn", h.outputs() + "club.dlm",
                          h.outputs() + "club.dup", h.outputs() + "club.csv",
                          h.outputs() + "club.sha256"});
    QCOMPARE(report, QString::fromStdString(expected.text()));
    QCOMPARE(expected.exitCode(), 0);
    QCOMPARE(copied, report);

    const QStringList lines = reportLines(report);
    QVERIFY(lines.filter(QStringLiteral("dealing of 32 boards"))
                .first()
                .endsWith(QStringLiteral(": ok")));
    for (const char* ext : {".pbn (", ".dlm (", ".dup (", ".csv ("}) {
        const QStringList file = lines.filter(QString::fromLatin1(ext));
        QCOMPARE(file.size(), 1);
        QVERIFY2(file[0].contains(QStringLiteral(": ok, ")), qPrintable(file[0]));
    }
    QVERIFY(report.contains(QStringLiteral(
        "Verdict: everything matches (32 boards replayed from their dealing records, 0 "
        "imported, 4 board files checked, 5 fingerprints matched).")));
    QVERIFY(lines.contains(QStringLiteral("club.pbn: ok")));
}

void HealthAndVerifyTest::verifyFindsAChangedBoardFile() {
    WindowHarness h;
    h.start();
    const std::string store = writeWholeSet(h);
    // The first board's dealer in the PBN file is changed; the file is written read-only.
    const std::string pbn = h.outputs() + "club.pbn";
    std::filesystem::permissions(pbn, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    std::string text = test::readFile(pbn);
    const auto dealer = text.find("[Dealer \"N\"]");
    QVERIFY(dealer != std::string::npos);
    text.replace(dealer, 12, "[Dealer \"E\"]");
    std::ofstream(pbn, std::ios::binary) << text;

    h.dialogs.answer(store);
    h.c().command(ids::kVerifyDealFile);
    QCOMPARE(h.verifyReports.size(), size_t(1));
    const QStringList lines = reportLines(h.verifyReports[0]);
    const QStringList pbnLine = lines.filter(QStringLiteral("club.pbn ("));
    QCOMPARE(pbnLine.size(), 1);
    QVERIFY2(!pbnLine[0].contains(QStringLiteral(": ok")), qPrintable(pbnLine[0]));
    QVERIFY2(pbnLine[0].contains(QStringLiteral("board 1")), qPrintable(pbnLine[0]));
    for (const char* ext : {".dlm (", ".dup (", ".csv ("})
        QVERIFY(lines.filter(QString::fromLatin1(ext))[0].contains(QStringLiteral(": ok, ")));
    QCOMPARE(lines.last(), QStringLiteral("Verdict: DIFFERENCES FOUND."));
}

void HealthAndVerifyTest::cancelledVerifyShowsNothing() {
    WindowHarness h;
    h.start();
    h.dialogs.cancel();
    h.c().command(ids::kVerifyDealFile);
    QCOMPARE(h.dialogs.opened.size(), size_t(1));
    QVERIFY(h.verifyReports.empty());
    QVERIFY(h.notifier.messages.empty());
}

QTEST_MAIN(HealthAndVerifyTest)
#include "health_and_verify_test.moc"

void HealthAndVerifyTest::controlCharactersInSiteAndEventBecomeSpaces() {
    // A line break in the site once gave the DLM a second "Board 01=" line and broke PBN and
    // CSV lines, so that the verifier could not read the program's own files.
    WindowHarness h;
    h.start();
    const QString site = QString::fromUtf8("Club\r\nBoard 01=x\x01y");
    const QString event = QString::fromUtf8("Pairs\n[Event x]\x7f");
    h.controls().site->setText(site);
    h.controls().event->setText(event);
    QCOMPARE(h.controls().site->text(), site); // the box holds them as given
    h.click(ids::kHtmlFormat);
    const std::string store = writeWholeSet(h);
    QVERIFY(h.notifier.messages.empty());

    const std::string base = h.outputs() + "club";
    const VerifyReport report =
        verifySet(store, {base + ".pbn", base + ".dlm", base + ".dup", base + ".csv"});
    QVERIFY2(report.exitCode() == 0, report.text().c_str());
    for (const char* ext : {".pbn", ".dlm", ".dup", ".csv", ".html"}) {
        const std::string text = test::readFile(base + ext);
        QVERIFY2(!text.empty(), ext);
        for (const char* raw :
             {"\x01", "\x7f", "\nBoard 01=x", "\r\nBoard 01=x", "Club\r", "Club\n", "Pairs\n"})
            QVERIFY2(text.find(raw) == std::string::npos, ext);
    }
    QVERIFY(test::readFile(base + ".pbn").find("[Site \"Club  Board 01=x y\"]") !=
            std::string::npos);
    QVERIFY(test::readFile(base + ".pbn").find("[Event \"Pairs [Event x] \"]") !=
            std::string::npos);
}

void HealthAndVerifyTest::verifyTakesTheFirstBoardFromTheBoardFiles() {
    // A set numbered from 5, written by one window and verified from another: the board files
    // say their numbers, so the dialog needs no --first by hand.
    WindowHarness writer;
    writer.start();
    writer.controls().firstBoard->setValue(5);
    const std::string store = writeWholeSet(writer);
    QVERIFY(writer.notifier.messages.empty());
    WindowHarness h;
    h.start();
    h.dialogs.answer(store);
    h.controls().actions.value(ids::kVerifyDealFile)->trigger();
    QCOMPARE(h.verifyReports.size(), size_t(1));
    const QString report = h.verifyReports[0];
    QVERIFY2(report.contains(QStringLiteral("Verdict: everything matches (32 boards replayed from "
                                            "their dealing records, 0 imported, 4 board files "
                                            "checked, 5 fingerprints matched).")),
             qPrintable(report));
    QVERIFY(report.contains(QStringLiteral("boards 5 to 36: ok")));
}
