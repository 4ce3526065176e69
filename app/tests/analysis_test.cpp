// Double-dummy analysis, HTML and PDF from the main window, with the real solver helper, the
// solver library and wkhtmltopdf that the build puts beside the program.
#include "main_window_harness.h"

#include "testsupport/file_text.h"
#include "writers/par_contract.h"

#include "app/dd_progress_window.h"
#include "engine/deal_set.h"
#include "writers/board_conventions.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace kestrova;
using kestrova::test::occurrences;
using kestrova::test::readFile;
using kestrova::test::WindowHarness;

namespace {

namespace fs = std::filesystem;

// The harness's program folder gets the build's helper, stylesheets and libraries, so the
// window finds them where a user's installation has them.
void installProgramFiles(WindowHarness& h) {
    for (const char* name : {"kestrova-dds", "css", "dll"})
        fs::create_symlink(fs::path(KESTROVA_PROGRAM_DIR) / name, h.programFolder() + name);
}

void dealBoards(WindowHarness& h, int boards) {
    h.typeBoards(QString::number(boards));
    h.pick(h.entropyFile("source.ksve", WindowHarness::someBytes(12 * boards)));
    h.click(ids::kGetEntropy);
    h.click(ids::kMakeDeals);
}

// The PBN table line of declarer `hand` in `strain` (0 spades .. 3 clubs, 4 no-trumps).
std::string tableLine(const DdTable& table, int strain, int hand) {
    static const char* fields[] = {"  S ", "  H ", "  D ", "  C ", " NT "};
    char tricks[8];
    std::snprintf(tricks, sizeof tricks, "%2d", table[strain][hand]);
    return std::string(1, "NESW"[hand]) + fields[strain] + tricks + "\r\n";
}

} // namespace

class AnalysisTest : public QObject {
    Q_OBJECT

  private slots:
    void writeFilesWithAnalysisWritesEveryFormat();
    void onlyTheImportedBoardIsSolvedAgain();
    void missingSolverLibraryWritesWithoutTables();
    void cancelledAnalysisWritesNoTables();
    void handRecordPictures();
};

void AnalysisTest::writeFilesWithAnalysisWritesEveryFormat() {
    WindowHarness h;
    installProgramFiles(h);
    h.start();
    auto& c = h.c();
    for (int id : {ids::kSolveDoubleDummy, ids::kHtmlFormat, ids::kPdfFormat})
        QVERIFY2(c.isEnabled(id), qPrintable(QString::number(id)));
    dealBoards(h, 6);
    for (int id : {ids::kPbnFormat, ids::kCsvFormat, ids::kDlmFormat, ids::kDupFormat,
                   ids::kPdfFormat, ids::kSolveDoubleDummy})
        h.click(id);
    QVERIFY(c.isChecked(ids::kHtmlFormat)); // PDF brings the page
    h.controls().event->setText(QStringLiteral("Juniors <U25> & Seniors"));
    h.dialogs.answer(h.outputs() + "club.ksv");
    h.click(ids::kWriteFiles);

    QCOMPARE(h.notifier.messages, std::vector<test::Message>{});
    QVERIFY(c.deals().ddValid());
    QCOMPARE(c.session().analysisProgress, std::vector<std::string>{"Boards 1 to 6 of 6"});
    const std::string base = h.outputs() + "club";
    for (int id : {ids::kOpenPbn, ids::kOpenCsv, ids::kOpenDlm, ids::kOpenDup, ids::kOpenHtml,
                   ids::kOpenPdf})
        QVERIFY2(c.isEnabled(id), qPrintable(QString::number(id)));
    for (const char* ext : {".csv", ".dlm", ".dup"})
        QVERIFY2(fs::file_size(base + ext) > 0, ext);

    // PBN: every board's table as the solver gave it, then its par under its vulnerability.
    const std::string pbn = readFile(base + ".pbn");
    QCOMPARE(occurrences(pbn, "[OptimumResultTable "), 6);
    QCOMPARE(occurrences(pbn, "\r\n[OptimumScore \"NS "), 6);
    QCOMPARE(occurrences(pbn, "\r\n[ParContract \""), 6);
    for (int k = 0; k < 6; ++k) {
        const DdTable& table = c.deals().trickTable(k);
        std::string block;
        for (int hand = 0; hand < 4; ++hand)
            for (int strain : {3, 2, 1, 0, 4})
                block += tableLine(table, strain, hand);
        const ParResult& par = c.deals().boardPar(k)[size_t(vulnerabilityOf(k + 1))];
        QVERIFY(par.known);
        block += "[OptimumScore \"" + par.scoreText + "\"]\r\n";
        QVERIFY2(pbn.find("[Board \"" + std::to_string(k + 1) + "\"]") < pbn.find(block),
                 qPrintable(QString::number(k)));
    }

    // HTML: the results box with the par line; PDF: a real document.
    const std::string html = readFile(base + ".html");
    QCOMPARE(occurrences(html, "<div class = 'ddpar'>"), 6);
    QVERIFY(html.find(parLineHtml(parLine(c.deals().boardPar(0)[size_t(vulnerabilityOf(1))]))) !=
            std::string::npos);
    QVERIFY(html.find("Juniors &lt;U25&gt; &amp; Seniors") != std::string::npos);
    QCOMPARE(readFile(base + ".pdf").substr(0, 5), std::string("%PDF-"));
    QCOMPARE(c.outputPaths()[OutputFormatId::Pdf], base + ".pdf");
    h.click(ids::kOpenPdf);
    QCOMPARE(h.shell.opened, std::vector<std::string>{base + ".pdf"});
}

void AnalysisTest::onlyTheImportedBoardIsSolvedAgain() {
    WindowHarness h;
    installProgramFiles(h);
    h.start();
    auto& c = h.c();
    dealBoards(h, 3);
    for (int id : {ids::kPbnFormat, ids::kSolveDoubleDummy})
        h.click(id);
    h.dialogs.answer(h.outputs() + "club.ksv");
    h.click(ids::kWriteFiles);
    QCOMPARE(c.session().analysisProgress, std::vector<std::string>{"Boards 1 to 3 of 3"});
    const DdTable first = c.deals().trickTable(0);

    // One more board from a deal store file.
    const std::string path = h.dir.file("one.ksv");
    std::ofstream(path) << "1\n" << DealSet::numberText({1000003ULL, 7919ULL, 31ULL}) << "\n";
    h.dialogs.answer(path, 0);
    c.command(ids::kImportUseAll);
    QCOMPARE(c.deals().count(), 4);
    QVERIFY(!c.deals().ddValid());

    h.click(ids::kWriteFiles);
    QCOMPARE(h.notifier.messages, std::vector<test::Message>{});
    QCOMPARE(c.session().analysisProgress, std::vector<std::string>{"Board 4 of 4"});
    QVERIFY(c.deals().ddValid());
    QVERIFY(c.deals().trickTable(0) == first);
    const std::string pbn = readFile(c.outputPaths()[OutputFormatId::Pbn]);
    QCOMPARE(c.outputPaths()[OutputFormatId::Pbn], h.outputs() + "club01.pbn");
    QCOMPARE(occurrences(pbn, "[OptimumResultTable "), 4);

    // A set already analysed is not analysed again: the capture leaves the last record alone.
    c.session().analysisProgress.clear();
    h.click(ids::kWriteFiles);
    QVERIFY(c.session().analysisProgress.empty());
}

void AnalysisTest::missingSolverLibraryWritesWithoutTables() {
    WindowHarness h;
    installProgramFiles(h);
    const std::string missing = h.dir.file("nowhere/libdds.so");
    h.storeSettings(R"({"Files":{"DDSDLL":")" + missing + R"("}})");
    h.start();
    auto& c = h.c();
    dealBoards(h, 2);
    for (int id : {ids::kPbnFormat, ids::kHtmlFormat, ids::kSolveDoubleDummy})
        h.click(id);
    // While the message is up, the progress window shows what it found.
    QStringList shown;
    h.notifier.onMessage = [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* p = qobject_cast<DdProgressWindow*>(w); p && p->isVisible())
                shown << p->windowTitle() << p->versionText();
        }
    };
    h.dialogs.answer(h.outputs() + "club.ksv");
    h.click(ids::kWriteFiles);

    const std::vector<test::Message> expected{{"Failed to load DDS dll", "DLL error"}};
    QCOMPARE(h.notifier.messages, expected);
    QCOMPARE(shown, QStringList({QStringLiteral("Calculating Double-Dummy Results..."),
                                 QStringLiteral("DDS DLL Not Found")}));
    QVERIFY(!c.deals().ddValid());
    QVERIFY(c.isEnabled(ids::kOpenPbn));
    QVERIFY(c.isEnabled(ids::kOpenHtml));
    QCOMPARE(occurrences(readFile(c.outputPaths()[OutputFormatId::Pbn]), "OptimumResultTable"), 0);
    QCOMPARE(occurrences(readFile(c.outputPaths()[OutputFormatId::Html]), "ddpar"), 0);
    // The window is gone with the analysis.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<DdProgressWindow*>(w));
}

// Cancel in the progress window ends the analysis; the files of that run carry no results, and
// the next run analyses the set, its progress told by the numbers on the boards.
void AnalysisTest::cancelledAnalysisWritesNoTables() {
    WindowHarness h;
    installProgramFiles(h);
    h.start();
    auto& c = h.c();
    h.typeFirstBoard(QStringLiteral("950"));
    dealBoards(h, 3);
    for (int id : {ids::kPbnFormat, ids::kHtmlFormat, ids::kSolveDoubleDummy})
        h.click(id);
    // The window is up and painted before the solver's first call; the clicks land at the
    // first moment the analysis lets the event loop in. The main window's keep out meanwhile.
    bool clicked = false;
    auto* csv = qobject_cast<QAbstractButton*>(h.controls().widgets.value(ids::kCsvFormat));
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(csv, Qt::LeftButton);
        QTest::keyClick(csv, Qt::Key_Space);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* p = qobject_cast<DdProgressWindow*>(w); p && p->isVisible()) {
                QTest::mouseClick(p->cancelButton(), Qt::LeftButton);
                clicked = p->cancelled();
            }
        }
    });
    h.dialogs.answer(h.outputs() + "club.ksv");
    h.click(ids::kWriteFiles);
    QVERIFY(clicked);
    QVERIFY(!csv->isChecked());
    QCOMPARE(h.notifier.messages, std::vector<test::Message>{});
    QVERIFY(!c.deals().ddValid());
    QCOMPARE(occurrences(readFile(c.outputPaths()[OutputFormatId::Pbn]), "OptimumResultTable"), 0);
    QCOMPARE(occurrences(readFile(c.outputPaths()[OutputFormatId::Html]), "ddpar"), 0);
    QCOMPARE(occurrences(readFile(c.outputPaths()[OutputFormatId::Pbn]), "[Board \"95"), 3);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<DdProgressWindow*>(w));

    h.click(ids::kWriteFiles);
    QCOMPARE(h.notifier.messages, std::vector<test::Message>{});
    QCOMPARE(c.session().analysisProgress,
             std::vector<std::string>{"Boards 950 to 952 of 950 to 952"});
    QVERIFY(c.deals().ddValid());
    QCOMPARE(occurrences(readFile(c.outputPaths()[OutputFormatId::Pbn]), "[OptimumResultTable "),
             3);
}

void AnalysisTest::handRecordPictures() {
    // Hand records of a real analysis, for people to look at; written only when a folder is named.
    const QByteArray folder = qgetenv("KESTROVA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("KESTROVA_SCREENSHOT_DIR not set");
    struct Layout {
        const char* layout;
        const char* language;
        int perPage;
    };
    for (const Layout& l :
         {Layout{"6x4", "En", 24}, Layout{"3x2", "De", 6}, Layout{"1x1", "En", 1}}) {
        WindowHarness h;
        installProgramFiles(h);
        h.start();
        HandRecordOptions& options = h.c().session().applied.handRecord;
        options.layout = l.layout;
        options.language = l.language;
        options.dealsPerPage = l.perPage;
        h.controls().site->setText(QStringLiteral("Velmora Bridge Club"));
        h.controls().event->setText(QStringLiteral("Spring Pairs"));
        dealBoards(h, 32);
        for (int id : {ids::kPdfFormat, ids::kSolveDoubleDummy})
            h.click(id);
        h.dialogs.answer(h.outputs() + "club.ksv");
        h.click(ids::kWriteFiles);
        QCOMPARE(h.notifier.messages, std::vector<test::Message>{});
        const std::string to =
            QString::fromUtf8(folder).toStdString() + "/hand-records-" + l.layout + ".pdf";
        fs::copy_file(h.c().outputPaths()[OutputFormatId::Pdf], to,
                      fs::copy_options::overwrite_existing);
    }
}

QTEST_MAIN(AnalysisTest)
#include "analysis_test.moc"
