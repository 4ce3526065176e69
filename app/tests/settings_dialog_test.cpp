/*
 * Drives a SettingsDialog through its widgets and checks what opening, OK and Cancel do to three
 * places: the settings in memory, the options in force and the store file. Each test builds its
 * own SettingsFixture, sets values on it before the dialog is created, then edits widgets and
 * calls accept() or reject(). Saved values are read back with the fixture's stored(), which loads
 * the file into a new Settings, so a value that stayed in memory alone does not pass. Choosers and
 * messages are scripted: a test sets the answer before the click and then looks at what was
 * recorded.
 */
#include "app/settings_dialog.h"

#include "app/hand_record_panel.h"
#include "app/number_box.h"
#include "settings_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace kestrova;
using test::SettingsFixture;

namespace {

// The dialog works on the fixture's own settings and options, so its changes show in f after
// accept(). Declare the fixture before the dialog: locals are destroyed in reverse order, and the
// dialog has to go first.
std::unique_ptr<SettingsDialog> open(SettingsFixture& f) {
    return std::make_unique<SettingsDialog>(SettingsDialogContext{
        f.settings, f.applied, f.store, f.programFolder(), f.notifier, f.files, f.folders});
}

// Gives the texts in list order and says nothing of the selection, so what is offered and what is
// selected are checked apart.
QStringList entries(const QComboBox* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->itemText(i);
    return names;
}

} // namespace

class SettingsDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void opensWithTheSettings() {
        SettingsFixture f;
        f.settings.numberOfBoards = 40;
        // 1006 goes with the ANU radio. The later tests show 1005 for the radio noise one and 1003
        // with neither checked.
        f.settings.entropySource = 1006;
        // The UTF-8 bytes C3 A8 are one character, U+00E8. The hex escape ends at the t because
        // that is no hex digit; a letter from a to f there would be read as part of it.
        f.settings.site = "S\xC3\xA8te";
        f.settings.doDoubleDummy = 1;
        // This is 1 here and false in the applied options below, so a ticked box can come from the
        // settings alone.
        f.settings.tenInDigits = 1;
        f.settings.ddsDll = "/x/libdds.so";
        // The options in force differ from the stored ones: the lists show those in force.
        f.applied.handRecord.layout = "4x4";
        f.applied.handRecord.language = "Fr";
        f.applied.handRecord.printMedia = "Mono";
        f.applied.handRecord.tenInDigits = false;
        auto d = open(f);
        QCOMPARE(d->windowTitle(), QStringLiteral("Settings"));
        QCOMPARE(d->numberOfBoards()->text(), QStringLiteral("40"));
        QVERIFY(d->anuRadio()->isChecked());
        QVERIFY(!d->radioNoiseRadio()->isChecked());
        QCOMPARE(d->siteBox()->text(), QString::fromUtf8("S\u00E8te"));
        QVERIFY(d->doubleDummyBox()->isChecked());
        QCOMPARE(d->handRecord()->layoutList()->currentText(), QStringLiteral("4x4"));
        QCOMPARE(d->handRecord()->languageList()->currentText(), QStringLiteral("Fr"));
        QCOMPARE(d->handRecord()->printMediaList()->currentText(), QStringLiteral("Mono"));
        QVERIFY(d->handRecord()->tenForTen()->isChecked()); // the stored one
        // No working directory or Lua library was set above, so these boxes show defaults that lie
        // under the program folder, unlike the DDS path.
        QCOMPARE(d->workingDirectoryBox()->text(),
                 QString::fromStdString(f.programFolder() + "Outputs/"));
        QCOMPARE(d->libraryBox(SettingsDialog::Dds)->text(), QStringLiteral("/x/libdds.so"));
        QCOMPARE(d->libraryBox(SettingsDialog::Lua)->text(),
                 QString::fromStdString(f.programFolder() + "dll/liblua53.so"));
        // The trailing space is part of the label, and the comparison is exact.
        QCOMPARE(d->securityBox(SettingsDialog::SecurityChanges)->text(),
                 QStringLiteral("Allow security settings changes "));
        QVERIFY(f.notifier.messages.empty());
    }

    void okSavesAndPutsInForce() {
        SettingsFixture f;
        auto d = open(f);
        d->numberOfBoards()->setText(QStringLiteral("12"));
        d->radioNoiseRadio()->setChecked(true);
        d->siteBox()->setText(QString::fromUtf8("S\u00E8te"));
        d->doubleDummyBox()->setChecked(true);
        d->handRecord()->layoutList()->setCurrentText(QStringLiteral("4x4"));
        d->handRecord()->dealsPerPage()->setText(QStringLiteral("6"));
        d->handRecord()->tenForTen()->setChecked(true);
        d->handRecord()->paperList()->setCurrentText(QStringLiteral("Letter"));
        d->securityBox(SettingsDialog::DealsLoad)->setChecked(false);
        d->libraryBox(SettingsDialog::Wkhtmltox)->setText(QStringLiteral("/opt/w/libw.so"));
        d->accept();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QVERIFY(d->saved());
        const Settings stored = f.stored();
        // Comparing whole objects catches a field that reached the file but not the settings in
        // memory, or the other way round. The checks below then pin the edited values.
        QCOMPARE(stored, f.settings);
        QCOMPARE(stored.numberOfBoards, 12);
        QCOMPARE(stored.entropySource, 1005);
        QCOMPARE(stored.site, std::string("S\xC3\xA8te"));
        QCOMPARE(stored.doDoubleDummy, 1);
        QCOMPARE(stored.layout, std::string("4x4"));
        QCOMPARE(stored.dealsPerPage, 6);
        QCOMPARE(stored.tenInDigits, 1);
        QCOMPARE(stored.paper, std::string("Letter"));
        QCOMPARE(stored.allowDealsLoad, 0);
        QCOMPARE(stored.wkhtmltoxDll, std::string("/opt/w/libw.so"));
        // OK updates the options in force as well; the test makes no applySettings() call of its
        // own after the edits.
        QCOMPARE(f.applied.handRecord.layout, std::string("4x4"));
        QCOMPARE(f.applied.handRecord.dealsPerPage, 6);
        QCOMPARE(f.applied.handRecord.paper, std::string("Letter"));
        QVERIFY(f.applied.handRecord.tenInDigits);
    }

    void storeFailureStillClosesWithTheDialogsValues() {
        SettingsFixture f;
        // A store whose folder is a plain file can be neither read nor written.
        std::ofstream(f.dir.path() / "blocker") << "x";
        // The path runs through blocker as if it were a folder, so the file cannot be created. The
        // temporary stream above closes at the end of its statement, so blocker exists by now.
        SettingsStore broken(f.dir.path() / "blocker" / "settings.json", f.notifier);
        // open() hands over f.store, so the context is built here with the broken store in its
        // place.
        auto d = std::make_unique<SettingsDialog>(SettingsDialogContext{
            f.settings, f.applied, broken, f.programFolder(), f.notifier, f.files, f.folders});
        d->numberOfBoards()->setText(QStringLiteral("20"));
        d->accept();
        // A failed save shows in saved() and in one message, not in the result: the dialog still
        // closes as accepted, and the settings in memory take the 20.
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QVERIFY(!d->saved());
        QCOMPARE(f.notifier.messages,
                 (std::vector<test::Message>{{"Failed to access registry", "Registry Error"}}));
        QCOMPARE(f.settings.numberOfBoards, 20);
    }

    void cancelChangesNothing() {
        SettingsFixture f;
        // A copy taken before the dialog exists, since f.settings itself is what the dialog could
        // change.
        const Settings before = f.settings;
        auto d = open(f);
        f.folders.answer = "/somewhere/else";
        d->workingDirectoryChange()->click();
        d->numberOfBoards()->setText(QStringLiteral("5"));
        d->securityBox(SettingsDialog::FullSourceSave)->setChecked(false);
        d->reject();
        QCOMPARE(f.settings, before);
        // The fixture does not save by itself, so a missing file shows that neither the folder
        // chooser nor Cancel wrote anything.
        QVERIFY(!std::filesystem::exists(f.store.file()));
    }

    void cameraSourceStoresNone() {
        SettingsFixture f; // first-run default: the camera
        QCOMPARE(f.settings.entropySource, 1003);
        auto d = open(f);
        QVERIFY(!d->radioNoiseRadio()->isChecked());
        QVERIFY(!d->anuRadio()->isChecked());
        // With neither radio checked, OK stores 0 and does not keep the 1003 it started from.
        d->accept();
        QCOMPARE(f.stored().entropySource, 0);
    }

    void dealsPerPageIsCappedByTheValueInForce_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        // The cap is 12, the value in force. 7 lies within it and is kept. 20 is over 12 but not
        // over 24 and falls back to 12. 30 is over 24 and becomes 24, which is more than the cap.
        // Zero and an empty box give 12 as well.
        QTest::newRow("within") << "7" << 7;
        QTest::newRow("above the cap, above 24") << "30" << 24;
        QTest::newRow("above the cap, up to 24") << "20" << 12;
        QTest::newRow("zero") << "0" << 12;
        QTest::newRow("empty") << "" << 12;
    }
    void dealsPerPageIsCappedByTheValueInForce() {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        SettingsFixture f;
        // Set after the fixture has applied its defaults and before the dialog opens, because the
        // box takes its maximum and its first text from this value.
        f.applied.handRecord.dealsPerPage = 12;
        auto d = open(f);
        QCOMPARE(d->handRecord()->dealsPerPage()->maximum(), 12);
        QCOMPARE(d->handRecord()->dealsPerPage()->text(), QStringLiteral("12"));
        d->handRecord()->dealsPerPage()->setText(typed);
        d->accept();
        QCOMPARE(f.stored().dealsPerPage, stored);
    }

    void emptyBoardsBoxKeepsTheValue() {
        SettingsFixture f;
        f.settings.numberOfBoards = 40;
        auto d = open(f);
        // An empty box holds no number, so the earlier 40 is stored and not 0.
        d->numberOfBoards()->setText(QString());
        d->accept();
        QCOMPARE(f.stored().numberOfBoards, 40);
    }

    void lettersDoNotReachTheNumberBoxes() {
        SettingsFixture f;
        auto d = open(f);
        // Emptied first, so that the typed keys make up the whole text. They go to the inner edit
        // as key events, where the x is dropped and 1x2 becomes 12.
        d->numberOfBoards()->setText(QString());
        QTest::keyClicks(d->numberOfBoards()->edit(), QStringLiteral("1x2"));
        QCOMPARE(d->numberOfBoards()->text(), QStringLiteral("12"));
    }

    void securityBoxesFollowTheirFlag() {
        SettingsFixture f;
        // With this flag at 0 the boxes are locked, yet they still show their own flags, and OK
        // writes those back unchanged: 0 for loading deals, 1 for the full source save.
        f.settings.allowSecuritySettingsChanges = 0;
        f.settings.allowDealsLoad = 0;
        auto d = open(f);
        // The loop takes the boxes to be numbered 0 to 4 without gaps. A further box needs a
        // higher bound here and in the two loops of turningSecurityChangesOffIsFinal.
        for (int i = 0; i < 5; ++i)
            QVERIFY(!d->securityBox(static_cast<SettingsDialog::SecurityBox>(i))->isEnabled());
        QVERIFY(d->securityBox(SettingsDialog::FullSourceSave)->isChecked());
        QVERIFY(!d->securityBox(SettingsDialog::DealsLoad)->isChecked());
        d->accept();
        const Settings stored = f.stored();
        QCOMPARE(stored.allowSecuritySettingsChanges, 0);
        QCOMPARE(stored.allowDealsLoad, 0);
        QCOMPARE(stored.allowFullSourceSave, 1);
    }

    void turningSecurityChangesOffIsFinal() {
        SettingsFixture f;
        auto first = open(f);
        for (int i = 0; i < 5; ++i)
            QVERIFY(first->securityBox(static_cast<SettingsDialog::SecurityBox>(i))->isEnabled());
        first->securityBox(SettingsDialog::SecurityChanges)->setChecked(false);
        first->accept();
        QCOMPARE(f.stored().allowSecuritySettingsChanges, 0);
        // The lock works through the saved settings: the first dialog opened with its boxes
        // enabled, and this one, opened on the same f.settings after OK, has them disabled.
        auto second = open(f);
        for (int i = 0; i < 5; ++i)
            QVERIFY(!second->securityBox(static_cast<SettingsDialog::SecurityBox>(i))->isEnabled());
        bool warned = false;
        // The warning is found by its exact text. findChildren also looks into nested widgets, so
        // the label may sit in a group or panel.
        for (auto* l : second->findChildren<QLabel*>())
            warned |= l->text() == QStringLiteral("WARNING: this is a once-only deselection");
        QVERIFY(warned);
    }

    void healthChecksBoxFollowsTheSetting_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("securityChanges");
        QTest::addColumn<int>("saved"); // after OK with the box clicked once
        // One click and OK turn 1 into 0 and 0 into 1. In the last row security changes are off,
        // the click is lost and 1 stays 1.
        QTest::newRow("on, turned off") << 1 << 1 << 0;
        QTest::newRow("off, turned on") << 0 << 1 << 1;
        QTest::newRow("on, locked") << 1 << 0 << 1;
    }
    void healthChecksBoxFollowsTheSetting() {
        QFETCH(int, stored);
        QFETCH(int, securityChanges);
        QFETCH(int, saved);
        SettingsFixture f;
        f.settings.healthChecks = stored;
        f.settings.allowSecuritySettingsChanges = securityChanges;
        auto d = open(f);
        QCheckBox* box = d->healthChecksBox();
        QCOMPARE(box->text(), QStringLiteral("Health checks on entropy"));
        QCOMPARE(box->isChecked(), stored != 0);
        QCOMPARE(box->isEnabled(), securityChanges != 0);
        // click() does nothing on a disabled box, whereas setChecked() would change it and hide a
        // missing lock.
        box->click(); // a grey box ignores it
        d->accept();
        QCOMPARE(f.settings.healthChecks, saved);
        QCOMPARE(f.stored().healthChecks, saved);
    }

    void listsComeFromTheStyleFiles() {
        SettingsFixture f;
        auto d = open(f);
        // The fixture creates 6x4 before 4x4 and 6x4 is the selected one, yet 4x4 comes first, so
        // neither of these decides the order.
        QCOMPARE(entries(d->handRecord()->layoutList()),
                 (QStringList{QStringLiteral("4x4"), QStringLiteral("6x4")}));
        QCOMPARE(d->handRecord()->layoutList()->currentText(), QStringLiteral("6x4"));
        QCOMPARE(entries(d->handRecord()->printMediaList()),
                 (QStringList{QStringLiteral("none"), QStringLiteral("Mono")}));
        QCOMPARE(d->handRecord()->printMediaList()->currentText(), QStringLiteral("none"));
    }

    void missingStyleFilesAreReportedAndStoredEmpty() {
        // With a layout file alone, language and print media each lack their files, which makes
        // two equal messages.
        SettingsFixture f({"KestrovaLayout6x4.css"});
        auto d = open(f);
        const test::Message missing{"Failed to find css files", "File error"};
        QCOMPARE(f.notifier.messages, (std::vector<test::Message>{missing, missing}));
        QCOMPARE(d->handRecord()->languageList()->count(), 0);
        QCOMPARE(entries(d->handRecord()->printMediaList()), QStringList{QStringLiteral("none")});
        // The list still offers none, but index -1 means that nothing is selected, so an empty
        // string is stored and not the word none.
        QCOMPARE(d->handRecord()->printMediaList()->currentIndex(), -1);
        d->accept();
        const Settings stored = f.stored();
        QCOMPARE(stored.layout, std::string("6x4"));
        QCOMPARE(stored.language, std::string());
        QCOMPARE(stored.printMedia, std::string());
    }

    void workingDirectoryChooserEndsWithSeparator_data() {
        QTest::addColumn<QString>("chosen");
        // Both rows must end as /data/events/: a separator is added where it lacks one and not
        // doubled where it is there.
        QTest::newRow("plain") << "/data/events";
        QTest::newRow("with separator") << "/data/events/";
    }
    void workingDirectoryChooserEndsWithSeparator() {
        QFETCH(QString, chosen);
        SettingsFixture f;
        f.settings.workingDirectory = "/stored/";
        auto d = open(f);
        d->workingDirectoryBox()->setText(QStringLiteral("/typed/"));
        f.folders.answer = chosen.toStdString();
        d->workingDirectoryChange()->click();
        QCOMPARE(d->workingDirectoryBox()->text(), QStringLiteral("/data/events/"));
        // The chooser starts at the stored folder, not at the box.
        QCOMPARE(f.folders.starts, std::vector<std::string>{"/stored/"});
        // An empty optional stands for Cancel, and the box keeps the folder chosen before. The
        // start folders are compared above because this click records a second one.
        f.folders.answer.reset();
        d->workingDirectoryChange()->click();
        QCOMPARE(d->workingDirectoryBox()->text(), QStringLiteral("/data/events/"));
    }

    void libraryChoosersAskForTheirType_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("type");
        // The enum value travels as an int and is cast back in the test. The type column is the
        // expected name of the request's single filter.
        QTest::newRow("DDS") << int(SettingsDialog::Dds) << "DDS DLL";
        QTest::newRow("Lua") << int(SettingsDialog::Lua) << "Lua DLL";
        QTest::newRow("wkhtmltox") << int(SettingsDialog::Wkhtmltox) << "wkhmtltox DLL";
    }
    void libraryChoosersAskForTheirType() {
        QFETCH(int, box);
        QFETCH(QString, type);
        SettingsFixture f;
        auto d = open(f);
        const auto which = static_cast<SettingsDialog::LibraryBox>(box);
        // The path in the box is split for the chooser: /usr/lib/x becomes the initial folder and
        // libthing.so.0 the initial name.
        d->libraryBox(which)->setText(QStringLiteral("/usr/lib/x/libthing.so.0"));
        f.files.answer("/usr/lib/y/libother.so.1");
        d->libraryChange(which)->click();
        QCOMPARE(f.files.opened.size(), std::size_t{1});
        // Read r before the next chooser click: another recorded request could move the element it
        // refers to.
        const FileDialogRequest& r = f.files.opened[0];
        QCOMPARE(r.filters.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(r.filters[0].name), type);
        // The star after .so lets versioned names such as libother.so.1 match.
        QCOMPARE(r.filters[0].pattern, std::string("*.so*"));
        QCOMPARE(r.initialFolder, std::string("/usr/lib/x"));
        QCOMPARE(r.initialName, std::string("libthing.so.0"));
        QCOMPARE(d->libraryBox(which)->text(), QStringLiteral("/usr/lib/y/libother.so.1"));
        f.files.cancel();
        d->libraryChange(which)->click();
        QCOMPARE(d->libraryBox(which)->text(), QStringLiteral("/usr/lib/y/libother.so.1"));
    }

    void longSiteIsCutToWholeCharactersTheStoreKeeps() {
        SettingsFixture f;
        auto d = open(f);
        d->siteBox()->setText(QString(200, QChar(0x00E8))); // 400 bytes of UTF-8
        d->accept();
        const Settings stored = f.stored();
        // Each character takes two bytes, so 254 bytes are 127 whole ones and a 128th would make
        // 256. Comparing the decoded text as well shows that no half character is left at the end.
        QCOMPARE(stored.site.size(), std::size_t{254});
        QCOMPARE(QString::fromStdString(stored.site), QString(127, QChar(0x00E8)));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(SettingsDialogTest)
#include "settings_dialog_test.moc"
