#include "main_window.h"

#include "app/controller.h"
#include "app/dialog_layout.h"
#include "app/folder_chooser.h"
#include "app/number_box.h"
#include "app/open_files.h"
#include "app/program_icon.h"
#include "app/qt_seams.h"
#include "app/range_selector.h"
#include "app/window_access.h"
#include "engine/control_ids.h"
#include "engine/deal_maker.h"
#include "writers/output_formats.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>

namespace kestrova {

namespace {

constexpr int kWidthDu = 652;
constexpr int kHeightDu = 404;

// The fixed-pitch font of the entropy and deals boxes: 13 pixels high, smaller only where a
// full line (four boards, five boards of entropy) would not fit the box's width. Every character
// of a line is as wide as a digit, so the line is measured as so many digits, without laying out
// a whole line for each size.
QFont boxFont(int boxWidth) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setWeight(QFont::Normal);
    constexpr int lineLength = 4 * 34;
    for (int pixels = 13; pixels > 8; --pixels) {
        f.setPixelSize(pixels);
        const qreal digit = QFontMetricsF(f).horizontalAdvance(QLatin1Char('0'));
        if (qRound(lineLength * digit) + 12 <= boxWidth)
            break;
    }
    return f;
}

// Gives a fixed-pitch box its font when it first shows text or takes the focus. An empty box
// looks the same in any font, and choosing the font loads it: a start that never fills the box
// need not load a second font family before the window is up.
class FixedFontOnFirstUse : public QObject {
  public:
    FixedFontOnFirstUse(QPlainTextEdit* box, std::function<QFont()> font)
        : QObject(box), box_(box), font_(std::move(font)) {
        box->installEventFilter(this);
        connect(box->document(), &QTextDocument::contentsChanged, this, [this] { apply(); });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && event->type() == QEvent::FocusIn)
            apply();
        return false;
    }

  private:
    void apply() {
        if (applied_)
            return;
        applied_ = true;
        box_->removeEventFilter(this);
        box_->setFont(font_());
    }

    QPlainTextEdit* box_;
    std::function<QFont()> font_;
    bool applied_ = false;
};

} // namespace

MainWindow::MainWindow(Environment environment, QWidget* parent)
    : QMainWindow(parent), environment_(std::move(environment)) {
    setWindowTitle(QStringLiteral("Kestrova"));
    setWindowIcon(programIcon());
    if (!environment_.notifier) {
        messageBoxes_ = std::make_unique<MessageBoxNotifier>(this);
        environment_.notifier = messageBoxes_.get();
    }
    if (!environment_.fileDialogs) {
        fileDialogs_ = std::make_unique<QtFileDialogs>(this);
        environment_.fileDialogs = fileDialogs_.get();
    }
    // Every file dialog of the window can be answered in advance by a file from the command
    // line.
    answering_ = std::make_unique<AnsweringFileDialogs>(*environment_.fileDialogs);
    environment_.fileDialogs = answering_.get();
    if (!environment_.shell) {
        shell_ = std::make_unique<DesktopShell>(*environment_.notifier);
        environment_.shell = shell_.get();
    }
    if (!environment_.readings) {
        readings_ = std::make_unique<SystemSeedReadings>();
        environment_.readings = readings_.get();
    }
    if (!environment_.questioner) {
        questions_ = std::make_unique<MessageBoxQuestioner>(this);
        environment_.questioner = questions_.get();
    }
    if (!environment_.folderChooser) {
        folderChooser_ = std::make_unique<QtFolderChooser>(this);
        environment_.folderChooser = folderChooser_.get();
    }
    if (environment_.settingsFile.empty())
        environment_.settingsFile = SettingsStore::defaultLocation();
    if (environment_.programFolder.empty())
        environment_.programFolder = kestrova::programFolder();

    // Dialog units: a quarter of the average character width, an eighth of the line height.
    const QFontMetricsF metrics(font());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    unitX_ = metrics.horizontalAdvance(letters) / static_cast<qreal>(letters.size()) / 4.0;
    unitY_ = metrics.height() / 8.0;

    buildControls();
    buildMenus();
    controller_ = std::make_unique<Controller>(controls_, this, environment_);
    connectCommands();
    startedUp_ = controller_->startUp();
}

int runMainWindow(Environment environment, const std::vector<std::string>& files) {
    MainWindow window(std::move(environment));
    if (!window.startedUp())
        return 1;
    window.show();
    // A command turned off in the settings (Import, Pick) or a Scripting window that could
    // not start leaves its file unopened.
    for (const std::string& file : window.openFiles(files))
        std::cerr << "kestrova: '" << file << "' was not opened\n";
    return QApplication::exec();
}

std::vector<std::string> MainWindow::openFiles(const std::vector<std::string>& files) {
    return kestrova::openFiles(*controller_, *answering_, files);
}

MainWindow::~MainWindow() {
    controller_->shutDown();
}

QRect MainWindow::du(int x, int y, int w, int h) const {
    return QRect(qRound(x * unitX_), qRound(y * unitY_), qRound(w * unitX_), qRound(h * unitY_));
}

void MainWindow::buildControls() {
    auto* central = new QWidget(this);
    central->setFixedSize(du(0, 0, kWidthDu, kHeightDu).size());
    setCentralWidget(central);
    auto& w = controls_.widgets;

    auto label = [&](const QString& text, QRect r, int id = 0) {
        auto* l = new QLabel(text, central);
        l->setGeometry(r);
        if (id)
            w.insert(id, l);
        return l;
    };
    auto button = [&](int id, const QString& text, QRect r, bool enabled = true) {
        auto* b = new QPushButton(text, central);
        b->setGeometry(r);
        b->setEnabled(enabled);
        b->setAutoDefault(false);
        w.insert(id, b);
        return b;
    };
    auto lineEdit = [&](int id, QRect r) {
        auto* e = new QLineEdit(central);
        e->setMaxLength(255);
        e->setGeometry(r);
        w.insert(id, e);
        return e;
    };
    auto picture = [&](int id, QRect r) {
        auto* p = new QLabel(central);
        p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        p->setGeometry(r);
        w.insert(id, p);
    };
    // A control inside a frame, at its place in the window.
    auto placeIn = [&](QWidget* control, QRect r) {
        control->setGeometry(r.translated(-control->parentWidget()->pos()));
    };
    // The entropy and deals boxes are as wide as each other: the font chosen for the first
    // serves both.
    auto fixedFont = std::make_shared<std::optional<std::pair<int, QFont>>>();
    auto textBox = [&](int id, QRect r, bool fixedPitch) {
        auto* t = new QPlainTextEdit(central);
        t->setReadOnly(true);
        t->setGeometry(r);
        if (fixedPitch) {
            new FixedFontOnFirstUse(t, [fixedFont, width = r.width()] {
                if (!*fixedFont || (*fixedFont)->first != width)
                    fixedFont->emplace(width, boxFont(width));
                return (*fixedFont)->second;
            });
            t->setLineWrapMode(QPlainTextEdit::NoWrap);
        }
        w.insert(id, t);
        return t;
    };

    QLabel* boardsLabel = label(QStringLiteral("Number of boards"), du(20, 18, 60, 8));
    controls_.boards = new NumberBox(2, central);
    boardsLabel->setBuddy(controls_.boards);
    controls_.boards->setGeometry(du(84, 16, 41, 12));
    w.insert(ids::kNumberOfBoards, controls_.boards);
    label(QStringLiteral("Site"), du(140, 18, 18, 8))
        ->setBuddy(controls_.site = lineEdit(ids::kSite, du(160, 16, 118, 12)));
    QLabel* dateLabel = label(QStringLiteral("Date"), du(298, 18, 18, 8));
    controls_.date = new QDateEdit(central);
    // The long date without the weekday, which the box is too narrow to show.
    controls_.date->setDisplayFormat(QStringLiteral("d MMMM yyyy"));
    controls_.date->setCalendarPopup(true);
    controls_.date->setGeometry(du(318, 16, 80, 12));
    w.insert(ids::kDate, controls_.date);
    dateLabel->setBuddy(controls_.date);
    label(QStringLiteral("Event"), du(418, 18, 18, 8))
        ->setBuddy(controls_.event = lineEdit(ids::kEvent, du(438, 16, 118, 12)));

    picture(ids::kCameraPicture, du(20, 46, 50, 50));
    picture(ids::kMicrophonePicture, du(80, 46, 50, 50));
    controls_.entropyFileStatus = textBox(ids::kEntropyFileStatus, du(260, 46, 50, 50), false);
    controls_.entropyFileStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    picture(ids::kImagePicture, du(320, 46, 50, 50));
    picture(ids::kSoundPicture, du(380, 46, 50, 50));
    button(ids::kSnap, QStringLiteral("Snap"), du(20, 101, 50, 14));
    button(ids::kRecord, QStringLiteral("Record"), du(80, 101, 50, 14));
    button(ids::kPick, QStringLiteral("Pick"), du(260, 101, 50, 14));
    button(ids::kOpenImage, QStringLiteral("Open"), du(320, 101, 50, 14));
    button(ids::kOpenSound, QStringLiteral("Open"), du(380, 101, 50, 14));

    auto* sourceGroup = new QGroupBox(QStringLiteral("Entropy source"), central);
    sourceGroup->setGeometry(du(20, 120, 460, 31));
    controls_.sources = new QButtonGroup(this);
    const struct {
        int id;
        const char* text;
        int x, width;
    } radios[] = {
        {ids::kCameraSource, "Camera", 30, 41},
        {ids::kMicrophoneSource, "Microphone", 90, 53},
        {ids::kRadioNoiseSource, "RANDOM.ORG", 150, 57},
        {ids::kAnuSource, "ANU", 210, 30},
        {ids::kEntropyFileSource, ".ksve file", 270, 43},
        {ids::kImageFileSource, "Image file", 330, 47},
        {ids::kSoundFileSource, "Sound file", 390, 47},
    };
    for (const auto& r : radios) {
        // Inside their frame, so that a reader announces the group with them. A caption wider
        // than its place widens it when the form is fitted.
        auto* radio = new QRadioButton(QString::fromUtf8(r.text), sourceGroup);
        placeIn(radio, du(r.x, 132, r.width, 10));
        controls_.sources->addButton(radio, r.id);
        w.insert(r.id, radio);
    }

    button(ids::kGetEntropy, QStringLiteral("Get Entropy"), du(20, 166, 50, 14), false);
    button(ids::kClearEntropy, QStringLiteral("Clear Entropy"), du(20, 184, 50, 14), false);
    controls_.entropyLabel =
        label(QStringLiteral("None generated"), du(22, 214, 54, 8), ids::kEntropyLabel);
    controls_.entropyBox = textBox(ids::kEntropyBox, du(78, 166, 560, 56), true);

    button(ids::kMakeDeals, QStringLiteral("Make Deals"), du(20, 242, 50, 14), false);
    button(ids::kSaveDeals, QStringLiteral("Save Deals"), du(20, 260, 50, 14), false);
    button(ids::kClearDeals, QStringLiteral("Clear Deals"), du(20, 278, 50, 14), false);
    controls_.dealsLabel =
        label(QStringLiteral("None dealt"), du(22, 296, 54, 8), ids::kDealsLabel);
    controls_.dealsBox = textBox(ids::kDealsBox, du(78, 242, 560, 64), true);
    button(ids::kViewDeals, QStringLiteral("View Deals"), du(20, 310, 50, 14), false);

    controls_.solveDoubleDummy = new QCheckBox(QStringLiteral("Solve double-dummy "), central);
    controls_.solveDoubleDummy->setGeometry(du(21, 332, 79, 10));
    w.insert(ids::kSolveDoubleDummy, controls_.solveDoubleDummy);
    QLabel* firstBoardLabel = label(QStringLiteral("First board number"), du(200, 333, 69, 8));
    controls_.firstBoard = new NumberBox(4, central);
    firstBoardLabel->setBuddy(controls_.firstBoard);
    controls_.firstBoard->setGeometry(du(268, 331, 51, 12));
    w.insert(ids::kFirstBoard, controls_.firstBoard);
    controls_.range = new RangeSelector(central);
    controls_.range->setGeometry(du(390, 324, 248, 20));
    w.insert(ids::kRangeFrom, controls_.range);
    w.insert(ids::kRangeTo, controls_.range);
    controls_.rangeLabel = label(QString(), du(455, 348, 120, 8), ids::kRangeLabel);

    button(ids::kWriteFiles, QStringLiteral("Write files"), du(20, 351, 50, 14), false);
    // One box per output format, 44 units apart, each with its "Open" button below it.
    constexpr int kFormatPitch = 44;
    const int formatCount = static_cast<int>(outputFormats().size());
    auto* formatGroup = new QGroupBox(QStringLiteral("Output formats"), central);
    formatGroup->setGeometry(du(100, 349, 30 + kFormatPitch * formatCount, 34));
    // One check box and one "Open" button per output format, in the table's order: a new
    // format in the table is a new place in the frame.
    const auto& formats = outputFormats();
    for (int k = 0; k < formatCount; ++k) {
        const OutputFormat& f = formats[static_cast<std::size_t>(k)];
        const QString name =
            QString::fromUtf8(f.name.data(), static_cast<qsizetype>(f.name.size()));
        auto* box = new QCheckBox(name, formatGroup);
        placeIn(box, du(122 + kFormatPitch * k, 362, 33, 10));
        w.insert(f.box, box);
    }
    for (int k = 0; k < formatCount; ++k)
        button(formats[static_cast<std::size_t>(k)].open, QStringLiteral("Open"),
               du(113 + kFormatPitch * k, 386, 28, 14), false);
    button(ids::kCssSettings, QStringLiteral("CSS Settings"), du(20, 369, 50, 14));
    button(ids::kExit, QStringLiteral("Exit"), du(588, 386, 50, 14));

    makeWindowAccessible(controls_);
    // Kept in dialog units from here on: a new font or screen lays the form out again, and a
    // caption the font makes too wide widens its control.
    layout_ = new DialogLayout(this);
    layout_->capture(central, {unitX_, unitY_});
    layout_->apply({unitX_, unitY_});
}

void MainWindow::buildMenus() {
    auto add = [this](QMenu* menu, int id, const QString& text, bool enabled = true) {
        QAction* a = menu->addAction(text);
        a->setEnabled(enabled);
        controls_.actions.insert(id, a);
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, ids::kSaveSnap, QStringLiteral("Save &snap"), false);
    add(file, ids::kSaveWav, QStringLiteral("Save &wav"), false);
    add(file, ids::kSaveEntropy, QStringLiteral("Save &entropy"), false);
    add(file, ids::kVerifyDealFile, QStringLiteral("Verify deal file..."));
    add(file, ids::kExit, QStringLiteral("E&xit"));
    QMenu* settings = menuBar()->addMenu(QStringLiteral("&Settings"));
    add(settings, ids::kSettingsEdit, QStringLiteral("Edit"));
    add(settings, ids::kSettingsReset, QStringLiteral("Reset"));
    add(settings, ids::kDeleteRegistryEntries, QStringLiteral("Delete registry entries"));
    controls_.importMenu = menuBar()->addMenu(QStringLiteral("&Import"));
    add(controls_.importMenu, ids::kImportUseAll, QStringLiteral("&Use all in file"));
    add(controls_.importMenu, ids::kImportAsNeeded, QStringLiteral("Use as &needed"));
    QMenu* scripting = menuBar()->addMenu(QStringLiteral("S&cripting"));
    // One mnemonic: the toolkit acts on the first mark only, and a reader spoke the second
    // as a literal "&". The menu shows the same "Script editor".
    add(scripting, ids::kScriptEditor, QStringLiteral("&Script editor"));
    add(scripting, ids::kLoadScript, QStringLiteral("&Load script"));
    add(scripting, ids::kRunScript, QStringLiteral("&Run script"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    add(help, ids::kAboutKestrova, QStringLiteral("&About Kestrova"));
    add(help, ids::kAboutAnu, QStringLiteral("About ANU"));
    add(help, ids::kAboutRadioNoise, QStringLiteral("About RANDOM.ORG"));
    add(help, ids::kAboutDds, QStringLiteral("About DDS"));
    add(help, ids::kAboutLua, QStringLiteral("About Lua"));
    add(help, ids::kAboutWkhtmltopdf, QStringLiteral("About wkhtmltopdf"));
}

void MainWindow::connectCommands() {
    Controller* c = controller_.get();
    for (auto it = controls_.actions.begin(); it != controls_.actions.end(); ++it) {
        const int id = it.key();
        connect(it.value(), &QAction::triggered, c, [c, id] { c->command(id); });
    }
    for (auto it = controls_.widgets.begin(); it != controls_.widgets.end(); ++it) {
        const int id = it.key();
        if (auto* b = qobject_cast<QAbstractButton*>(it.value());
            b && !qobject_cast<QRadioButton*>(b))
            connect(b, &QAbstractButton::clicked, c, [c, id] { c->command(id); });
    }
    connect(controls_.sources, &QButtonGroup::idClicked, c, [c](int id) { c->command(id); });
    connect(controls_.boards, &NumberBox::textChanged, c,
            [c] { c->command(ids::kNumberOfBoards); });
    connect(controls_.firstBoard, &NumberBox::textChanged, c,
            [c] { c->command(ids::kFirstBoard); });
    connect(controls_.range, &RangeSelector::rangeChanged, this,
            [this] { controls_.rangeLabel->setText(controls_.range->labelText()); });
}

} // namespace kestrova
