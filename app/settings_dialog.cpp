#include "app/settings_dialog.h"

#include "engine/control_ids.h"
#include "app/folder_chooser.h"
#include "app/hand_record_panel.h"
#include "app/number_box.h"
#include "app/window_access.h"
#include "engine/notifier.h"
#include "store/file_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace kestrova {

namespace {

constexpr int kMaxText = 255;
constexpr int kMaxBoards = 99;

// The store reads Site back only up to 255 bytes, so a longer UTF-8 text is cut at the last
// whole character that fits rather than lost at the next start.
std::string utf8Prefix(const std::string& text, std::size_t limit) {
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

QLineEdit* pathBox(QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setMaxLength(kMaxText);
    box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 56);
    return box;
}

std::string text(const QLineEdit* box) {
    return box->text().toStdString();
}

} // namespace

SettingsDialog::SettingsDialog(SettingsDialogContext context, QWidget* owner)
    : QDialog(owner), c_(context) {
    setWindowTitle(QStringLiteral("Settings"));

    // Default settings, with the entropy source inside.
    auto* defaults = new QGroupBox(QStringLiteral("Default settings"), this);
    boards_ = new NumberBox(2, defaults);
    boards_->setFixedSize(fontMetrics().averageCharWidth() * 8,
                          boards_->edit()->sizeHint().height());
    auto* source = new QGroupBox(QStringLiteral("Entropy Source"), defaults);
    radioNoise_ = new QRadioButton(QString::fromLatin1(kRadioNoiseDisplayName), source);
    anu_ = new QRadioButton(QStringLiteral("ANU"), source);
    auto* sourceGroup = new QButtonGroup(this);
    sourceGroup->addButton(radioNoise_, ids::kRadioNoiseSource);
    sourceGroup->addButton(anu_, ids::kAnuSource);
    auto* sourceLayout = new QHBoxLayout(source);
    sourceLayout->addWidget(radioNoise_);
    sourceLayout->addWidget(anu_);
    sourceLayout->addStretch();
    site_ = new QLineEdit(defaults);
    site_->setMaxLength(kMaxText);
    doubleDummy_ = new QCheckBox(QStringLiteral("Solve double-dummy "), defaults);
    auto* defaultsLayout = new QGridLayout(defaults);
    auto* boardsLabel = new QLabel(QStringLiteral("Number of boards"), defaults);
    boardsLabel->setBuddy(boards_);
    defaultsLayout->addWidget(boardsLabel, 0, 0);
    defaultsLayout->addWidget(boards_, 0, 1, Qt::AlignLeft);
    defaultsLayout->addWidget(source, 1, 0, 1, 2);
    auto* siteLabel = new QLabel(QStringLiteral("Site"), defaults);
    siteLabel->setBuddy(site_);
    defaultsLayout->addWidget(siteLabel, 2, 0);
    site_->setMinimumWidth(fontMetrics().averageCharWidth() * 24);
    defaultsLayout->addWidget(site_, 2, 1);
    defaultsLayout->addWidget(doubleDummy_, 3, 0, 1, 2);

    auto* css = new QGroupBox(QStringLiteral("CSS"), this);
    handRecord_ = new HandRecordPanel(css);
    auto* cssLayout = new QVBoxLayout(css);
    cssLayout->addWidget(handRecord_);

    auto* securityGroup = new QGroupBox(QStringLiteral("Security settings"), this);
    const char* securityTexts[] = {
        "Allow exact image and sound save ", "Allow image and sound file load ",
        "Allow entropy load from file ", "Allow deals import ", "Allow security settings changes "};
    auto* securityLayout = new QGridLayout(securityGroup);
    for (int i = 0; i < 5; ++i) {
        security_[static_cast<std::size_t>(i)] =
            new QCheckBox(QString::fromLatin1(securityTexts[i]), securityGroup);
        securityLayout->addWidget(security_[static_cast<std::size_t>(i)], i, 0);
    }
    auto* warning =
        new QLabel(QStringLiteral("WARNING: this is a once-only deselection"), securityGroup);
    securityLayout->addWidget(warning, 4, 1);
    // Turning the checks off lets failed entropy deal unasked, so it is locked with the rest.
    healthChecks_ = new QCheckBox(QStringLiteral("Health checks on entropy"), securityGroup);
    securityLayout->addWidget(healthChecks_, 5, 0);

    auto* files = new QGroupBox(QStringLiteral("Files"), this);
    workingDirectory_ = pathBox(files);
    workingDirectoryChange_ = new QPushButton(QStringLiteral("Change"), files);
    auto* dlls = new QGroupBox(QStringLiteral("DLLs"), files);
    auto* dllLayout = new QGridLayout(dlls);
    const char* libraryLabels[] = {"DDS", "Lua", "wkhtmltox"};
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        libraries_[k] = pathBox(dlls);
        libraryChanges_[k] = new QPushButton(QStringLiteral("Change"), dlls);
        auto* label = new QLabel(QString::fromLatin1(libraryLabels[i]), dlls);
        label->setBuddy(libraries_[k]);
        libraryChanges_[k]->setAccessibleName(QStringLiteral("Change ") + label->text());
        dllLayout->addWidget(label, i, 0);
        dllLayout->addWidget(libraries_[k], i, 1);
        dllLayout->addWidget(libraryChanges_[k], i, 2);
        connect(libraryChanges_[k], &QPushButton::clicked, this,
                [this, i] { chooseLibrary(static_cast<LibraryBox>(i)); });
    }
    auto* filesLayout = new QGridLayout(files);
    auto* workingLabel = new QLabel(QStringLiteral("Working Directory"), files);
    workingLabel->setBuddy(workingDirectory_);
    workingDirectoryChange_->setAccessibleName(QStringLiteral("Change Working Directory"));
    filesLayout->addWidget(workingLabel, 0, 0);
    filesLayout->addWidget(workingDirectory_, 0, 1);
    filesLayout->addWidget(workingDirectoryChange_, 0, 2);
    filesLayout->addWidget(dlls, 1, 0, 1, 3);
    connect(workingDirectoryChange_, &QPushButton::clicked, this,
            &SettingsDialog::chooseWorkingDirectory);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(defaults);
    left->addWidget(css);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(securityGroup);
    right->addWidget(files);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(columns);
    whole->addWidget(buttons);

    // A reader names each control by its own label: the boxes through their labels' buddies
    // (the number box's field sits inside it), the buttons by their captions without the
    // trailing spaces some carry.
    for (QWidget* w : {static_cast<QWidget*>(boards_), static_cast<QWidget*>(boards_->edit())})
        w->setAccessibleName(boardsLabel->text());
    nameButtonsByCaption(this);
    nameGroupsByTitle(this);

    load();
}

void SettingsDialog::load() {
    const Settings& s = c_.settings;
    boards_->setRange(1, kMaxBoards);
    boards_->setValue(std::clamp(s.numberOfBoards, 1, kMaxBoards));
    // Only the two web services can be a stored default; any other source shows neither.
    radioNoise_->setChecked(s.entropySource == ids::kRadioNoiseSource);
    anu_->setChecked(s.entropySource == ids::kAnuSource);
    site_->setText(QString::fromUtf8(s.site.data(), static_cast<qsizetype>(s.site.size())));
    doubleDummy_->setChecked(s.doDoubleDummy != 0);
    // The hand-record options in force, but the stored "10 for Ten".
    handRecord_->load(c_.applied.handRecord, s.tenInDigits != 0, c_.programFolder, c_.notifier);
    workingDirectory_->setText(QString::fromStdString(s.workingDirectory));
    libraries_[Lua]->setText(QString::fromStdString(s.luaDll));
    libraries_[Dds]->setText(QString::fromStdString(s.ddsDll));
    libraries_[Wkhtmltox]->setText(QString::fromStdString(s.wkhtmltoxDll));
    const int32_t flags[] = {s.allowFullSourceSave, s.allowSourceFileLoad, s.allowEntropyFileLoad,
                             s.allowDealsLoad, s.allowSecuritySettingsChanges};
    for (std::size_t i = 0; i < security_.size(); ++i) {
        security_[i]->setChecked(flags[i] != 0);
        security_[i]->setEnabled(s.allowSecuritySettingsChanges != 0);
    }
    healthChecks_->setChecked(s.healthChecks != 0);
    healthChecks_->setEnabled(s.allowSecuritySettingsChanges != 0);
}

void SettingsDialog::accept() {
    Settings& s = c_.settings;
    if (auto v = boards_->value())
        s.numberOfBoards = *v;
    else if (boards_->typedNumber() > static_cast<unsigned long>(kMaxBoards))
        s.numberOfBoards = kMaxBoards;
    s.site = utf8Prefix(site_->text().toStdString(), kMaxText);
    s.entropySource = radioNoise_->isChecked() ? ids::kRadioNoiseSource
                      : anu_->isChecked()      ? ids::kAnuSource
                                               : 0;
    const HandRecordOptions o = handRecord_->read(c_.applied.handRecord);
    s.dealsPerPage = o.dealsPerPage;
    s.layout = o.layout;
    s.language = o.language;
    s.printMedia = o.printMedia;
    s.tenInDigits = o.tenInDigits ? 1 : 0;
    s.paper = o.paper;
    s.doDoubleDummy = doubleDummy_->isChecked() ? 1 : 0;
    // A disabled box still reports the state it shows, which is the stored one.
    int32_t* flags[] = {&s.allowFullSourceSave, &s.allowSourceFileLoad, &s.allowEntropyFileLoad,
                        &s.allowDealsLoad, &s.allowSecuritySettingsChanges};
    for (std::size_t i = 0; i < security_.size(); ++i)
        *flags[i] = security_[i]->isChecked() ? 1 : 0;
    s.healthChecks = healthChecks_->isChecked() ? 1 : 0;
    s.workingDirectory = text(workingDirectory_);
    s.ddsDll = text(libraries_[Dds]);
    s.luaDll = text(libraries_[Lua]);
    s.wkhtmltoxDll = text(libraries_[Wkhtmltox]);
    saved_ = c_.store.saveSettings(s);
    applySettings(s, c_.applied);
    QDialog::accept();
}

void SettingsDialog::chooseWorkingDirectory() {
    // Starts at the stored folder, not at what the box holds now.
    if (auto folder = c_.folderChooser.chooseFolder(c_.settings.workingDirectory))
        workingDirectory_->setText(QString::fromStdString(withTrailingSeparator(*folder)));
}

void SettingsDialog::chooseLibrary(LibraryBox which) {
    static const char* kTypes[] = {"DDS DLL", "Lua DLL", "wkhmtltox DLL"};
    const std::filesystem::path current = libraries_[which]->text().left(260).toStdString();
    FileDialogRequest request;
    request.filters = {{kTypes[which], "*.so*"}};
    request.initialFolder = current.parent_path().string();
    request.initialName = current.filename().string();
    request.mustExist = true;
    if (auto chosen = c_.fileDialogs.openFile(request))
        libraries_[which]->setText(QString::fromStdString(chosen->path));
}

bool editSettings(const SettingsDialogContext& context, QWidget* owner) {
    SettingsDialog dialog(context, owner);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace kestrova
