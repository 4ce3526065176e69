#include "main_window_harness.h"
#include "testsupport/file_text.h"

#include "app/qt_seams.h"

#include "engine/deal_set.h"
#include "store/pbn_import.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <fstream>
#include <functional>
#include <sstream>

using namespace kestrova;
using kestrova::test::readFile;
using kestrova::test::WindowHarness;

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Runs a whole offline dealing of the boards box's count from an entropy file of `boards`
// boards: pick, get entropy, make deals.
void dealFromFile(WindowHarness& h, int boards) {
    h.pick(h.entropyFile("source.ksve", WindowHarness::someBytes(12 * boards)));
    h.click(ids::kGetEntropy);
    h.click(ids::kMakeDeals);
}

std::vector<DealIndex> shownBoards(WindowHarness& h) {
    std::vector<DealIndex> v;
    for (int k = 0; k < h.c().deals().count(); ++k)
        v.push_back(h.c().deals().index(k));
    return v;
}

// A deal store file of n boards, each a valid index.
std::string dealStoreFile(WindowHarness& h, const std::string& name, int n) {
    const std::string path = h.dir.file(name);
    std::ofstream out(path);
    out << n << "\n";
    for (int k = 0; k < n; ++k)
        out << DealSet::numberText({1000003ULL * k, 7919ULL * k, 31ULL * k}) << "\n";
    return path;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void wholeRunFromEntropyFileWritesEveryFormat();
    void moreBoardsWithEmptyPoolCannotDeal();
    void emptiedBoardsBoxDisablesDealing();
    void moreBoardsWithPoolLeftDealsBeforeSaving();
    void cancelledNameWritesNothing();
    void extendedSetIsSavedAgainWithoutAsking();
    void clearDealsKeepsItselfEnabled();
    void pdfForcesHtmlAndGivesItBack();
    void importRaisesTargetAndStretchesRange();
    void importReaderFollowsChosenType();
    void disabledButtonHandsOnFocus();
    void boardsAndFirstBoardMoveTheRange();
    void emptiedFirstBoardKeepsTheOneInForce();
    void siteAndEventCutAtCharacterBoundary();
    void openButtonsFollowEachWriter();
    void desktopThatCannotOpenSaysSo();
    void screenshots();
};

void MainWindowTest::emptiedFirstBoardKeepsTheOneInForce() {
    WindowHarness h;
    h.start();
    dealFromFile(h, 32);
    h.typeFirstBoard(QStringLiteral("17"));
    h.typeFirstBoard(QString());
    h.click(ids::kPbnFormat);
    h.dialogs.answer(h.outputs() + "seventeen.ksv");
    h.click(ids::kWriteFiles);
    QCOMPARE(h.c().writeContext().firstBoard, 17);
    QCOMPARE(h.c().text(ids::kRangeLabel), QStringLiteral("From board number 17 to 48"));
    QVERIFY(readFile(h.outputs() + "seventeen.pbn").find("[Board \"17\"]") != std::string::npos);
}

void MainWindowTest::siteAndEventCutAtCharacterBoundary() {
    WindowHarness h;
    h.start();
    // 254 units, then a playing card outside the basic plane: its pair would straddle 255.
    const QString card = QString::fromUtf8("\xF0\x9F\x82\xA1");
    const QString text = QString(254, QLatin1Char('a')) + card;
    for (QLineEdit* box : {h.controls().site, h.controls().event}) {
        box->setMaxLength(32767);
        box->setText(text);
    }
    dealFromFile(h, 32);
    h.click(ids::kPbnFormat);
    h.dialogs.answer(h.outputs() + "cut.ksv");
    h.click(ids::kWriteFiles);
    const std::string want(254, 'a');
    QCOMPARE(h.c().writeContext().site, want);
    QCOMPARE(h.c().writeContext().event, want);
}

void MainWindowTest::openButtonsFollowEachWriter() {
    // The CSV writer's failure message is on screen while the PBN file is already written: its
    // Open button must already be live.
    WindowHarness h;
    h.start();
    dealFromFile(h, 32);
    for (int id : {ids::kPbnFormat, ids::kCsvFormat})
        h.click(id);
    h.dialogs.answer(h.outputs() + "club.ksv");
    std::filesystem::create_directory(h.outputs() + "club.csv"); // no CSV can be made there
    for (int n = 1; n <= 99; ++n)
        std::filesystem::create_directory(h.outputs() +
                                          QString::asprintf("club%02d.csv", n).toStdString());
    std::vector<bool> pbnOpenAtMessage;
    h.notifier.onMessage = [&] { pbnOpenAtMessage.push_back(h.c().isEnabled(ids::kOpenPbn)); };
    h.click(ids::kWriteFiles);
    // The CSV writer's message, then the word that the set, lacking its CSV file, gets no
    // fingerprint file.
    QCOMPARE(pbnOpenAtMessage, (std::vector<bool>{true, true}));
    QVERIFY(h.notifier.messages.back().text.starts_with(
        "Fingerprint file not written: not every file of the set was written\n"));
    QVERIFY(!std::filesystem::exists(h.outputs() + "club.sha256"));
    QVERIFY(!h.c().isEnabled(ids::kOpenCsv));
}

void MainWindowTest::desktopThatCannotOpenSaysSo() {
    // A desktop without xdg-open: nothing on the search path can open the file.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    test::RecordingNotifier notifier;
    DesktopShell shell(notifier);
    shell.open("/tmp/club night.pbn");
    qputenv("PATH", path);
    QCOMPARE(notifier.messages.size(), size_t(1));
    QVERIFY(notifier.messages[0].text.find("/tmp/club night.pbn") != std::string::npos);
}

void MainWindowTest::wholeRunFromEntropyFileWritesEveryFormat() {
    WindowHarness h;
    h.start();
    auto& c = h.c();
    const std::string source = h.entropyFile("club night.ksve", WindowHarness::someBytes(12 * 32));
    h.pick(source);
    QVERIFY(c.isChecked(ids::kEntropyFileSource));
    QCOMPARE(c.text(ids::kEntropyFileStatus), QStringLiteral("club night\n32"));
    QVERIFY(c.isEnabled(ids::kGetEntropy));
    QCOMPARE(h.dialogs.opened.back().initialFolder, h.outputs());

    h.click(ids::kGetEntropy);
    QCOMPARE(c.text(ids::kEntropyLabel), QStringLiteral("32 deals"));
    QCOMPARE(c.text(ids::kEntropyFileStatus), QStringLiteral("club night\n0"));
    QVERIFY(c.isEnabled(ids::kMakeDeals));
    QVERIFY(c.isEnabled(ids::kClearEntropy));
    QVERIFY(c.isEnabled(ids::kSaveEntropy));
    QVERIFY(!c.isEnabled(ids::kGetEntropy));
    QVERIFY(!c.state().sourceReady);

    h.click(ids::kMakeDeals);
    QCOMPARE(c.text(ids::kDealsLabel), QStringLiteral("32 deals"));
    QCOMPARE(c.text(ids::kEntropyLabel), QStringLiteral("None generated"));
    QCOMPARE(c.deals().count(), 32);
    // The window mirrors the core's box text, four boards a line.
    QCOMPARE(c.text(ids::kDealsBox), QString::fromStdString(c.deals().boxText())
                                         .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(c.text(ids::kDealsBox).count(QLatin1Char('\n')), 8);
    for (int id : {ids::kSaveDeals, ids::kClearDeals, ids::kViewDeals})
        QVERIFY(c.isEnabled(id));
    for (int id : {ids::kMakeDeals, ids::kClearEntropy, ids::kWriteFiles})
        QVERIFY(!c.isEnabled(id));

    for (int id : {ids::kPbnFormat, ids::kCsvFormat, ids::kDlmFormat, ids::kDupFormat})
        h.click(id);
    QVERIFY(c.isEnabled(ids::kWriteFiles));
    h.controls().site->setText(QStringLiteral("Riverside BC"));
    h.controls().event->setText(QStringLiteral("Monday pairs"));
    h.controls().date->setDate(QDate(2024, 3, 9));
    h.dialogs.answer(h.outputs() + "2024-03-09 Monday pairs.ksv");
    h.click(ids::kWriteFiles);

    QCOMPARE(h.dialogs.saved.size(), size_t(1));
    const auto& request = h.dialogs.saved[0];
    QCOMPARE(qs(request.initialName), QStringLiteral("2024-03-09 Monday pairs"));
    QCOMPARE(request.initialFolder, h.outputs());
    QCOMPARE(request.defaultExtension, std::string("ksv"));
    QVERIFY(request.overwritePrompt);
    QVERIFY(h.notifier.messages.empty());

    const std::string base = h.outputs() + "2024-03-09 Monday pairs";
    for (int id : {ids::kOpenPbn, ids::kOpenCsv, ids::kOpenDlm, ids::kOpenDup})
        QVERIFY(c.isEnabled(id));
    QVERIFY(!c.state().dealsUnsaved);
    const auto boards = shownBoards(h);

    // The deal store file holds the boards shown, then the dealing record.
    std::istringstream store(readFile(base + ".ksv"));
    int n = 0;
    store >> n;
    QCOMPARE(n, 32);
    for (const auto& b : boards) {
        DealIndex i;
        store >> i.east >> i.south >> i.west;
        QVERIFY(i == b);
    }
    QVERIFY((std::filesystem::status(base + ".ksv").permissions() &
             std::filesystem::perms::owner_write) == std::filesystem::perms::none);

    // The PBN file reads back as the same boards.
    test::RecordingNotifier n2;
    DealSet fromPbn(n2);
    fromPbn.setTarget(99);
    importPbn(base + ".pbn", false, fromPbn, n2);
    QCOMPARE(fromPbn.count(), 32);
    for (int k = 0; k < 32; ++k)
        QVERIFY(fromPbn.index(k) == boards[k]);

    // CSV: the sixteen suit fields of each board give the same deal.
    std::istringstream csv(readFile(base + ".csv"));
    std::string line;
    std::getline(csv, line);
    QCOMPARE(qs(line), QStringLiteral("\"Riverside BC\",\"2024.03.09\",\"Monday pairs\"\r"));
    for (int k = 0; k < 32; ++k) {
        std::getline(csv, line);
        Holdings hold{};
        std::vector<std::string> fields;
        for (size_t p = 0; p < line.size();) {
            const size_t q = line.find('"', p + 1);
            fields.push_back(line.substr(p + 1, q - p - 1));
            p = q + 2;
        }
        QCOMPARE(fields.size(), size_t(19));
        for (int f = 0; f < 16; ++f)
            for (char r : fields[f])
                hold[f / 4][f % 4] |= rankBit(int(std::string("AKQJT98765432").find(r)));
        QVERIFY(encodeDeal(hold) == boards[k]);
        QCOMPARE(fields[16], std::to_string(k + 1));
    }

    // DLM: each board line encodes the holders of card pairs.
    const std::string dlm = readFile(base + ".dlm");
    for (int k = 0; k < 32; ++k) {
        char key[16];
        std::snprintf(key, sizeof key, "Board %02d=", k + 1);
        const size_t at = dlm.find(key);
        QVERIFY(at != std::string::npos);
        const std::string letters = dlm.substr(at + 9, 26);
        const Deal& deal = c.deals().deal(k);
        for (int i = 0; i < 26; ++i)
            QCOMPARE(letters[i] - 'a', 4 * deal[2 * i] + deal[2 * i + 1]);
    }

    // DUP: north, east and south card numbers of each record.
    const std::string dup = readFile(base + ".dup");
    QCOMPARE(dup.size(), size_t(32 * 156));
    for (int k = 0; k < 32; ++k) {
        const Deal& deal = c.deals().deal(k);
        for (int hand = 0; hand < 3; ++hand) {
            const std::string field = dup.substr(k * 156 + hand * 26, 26);
            for (int i = 0; i < 13; ++i)
                QCOMPARE(deal[std::stoi(field.substr(2 * i, 2)) - 1], hand);
        }
    }

    h.click(ids::kOpenPbn);
    QCOMPARE(h.shell.opened, std::vector<std::string>{base + ".pbn"});
}

void MainWindowTest::moreBoardsWithEmptyPoolCannotDeal() {
    WindowHarness h;
    h.start();
    dealFromFile(h, 40); // 32 dealt, the file keeps 8 boards
    QVERIFY(h.c().isEnabled(ids::kSaveDeals));
    QCOMPARE(h.c().pool().count(), 0);
    h.typeBoards(QStringLiteral("40"));
    QVERIFY(!h.c().isEnabled(ids::kSaveDeals));
    QVERIFY(!h.c().isEnabled(ids::kMakeDeals));
    QVERIFY(h.c().isEnabled(ids::kGetEntropy));
}

void MainWindowTest::emptiedBoardsBoxDisablesDealing() {
    WindowHarness h;
    h.start();
    h.pick(h.entropyFile("e.ksve", WindowHarness::someBytes(12 * 40)));
    h.click(ids::kGetEntropy);
    h.typeBoards(QStringLiteral("30"));
    QVERIFY(h.c().isEnabled(ids::kMakeDeals));
    QVERIFY(h.c().isEnabled(ids::kSaveDeals));
    h.typeBoards(QString());
    for (int id : {ids::kGetEntropy, ids::kMakeDeals, ids::kSaveDeals})
        QVERIFY(!h.c().isEnabled(id));
    h.typeBoards(QStringLiteral("40"));
    QVERIFY(h.c().isEnabled(ids::kGetEntropy)); // the file still has 8 boards
    h.typeBoards(QString());
    QVERIFY(!h.c().isEnabled(ids::kGetEntropy));
    // Commands do nothing while the box holds no number.
    h.c().command(ids::kMakeDeals);
    QCOMPARE(h.c().deals().count(), 0);
}

void MainWindowTest::moreBoardsWithPoolLeftDealsBeforeSaving() {
    WindowHarness h;
    h.start();
    h.typeBoards(QStringLiteral("99"));
    h.pick(h.entropyFile("big.ksve", WindowHarness::someBytes(12 * 99)));
    h.click(ids::kGetEntropy);
    h.typeBoards(QStringLiteral("32"));
    h.click(ids::kMakeDeals);
    QCOMPARE(h.c().deals().count(), 32);
    QCOMPARE(h.c().pool().count(), 12 * 67);
    h.click(ids::kPbnFormat);

    h.typeBoards(QStringLiteral("40"));
    QVERIFY(!h.c().isEnabled(ids::kMakeDeals)); // the target is still 32
    QVERIFY(h.c().isEnabled(ids::kSaveDeals));
    QVERIFY(h.c().isEnabled(ids::kWriteFiles));

    h.dialogs.answer(h.outputs() + "forty.ksv");
    h.click(ids::kSaveDeals);
    QCOMPARE(h.c().deals().count(), 40);
    QCOMPARE(h.c().deals().savedCount(), 40);
    QCOMPARE(h.c().text(ids::kDealsLabel), QStringLiteral("40 deals"));
    QCOMPARE(readFile(h.outputs() + "forty.ksv").substr(0, 3), std::string("40\n"));
    QCOMPARE(h.controls().boards->minimum(), 40);
}

void MainWindowTest::cancelledNameWritesNothing() {
    WindowHarness h;
    h.start();
    dealFromFile(h, 32);
    h.click(ids::kPbnFormat);
    h.dialogs.cancel();
    h.click(ids::kWriteFiles);
    QCOMPARE(h.dialogs.saved.size(), size_t(1));
    QVERIFY(std::filesystem::is_empty(h.outputs()));
    QVERIFY(h.c().state().dealsUnsaved);
    QVERIFY(h.c().isEnabled(ids::kSaveDeals));
    QVERIFY(!h.c().isEnabled(ids::kOpenPbn));
}

void MainWindowTest::extendedSetIsSavedAgainWithoutAsking() {
    WindowHarness h;
    h.start();
    dealFromFile(h, 40);
    h.dialogs.answer(h.outputs() + "set.ksv");
    h.click(ids::kSaveDeals);
    QCOMPARE(h.dialogs.saved.size(), size_t(1));
    QVERIFY(!h.c().state().dealsUnsaved);

    h.typeBoards(QStringLiteral("40"));
    h.click(ids::kGetEntropy); // the file's last 8 boards
    QVERIFY(h.c().state().entropyEnough);
    h.click(ids::kPbnFormat);
    h.click(ids::kWriteFiles);
    QCOMPARE(h.dialogs.saved.size(), size_t(1)); // not asked again
    QCOMPARE(h.c().deals().count(), 40);
    QCOMPARE(readFile(h.outputs() + "set.ksv").substr(0, 3), std::string("40\n"));
    QVERIFY(std::filesystem::exists(h.outputs() + "set.pbn"));
    QVERIFY(h.c().isEnabled(ids::kOpenPbn));
}

void MainWindowTest::clearDealsKeepsItselfEnabled() {
    WindowHarness h;
    h.start();
    dealFromFile(h, 32);
    h.click(ids::kClearDeals);
    QVERIFY(h.c().isEnabled(ids::kClearDeals));
    QVERIFY(!h.c().isEnabled(ids::kViewDeals));
    QVERIFY(!h.c().isEnabled(ids::kSaveDeals));
    QCOMPARE(h.c().text(ids::kDealsLabel), QStringLiteral("None dealt"));
    QCOMPARE(h.c().text(ids::kDealsBox), QString());
    QCOMPARE(h.c().deals().count(), 0);
    QCOMPARE(h.controls().boards->minimum(), 1);
}

void MainWindowTest::pdfForcesHtmlAndGivesItBack() {
    for (bool htmlBefore : {false, true}) {
        WindowHarness h;
        h.start();
        auto* html = qobject_cast<QCheckBox*>(h.controls().widgets.value(ids::kHtmlFormat));
        auto* pdf = qobject_cast<QCheckBox*>(h.controls().widgets.value(ids::kPdfFormat));
        html->setChecked(htmlBefore);
        pdf->setChecked(true);
        h.c().command(ids::kPdfFormat);
        QVERIFY(html->isChecked());
        QVERIFY(h.c().state().anyFormat);
        pdf->setChecked(false);
        h.c().command(ids::kPdfFormat);
        QCOMPARE(html->isChecked(), htmlBefore);
        QCOMPARE(h.c().state().anyFormat, htmlBefore);
    }
}

void MainWindowTest::importRaisesTargetAndStretchesRange() {
    WindowHarness h;
    h.start();
    h.dialogs.answer(dealStoreFile(h, "fifty.ksv", 50), 0);
    h.c().command(ids::kImportUseAll);
    QCOMPARE(h.c().deals().target(), 50);
    QCOMPARE(h.c().deals().count(), 50);
    QCOMPARE(h.c().text(ids::kNumberOfBoards), QStringLiteral("50"));
    QCOMPARE(h.c().text(ids::kRangeLabel), QStringLiteral("From board number 1 to 50"));
    QCOMPARE(h.c().state().boardCount, 50);
    QVERIFY(h.c().state().setComplete);
    QVERIFY(h.c().isEnabled(ids::kSaveDeals));
    QVERIFY(h.c().isEnabled(ids::kViewDeals));
    QVERIFY(h.c().isEnabled(ids::kClearDeals));
    const auto& request = h.dialogs.opened.back();
    QCOMPARE(request.filters.size(), size_t(2));
    QCOMPARE(request.filters[1].pattern, std::string("*.pbn"));
}

void MainWindowTest::importReaderFollowsChosenType() {
    WindowHarness h;
    h.start();
    // A PBN file whose name says otherwise is read as PBN when that type is chosen.
    const std::string path = h.dir.file("deals.txt");
    std::ofstream(path) << "[Deal \"N:AKQJ.T98.765.432 T98.AKQJ.432.765 765.432.AKQJ.T98 "
                           "432.765.T98.AKQJ\"]\n";
    h.dialogs.answer(path, 1);
    h.c().command(ids::kImportAsNeeded);
    QCOMPARE(h.c().deals().count(), 1);
    QVERIFY(h.notifier.messages.empty());
    // Cancelling the dialog imports nothing.
    h.dialogs.cancel();
    h.c().command(ids::kImportAsNeeded);
    QCOMPARE(h.c().deals().count(), 1);
}

void MainWindowTest::disabledButtonHandsOnFocus() {
    WindowHarness h;
    h.start();
    h.window->show();
    h.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    h.pick(h.entropyFile("e.ksve", WindowHarness::someBytes(12 * 40)));
    auto* get = h.controls().widgets.value(ids::kGetEntropy);
    get->setFocus(Qt::OtherFocusReason);
    QVERIFY(get->hasFocus());
    h.click(ids::kGetEntropy);
    QVERIFY(!get->isEnabled());
    QVERIFY(h.controls().widgets.value(ids::kClearEntropy)->hasFocus());
}

void MainWindowTest::boardsAndFirstBoardMoveTheRange() {
    WindowHarness h;
    h.start();
    h.typeBoards(QStringLiteral("40"));
    QCOMPARE(h.c().text(ids::kRangeLabel), QStringLiteral("From board number 1 to 40"));
    h.typeFirstBoard(QStringLiteral("17"));
    QCOMPARE(h.c().text(ids::kRangeLabel), QStringLiteral("From board number 17 to 56"));
    // A first board typed as 0 or left empty changes nothing.
    for (const char* text : {"0", ""}) {
        h.typeFirstBoard(QString::fromLatin1(text));
        QCOMPARE(h.c().text(ids::kRangeLabel), QStringLiteral("From board number 17 to 56"));
    }
    // The writers get the range the selector shows, with a first board beyond the box's range
    // held to 1001 and the range moved along with it.
    dealFromFile(h, 40);
    h.typeFirstBoard(QStringLiteral("2000"));
    h.c().command(ids::kViewDeals);
    const auto& ctx = h.c().writeContext();
    QCOMPARE(ctx.firstBoard, 1001);
    QVERIFY(ctx.fromBoard >= 1001 && ctx.toBoard <= 1001 + 39 && ctx.fromBoard <= ctx.toBoard);
}

void MainWindowTest::screenshots() {
    // Pictures for people to look at; written only when a folder is named.
    const QByteArray folder = qgetenv("KESTROVA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("KESTROVA_SCREENSHOT_DIR not set");
    WindowHarness h;
    h.start();
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    QVERIFY(h.window->grab().save(QString::fromUtf8(folder) +
                                  QStringLiteral("/main-window-start.png")));
    h.controls().site->setText(QStringLiteral("Riverside BC"));
    h.controls().event->setText(QStringLiteral("Monday pairs"));
    dealFromFile(h, 40);
    for (int id : {ids::kPbnFormat, ids::kCsvFormat, ids::kDlmFormat, ids::kDupFormat})
        h.click(id);
    h.dialogs.answer(h.outputs() + "run.ksv");
    h.click(ids::kWriteFiles);
    h.typeBoards(QStringLiteral("40"));
    h.click(ids::kGetEntropy);
    QVERIFY(h.window->grab().save(QString::fromUtf8(folder) +
                                  QStringLiteral("/main-window-after-run.png")));
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
