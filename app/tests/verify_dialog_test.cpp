#include "app/verify_dialog.h"
#include "engine/deal_maker.h"
#include "engine/deal_set.h"
#include "engine/entropy_pool.h"
#include "store/deal_store.h"
#include "testsupport/recording_notifier.h"
#include "testsupport/temp_dir.h"
#include "writers/pbn_writer.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>

using namespace kestrova;

namespace {

struct FixedReadings : SeedReadings {
    std::optional<uint64_t> counter() override { return 5000; }
    std::optional<uint64_t> freeMemory() override { return 1ULL << 30; }
};

// A set of four boards made and saved by the core, with its PBN file.
struct SavedSet {
    SavedSet() {
        getEntropy(
            deals, pool, 4,
            [](EntropyPool& p) {
                for (int i = 0; !p.full(); ++i)
                    p.addByte((i * 37 + 11) & 0xFF);
            },
            notifier);
        makeDeals(deals, pool, 1000, readings, notifier);
        test::told(saveDealStore(deals, setPath.toStdString(), outputBase), notifier);
        WriteContext context;
        context.dealSet = &deals;
        context.fromBoard = 1;
        context.toBoard = 4;
        context.outputBase = outputBase;
        OutputPaths paths;
        tell(writePbn(context, paths), notifier);
        pbnPath = QString::fromStdString(paths[OutputFormatId::Pbn]);
    }

    test::TempDir dir;
    test::RecordingNotifier notifier;
    DealSet deals{notifier};
    EntropyPool pool;
    FixedReadings readings;
    std::string outputBase;
    QString setPath = QString::fromStdString(dir.file("club.ksv"));
    QString pbnPath;
};

} // namespace

class VerifyDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void showsTheCoresReport() {
        SavedSet set;
        const VerifyReport report = runSetVerification(set.setPath, {set.pbnPath});
        QCOMPARE(report.status, VerifyStatus::Match);
        QVERIFY(report.lines.back().rfind("Verdict: everything matches", 0) == 0);

        VerifyDialog dialog(report);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Verify deal file"));
        QCOMPARE(dialog.reportText(), QString::fromStdString(report.text()));
        QVERIFY(dialog.reportText().contains(set.pbnPath + QStringLiteral(" (PBN): ok")));
    }

    void copyPutsTheReportOnTheClipboard() {
        SavedSet set;
        VerifyDialog dialog(runSetVerification(set.setPath, {}));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(dialog.copyButton(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), dialog.reportText());
        QVERIFY(dialog.reportText().startsWith(QStringLiteral("Set: ") + set.setPath));
    }

    void closeEndsTheDialogAndTheVerdictComesBack() {
        SavedSet set;
        // A changed generator state: the boards no longer follow from the record.
        std::string text;
        {
            std::ifstream in(set.setPath.toStdString());
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        text[text.rfind('\n', text.size() - 2) + 1] ^= 1;
        const QString changed = QString::fromStdString(set.dir.file("changed.ksv"));
        std::ofstream(changed.toStdString(), std::ios::binary) << text;

        bool closed = false;
        QTimer::singleShot(0, [&closed] {
            auto* dialog = qobject_cast<VerifyDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QVERIFY(dialog->reportText().contains(QStringLiteral("Verdict: DIFFERENCES FOUND.")));
            QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
            closed = true;
        });
        QCOMPARE(verifyDealFile(nullptr, changed, {}), VerifyStatus::Difference);
        QVERIFY(closed);
    }
};

QTEST_MAIN(VerifyDialogTest)
#include "verify_dialog_test.moc"
