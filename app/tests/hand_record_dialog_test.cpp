#include "app/hand_record_dialog.h"

#include "app/hand_record_panel.h"
#include "app/number_box.h"
#include "settings_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace kestrova;
using test::SettingsFixture;

namespace {

bool operator==(const HandRecordOptions& a, const HandRecordOptions& b) {
    return a.layout == b.layout && a.language == b.language && a.printMedia == b.printMedia &&
           a.tenInDigits == b.tenInDigits && a.dealsPerPage == b.dealsPerPage && a.paper == b.paper;
}

std::unique_ptr<HandRecordDialog> open(SettingsFixture& f) {
    return std::make_unique<HandRecordDialog>(f.applied.handRecord, f.programFolder(), f.notifier);
}

} // namespace

class HandRecordDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void opensWithTheOptionsInForce() {
        SettingsFixture f;
        f.applied.handRecord = {"4x4", "Fr", "Mono", true, 24, "Letter"};
        auto d = open(f);
        QCOMPARE(d->windowTitle(), QStringLiteral("Hand record settings"));
        HandRecordPanel* p = d->panel();
        QCOMPARE(p->dealsPerPage()->minimum(), 1);
        QCOMPARE(p->dealsPerPage()->maximum(), 24);
        QCOMPARE(p->dealsPerPage()->text(), QStringLiteral("24"));
        QCOMPARE(p->layoutList()->currentText(), QStringLiteral("4x4"));
        QCOMPARE(p->languageList()->currentText(), QStringLiteral("Fr"));
        QCOMPARE(p->printMediaList()->currentText(), QStringLiteral("Mono"));
        QCOMPARE(p->paperList()->currentText(), QStringLiteral("Letter"));
        QVERIFY(p->tenForTen()->isChecked());
    }

    void loweredDealsPerPageBecomesTheNextCap() {
        SettingsFixture f;
        auto first = open(f);
        first->panel()->dealsPerPage()->setText(QStringLiteral("12"));
        first->accept();
        QCOMPARE(f.applied.handRecord.dealsPerPage, 12);
        auto second = open(f);
        QCOMPARE(second->panel()->dealsPerPage()->maximum(), 12);
    }

    void typedDealsPerPage_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("result");
        QTest::newRow("30 gives 24") << "30" << 24;
        QTest::newRow("0 keeps") << "0" << 16;
        QTest::newRow("20 above the cap keeps") << "20" << 16;
        QTest::newRow("9") << "9" << 9;
    }
    void typedDealsPerPage() {
        QFETCH(QString, typed);
        QFETCH(int, result);
        SettingsFixture f;
        f.applied.handRecord.dealsPerPage = 16;
        auto d = open(f);
        d->panel()->dealsPerPage()->setText(QString());
        QTest::keyClicks(d->panel()->dealsPerPage()->edit(), typed);
        d->accept();
        QCOMPARE(f.applied.handRecord.dealsPerPage, result);
    }

    void lettersDoNotAppear() {
        SettingsFixture f;
        auto d = open(f);
        d->panel()->dealsPerPage()->setText(QString());
        QTest::keyClicks(d->panel()->dealsPerPage()->edit(), QStringLiteral("a1b"));
        QCOMPARE(d->panel()->dealsPerPage()->text(), QStringLiteral("1"));
    }

    void cancelLeavesEverything() {
        SettingsFixture f;
        const HandRecordOptions before = f.applied.handRecord;
        const Settings stored = f.settings;
        auto d = open(f);
        HandRecordPanel* p = d->panel();
        p->dealsPerPage()->setText(QStringLiteral("3"));
        p->layoutList()->setCurrentText(QStringLiteral("4x4"));
        p->languageList()->setCurrentText(QStringLiteral("Fr"));
        p->printMediaList()->setCurrentText(QStringLiteral("Mono"));
        p->paperList()->setCurrentText(QStringLiteral("Letter"));
        p->tenForTen()->setChecked(true);
        d->reject();
        QVERIFY(f.applied.handRecord == before);
        QCOMPARE(f.settings, stored);
    }

    void okChangesTheRunOnlyAndResetBringsTheSettingsBack() {
        SettingsFixture f;
        auto d = open(f);
        HandRecordPanel* p = d->panel();
        p->layoutList()->setCurrentText(QStringLiteral("4x4"));
        QCOMPARE(p->paperList()->currentText(), QStringLiteral("A4"));
        p->printMediaList()->setCurrentText(QStringLiteral("Mono"));
        p->paperList()->setCurrentText(QStringLiteral("Letter"));
        p->tenForTen()->setChecked(true);
        d->accept();
        QVERIFY(f.applied.handRecord ==
                (HandRecordOptions{"4x4", "En", "Mono", true, 24, "Letter"}));
        QCOMPARE(f.settings.layout, std::string("6x4"));
        QVERIFY(!std::filesystem::exists(f.store.file()));
        // "Reset" puts the settings in force again.
        resetSettings(f.settings, f.programFolder());
        applySettings(f.settings, f.applied);
        QVERIFY(f.applied.handRecord == HandRecordOptions{});
    }

    void missingPrintStylesLeaveNoneUnselected() {
        SettingsFixture f({"KestrovaLayout6x4.css", "KestrovaLangEn.css"});
        auto d = open(f);
        QCOMPARE(f.notifier.messages,
                 (std::vector<test::Message>{{"Failed to find css files", "File error"}}));
        QCOMPARE(d->panel()->printMediaList()->count(), 1);
        QCOMPARE(d->panel()->printMediaList()->currentIndex(), -1);
        d->accept();
        QCOMPARE(f.applied.handRecord.printMedia, std::string());
        QCOMPARE(f.applied.handRecord.layout, std::string("6x4"));
    }
};

QTEST_MAIN(HandRecordDialogTest)
#include "hand_record_dialog_test.moc"
