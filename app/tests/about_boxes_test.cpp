#include "app/about_boxes.h"

#include "engine/control_ids.h"
#include "app/shell_opener.h"
#include "app/wkhtmltox_version.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

using namespace kestrova;

namespace {

struct RecordingLinks : ShellOpener {
    void open(const std::string& address) override { opened.push_back(address); }
    std::vector<std::string> opened;
};

// What the real providers answer when every library path names a missing file.
struct MissingLibraries {
    std::string missing = "/nonexistent/kestrova/libnothing.so";
    int asked = 0;
    RecordingLinks links;
    AboutSources sources() {
        AboutSources s;
        s.wkhtmltopdfVersion = [this] {
            ++asked;
            return wkhtmltopdfVersionText(missing);
        };
        s.ddsVersionLine = [this] {
            ++asked;
            return std::string("DDS DLL Not Found");
        };
        s.luaVersion = [this] {
            ++asked;
            return std::string("DLL Not Found");
        };
        s.links = &links;
        return s;
    }
};

} // namespace

class AboutBoxesTest : public QObject {
    Q_OBJECT
  private slots:
    void eachCommandOpensItsBox_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("versionLine");
        QTest::addColumn<QString>("address");
        QTest::newRow("Kestrova") << ids::kAboutKestrova << "About Kestrova"
                                  << "Kestrova alpha 0.30"
                                  << "";
        QTest::newRow("ANU") << ids::kAboutAnu << "About ANU"
                             << "True random number generator using vacuum noise"
                             << "https://qrng.anu.edu.au";
        QTest::newRow("RANDOM.ORG") << ids::kAboutRadioNoise << "About RANDOM.ORG"
                                    << "True random number generator using radio noise"
                                    << "https://www.random.org";
        QTest::newRow("DDS") << ids::kAboutDds << "About DDS"
                             << "DDS DLL Not Found"
                             << "https://github.com/dds-bridge/dds";
        QTest::newRow("wkhtmltopdf") << ids::kAboutWkhtmltopdf << "About wk<html>topdf"
                                     << "DLL Not Found"
                                     << "https://wkhtmltopdf.org";
        QTest::newRow("Lua") << ids::kAboutLua << "About Lua"
                             << "DLL Not Found"
                             << "https://www.lua.org";
    }
    void eachCommandOpensItsBox() {
        QFETCH(int, command);
        QFETCH(QString, caption);
        QFETCH(QString, versionLine);
        QFETCH(QString, address);
        MissingLibraries libraries;
        const auto which = aboutBoxForCommand(command);
        QVERIFY(which.has_value());
        AboutDialog box(*which, libraries.sources());
        QCOMPARE(box.windowTitle(), caption);
        QCOMPARE(box.versionLine(), versionLine);
        const bool library = command == ids::kAboutDds || command == ids::kAboutWkhtmltopdf ||
                             command == ids::kAboutLua;
        QCOMPARE(libraries.asked, library ? 1 : 0);
        QCOMPARE(box.linkAddress(), address);
        // Nothing on OK's line runs up to it, however long its text ("DLL Not Found").
        box.layout()->activate();
        QPushButton* ok = nullptr;
        for (auto* b : box.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("OK"))
                ok = b;
        QVERIFY(ok);
        for (auto* label : box.findChildren<QLabel*>()) {
            const QRect r = label->geometry();
            if (r.bottom() < ok->geometry().top() || r.top() > ok->geometry().bottom())
                continue;
            QVERIFY2(ok->geometry().left() - r.right() > box.fontMetrics().averageCharWidth(),
                     qPrintable(label->text()));
        }
        if (!address.isEmpty()) {
            QVERIFY(box.link() != nullptr);
            emit box.link()->linkActivated(address);
            QCOMPARE(libraries.links.opened, std::vector<std::string>{address.toStdString()});
        }
    }

    void otherCommandsOpenNoBox() { QVERIFY(!aboutBoxForCommand(ids::kViewDeals).has_value()); }

    void okCloses() {
        MissingLibraries libraries;
        AboutDialog box(AboutBox::Kestrova, libraries.sources());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::keyClick(&box, Qt::Key_Return);
        QVERIFY(box.isHidden());
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }

    void wkhtmltoxVersionFromTheLibrary_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing file") << "/nonexistent/libwkhtmltox.so"
                                      << "DLL Not Found";
        QTest::newRow("not a library") << "/etc/hostname"
                                       << "DLL Not Found";
        QTest::newRow("no version function") << KESTROVA_LUA_LIBRARY << "Version string not found";
        // 63 characters, the two-byte letter kept whole.
        QTest::newRow("version")
            << KESTROVA_VERSION_FIXTURE
            << QString::fromUtf8(
                   "0.12.6 fixture \u00E9 abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrst");
    }
    void wkhtmltoxVersionFromTheLibrary() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        const std::string text = wkhtmltopdfVersionText(path.toStdString());
        QCOMPARE(QString::fromStdString(text), expected);
        QCOMPARE(QString::fromStdString(text).size(), expected.size());
    }
};

QTEST_MAIN(AboutBoxesTest)
#include "about_boxes_test.moc"
