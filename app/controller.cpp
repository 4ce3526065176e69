#include "controller.h"

#include "app/box_mirror.h"
#include "app/control_ids.h"
#include "app/main_window.h"
#include "app/number_box.h"
#include "app/range_selector.h"
#include "app/shell_opener.h"
#include "engine/deal_maker.h"
#include "engine/notifier.h"
#include "store/deal_store.h"
#include "store/file_dialogs.h"
#include "store/pbn_import.h"
#include "writers/text_limit.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QWidget>

#include <filesystem>
#include <system_error>

namespace kestrova {

namespace {

constexpr const char* kTitle = "Kestrova alpha 0.30";
constexpr const char* kSnapshotName = "KestrovaSnap.bmp";
constexpr size_t kMaxPath = 260;

// Each output format: its check box, its "Open" button, the path it last wrote and what a write
// does to its button.
struct OutputFormat {
    int box;
    int open;
    std::string OutputPaths::*path;
    OpenButton OpenButtons::*button;
    bool OutputFormats::*flag;
};
constexpr OutputFormat kOutputFormats[] = {
    {ids::kPbnFormat, ids::kOpenPbn, &OutputPaths::pbn, &OpenButtons::pbn, &OutputFormats::pbn},
    {ids::kDlmFormat, ids::kOpenDlm, &OutputPaths::dlm, &OpenButtons::dlm, &OutputFormats::dlm},
    {ids::kDupFormat, ids::kOpenDup, &OutputPaths::dup, &OpenButtons::dup, &OutputFormats::dup},
    {ids::kHtmlFormat, ids::kOpenHtml, &OutputPaths::html, &OpenButtons::html,
     &OutputFormats::html},
    {ids::kPdfFormat, ids::kOpenPdf, &OutputPaths::pdf, &OpenButtons::pdf, &OutputFormats::pdf},
    {ids::kCsvFormat, ids::kOpenCsv, &OutputPaths::csv, &OpenButtons::csv, &OutputFormats::csv},
};

} // namespace

Controller::Controller(Controls& controls, QWidget* window, const Environment& environment)
    : c_(controls), window_(window), notifier_(*environment.notifier),
      dialogs_(*environment.fileDialogs), shell_(*environment.shell),
      readings_(*environment.readings), programFolder_(environment.programFolder),
      deals_(*environment.notifier) {
    store_ = std::make_unique<SettingsStore>(environment.settingsFile, notifier_);
    entropyMirror_ = std::make_unique<BoxMirror>(c_.entropyBox, c_.entropyLabel);
    dealsMirror_ = std::make_unique<BoxMirror>(c_.dealsBox, c_.dealsLabel);
    // The camera, microphone, image and sound files, the web services, the hand viewer's and the
    // hand record dialogs, HTML and PDF, scripting and the About boxes are not in this build.
    unavailable_ = {ids::kSnap,       ids::kRecord,           ids::kOpenImage,
                    ids::kOpenSound,  ids::kRadioNoiseSource, ids::kAnuSource,
                    ids::kHtmlFormat, ids::kPdfFormat,        ids::kOpenHtml,
                    ids::kOpenPdf,    ids::kCssSettings,      ids::kSaveSnap,
                    ids::kSaveWav,    ids::kSettingsEdit,     ids::kScriptEditor,
                    ids::kLoadScript, ids::kRunScript,        ids::kAboutKestrova,
                    ids::kAboutAnu,   ids::kAboutRadioNoise,  ids::kAboutDds,
                    ids::kAboutLua,   ids::kAboutWkhtmltopdf};
}

Controller::~Controller() {
    // The core must not call into mirrors that are going away.
    pool_.setObserver(nullptr);
    deals_.setObserver(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Controls

void Controller::setEnabled(int id, bool on) {
    on = on && !unavailable_.contains(id);
    if (QAction* action = c_.actions.value(id)) {
        action->setEnabled(on);
        return;
    }
    QWidget* w = c_.widgets.value(id);
    if (!w)
        return;
    // A button that holds the focus hands it to the next control before it goes grey.
    if (!on && w->hasFocus()) {
        QWidget* next = w->nextInFocusChain();
        while (next != w &&
               !(next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        next->setFocus(Qt::TabFocusReason);
    }
    w->setEnabled(on);
}

void Controller::setChecked(int id, bool on) {
    if (auto* b = qobject_cast<QAbstractButton*>(c_.widgets.value(id)))
        b->setChecked(on);
}

bool Controller::isEnabled(int id) const {
    if ((id == ids::kImportUseAll || id == ids::kImportAsNeeded) && !c_.importMenu->isEnabled())
        return false;
    if (QAction* action = c_.actions.value(id))
        return action->isEnabled();
    QWidget* w = c_.widgets.value(id);
    return w && w->isEnabled();
}

bool Controller::isChecked(int id) const {
    auto* b = qobject_cast<QAbstractButton*>(c_.widgets.value(id));
    return b && b->isChecked();
}

QString Controller::text(int id) const {
    QWidget* w = c_.widgets.value(id);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return e->toPlainText();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* n = qobject_cast<NumberBox*>(w))
        return n->text();
    if (QAction* a = c_.actions.value(id))
        return a->text();
    return {};
}

void Controller::flushBoxes() {
    entropyMirror_->flush();
    dealsMirror_->flush();
}

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down

bool Controller::startUp() {
    state_.initialising = true;
    for (int id : unavailable_)
        setEnabled(id, false);
    if (auto counter = readings_.counter()) {
        state_.startCounter = *counter;
    } else {
        notifier_.message("Failed to get timestamp", "Timer error");
        state_.startCounter = 0;
    }

    resetSettings(settings_, programFolder_);
    store_->loadSettings(settings_);
    applySettings(settings_, applied_);

    if (!settings_.allowDealsLoad)
        c_.importMenu->setEnabled(false);

    c_.site->setText(QString::fromStdString(applied_.site));
    c_.event->clear();

    if (!settings_.allowSourceFileLoad) {
        for (int id :
             {ids::kImageFileSource, ids::kSoundFileSource, ids::kOpenImage, ids::kOpenSound})
            setEnabled(id, false);
    }
    if (!settings_.allowEntropyFileLoad) {
        setEnabled(ids::kEntropyFileSource, false);
        setEnabled(ids::kPick, false);
    }
    if (!settings_.allowSecuritySettingsChanges)
        setEnabled(ids::kDeleteRegistryEntries, false);

    context_.title = kTitle;
    context_.programFolder = programFolder_;

    bool keepRunning = true;
    std::error_code ec;
    std::string temp = std::filesystem::temp_directory_path(ec).string();
    if (!temp.empty() && temp.back() != '/')
        temp += '/';
    if (ec || temp.empty() ||
        temp.size() + std::char_traits<char>::length(kSnapshotName) + 1 > kMaxPath) {
        notifier_.message("Failed to get temporary file path", "Fatal error");
        keepRunning = false;
    } else {
        state_.snapshotPath = temp + kSnapshotName;
    }

    state_.source = settings_.entropySource;
    if (QAbstractButton* radio = c_.sources->button(state_.source))
        radio->setChecked(true);
    if (state_.source == ids::kRadioNoiseSource || state_.source == ids::kAnuSource) {
        state_.sourceReady = true;
        c_.widgets.value(ids::kGetEntropy)->setEnabled(true);
    }

    c_.boards->setRange(1, kMaxBoards);
    int boards = settings_.numberOfBoards;
    if (boards > kMaxBoards) {
        notifier_.message("Too many deals", "");
        boards = kMaxBoards;
    }
    c_.boards->setValue(boards);
    state_.boardCount = c_.boards->value().value_or(0);
    pool_.setWanted(state_.boardCount);
    if (state_.boardCount > 0)
        deals_.setTarget(state_.boardCount);

    c_.firstBoard->setRange(1, 1001);
    c_.firstBoard->setValue(1);

    c_.range->initialise(std::max(state_.boardCount, 1)); // the window mirrors its label

    pool_.setObserver(entropyMirror_.get());
    deals_.setObserver(dealsMirror_.get());
    c_.entropyLabel->setText(QString::fromStdString(pool_.labelText()));
    c_.dealsLabel->setText(QString::fromStdString(deals_.labelText()));
    entropyFile_.setStatusObserver([this](const std::string& status) {
        c_.entropyFileStatus->setPlainText(boxDisplayText(status));
    });

    c_.date->setDate(QDate::currentDate());
    c_.solveDoubleDummy->setChecked(applied_.solveDoubleDummy);

    state_.initialising = false;
    return keepRunning;
}

void Controller::shutDown() {
    if (!state_.snapshotPath.empty()) {
        std::error_code ec;
        std::filesystem::remove(state_.snapshotPath, ec);
    }
}

// ---------------------------------------------------------------------------------------------
// Dispatch

void Controller::command(int id, const std::string& argument) {
    switch (id) {
    case ids::kNumberOfBoards:
        boardCountChanged();
        break;
    case ids::kFirstBoard:
        firstBoardChanged();
        break;
    case ids::kCameraSource:
    case ids::kMicrophoneSource:
    case ids::kRadioNoiseSource:
    case ids::kAnuSource:
    case ids::kEntropyFileSource:
    case ids::kImageFileSource:
    case ids::kSoundFileSource:
        sourceSelected(id);
        break;
    case ids::kPick:
        pickEntropyFile();
        break;
    case ids::kScriptLoadEntropyFile:
        if (settings_.allowEntropyFileLoad)
            loadEntropyFile(argument);
        break;
    case ids::kGetEntropy:
        getEntropy();
        break;
    case ids::kClearEntropy:
        clearEntropy();
        break;
    case ids::kMakeDeals:
        makeDealsCommand();
        break;
    case ids::kSaveDeals:
        saveDealsCommand();
        break;
    case ids::kWriteFiles:
        writeFilesCommand();
        break;
    case ids::kClearDeals:
        clearDeals();
        break;
    case ids::kViewDeals:
        viewDeals();
        break;
    case ids::kPbnFormat:
    case ids::kDlmFormat:
    case ids::kDupFormat:
    case ids::kHtmlFormat:
    case ids::kCsvFormat:
    case ids::kPdfFormat:
        outputFormatChanged(id);
        break;
    case ids::kOpenPbn:
    case ids::kOpenDlm:
    case ids::kOpenDup:
    case ids::kOpenHtml:
    case ids::kOpenPdf:
    case ids::kOpenCsv:
        openOutput(id);
        break;
    case ids::kSaveEntropy:
        saveEntropy();
        break;
    case ids::kSettingsReset:
        resetCommand();
        break;
    case ids::kDeleteRegistryEntries:
        deleteRegistryEntries();
        break;
    case ids::kImportUseAll:
        importDeals(true);
        break;
    case ids::kImportAsNeeded:
        importDeals(false);
        break;
    case ids::kExit:
        window_->close();
        break;
    default:
        break;
    }
    flushBoxes();
}

// ---------------------------------------------------------------------------------------------
// Boards and range

void Controller::boardCountChanged() {
    if (state_.initialising)
        return;
    if (auto n = c_.boards->value()) {
        state_.entropyEnough = pool_.count() >= kBytesPerBoard * (*n - deals_.count());
        c_.range->boardCountChanged(*n);
        state_.boardCount = *n;
    } else {
        state_.boardCount = 0;
        state_.entropyEnough = false;
    }
    const int count = deals_.count();
    state_.setComplete = state_.hasDeals && count == state_.boardCount;
    state_.dealsUnsaved = state_.setComplete && count != deals_.savedCount;

    bool decideMakeDeals = true;
    if (!state_.entropyEnough && state_.boardCount > 0) {
        if (state_.sourceReady) {
            setEnabled(ids::kGetEntropy, true);
        } else {
            setEnabled(ids::kMakeDeals, false);
            decideMakeDeals = false;
        }
    }
    if (state_.entropyEnough || state_.boardCount == 0)
        setEnabled(ids::kGetEntropy, false);
    if (decideMakeDeals) {
        if (state_.entropyEnough && !state_.setComplete) {
            if (deals_.target() - count > 0)
                setEnabled(ids::kMakeDeals, true);
        } else {
            setEnabled(ids::kMakeDeals, false);
        }
    }
    setEnabled(ids::kSaveDeals, state_.entropyEnough || state_.dealsUnsaved);
    if (state_.anyFormat && !state_.setComplete)
        setEnabled(ids::kWriteFiles, state_.entropyEnough);
}

void Controller::firstBoardChanged() {
    if (state_.initialising)
        return;
    if (auto f = c_.firstBoard->value())
        c_.range->firstBoardChanged(*f);
}

// ---------------------------------------------------------------------------------------------
// Sources

bool Controller::sourceIsReady(int source) const {
    switch (source) {
    case ids::kRadioNoiseSource:
    case ids::kAnuSource:
        return true;
    case ids::kEntropyFileSource:
        return state_.entropyFileLoaded;
    default:
        return false; // no snapshot, recording, image or sound file in this build
    }
}

void Controller::sourceSelected(int id) {
    state_.source = id;
    state_.sourceReady = sourceIsReady(id);
    if (!state_.entropyEnough && state_.boardCount >= 1)
        setEnabled(ids::kGetEntropy, state_.sourceReady);
}

void Controller::uncheckSource(int id) {
    // An exclusive group never lets its last checked button go.
    c_.sources->setExclusive(false);
    setChecked(id, false);
    c_.sources->setExclusive(true);
}

void Controller::sourceGainedMaterial(int id) {
    uncheckSource(state_.source);
    setChecked(id, true);
    state_.source = id;
    state_.sourceReady = true;
    if (!state_.entropyEnough && state_.boardCount > 0)
        setEnabled(ids::kGetEntropy, true);
}

void Controller::pickEntropyFile() {
    c_.entropyFileStatus->clear();
    FileDialogRequest request;
    request.filters = {{"Kestrova Entropy", "*.ksve"}};
    request.initialFolder = settings_.workingDirectory;
    request.mustExist = true;
    const auto chosen = dialogs_.openFile(request);
    if (!chosen) {
        entropyFile_.unload();
        state_.entropyFileLoaded = false;
        // Nothing loaded: an entropy file source has nothing to give.
        if (state_.source == ids::kEntropyFileSource) {
            state_.sourceReady = false;
            if (!state_.entropyEnough && state_.boardCount >= 1)
                setEnabled(ids::kGetEntropy, false);
        }
        return;
    }
    loadEntropyFile(chosen->path);
}

void Controller::loadEntropyFile(const std::string& path) {
    const int bytes = entropyFile_.loadEntropyFile(path, notifier_);
    if (bytes >= 1) {
        state_.entropyFileLoaded = true;
        sourceGainedMaterial(ids::kEntropyFileSource);
        return;
    }
    // A file with no byte still becomes the selected source, but not a ready one.
    state_.entropyFileLoaded = false;
    uncheckSource(state_.source);
    state_.source = ids::kEntropyFileSource;
}

// ---------------------------------------------------------------------------------------------
// Entropy

void Controller::getEntropy() {
    if (state_.boardCount == 0)
        return;
    const int source = state_.source;
    const bool enough = kestrova::getEntropy(
        deals_, pool_, state_.boardCount,
        [this, source](EntropyPool& pool) {
            if (source == ids::kEntropyFileSource && state_.entropyFileLoaded) {
                entropyFile_.getEntropyStep(pool);
                if (entropyFile_.remaining() == 0) {
                    state_.entropyFileLoaded = false;
                    state_.sourceReady = false;
                    setEnabled(ids::kGetEntropy, false);
                }
            }
        },
        notifier_);
    state_.entropyEnough = enough;
    if (pool_.count() > 0) {
        setEnabled(ids::kClearEntropy, true);
        setEnabled(ids::kSaveEntropy, true);
    }
    if (enough) {
        if (deals_.target() - deals_.count() > 0)
            setEnabled(ids::kMakeDeals, true);
        setEnabled(ids::kGetEntropy, false);
    }
}

void Controller::clearEntropy() {
    pool_.clear();
    state_.entropyEnough = false;
    setEnabled(ids::kGetEntropy, state_.sourceReady && state_.boardCount > 0);
    setEnabled(ids::kClearEntropy, false);
    setEnabled(ids::kSaveEntropy, false);
    if (deals_.target() - deals_.count() > 0)
        setEnabled(ids::kMakeDeals, false);
    if (!state_.dealsUnsaved)
        setEnabled(ids::kSaveDeals, false);
    if (state_.anyFormat && !state_.setComplete)
        setEnabled(ids::kWriteFiles, false);
}

void Controller::saveEntropy() {
    FileDialogRequest request;
    request.filters = {{"Kestrova Entropy", "*.ksve"}};
    request.defaultExtension = "ksve";
    request.initialFolder = settings_.workingDirectory;
    request.overwritePrompt = false; // a save appends a block to an existing file
    if (const auto chosen = dialogs_.saveFile(request))
        saveEntropyFile(chosen->path, pool_, notifier_);
}

// ---------------------------------------------------------------------------------------------
// Deals

void Controller::dealMissingBoards() {
    const int lower = makeDeals(deals_, pool_, state_.startCounter, readings_, notifier_);
    c_.boards->setRange(lower, kMaxBoards);
}

void Controller::afterDealing() {
    state_.hasDeals = deals_.count() > 0;
    if (state_.hasDeals) {
        setEnabled(ids::kViewDeals, true);
        setEnabled(ids::kClearDeals, true);
    }
}

void Controller::makeDealsCommand() {
    if (state_.boardCount == 0)
        return;
    deals_.setTarget(state_.boardCount);
    if (deals_.target() - deals_.count() > 0)
        dealMissingBoards();
    afterDealing();
    const int count = deals_.count();
    state_.setComplete = state_.hasDeals && count == state_.boardCount;
    state_.dealsUnsaved = state_.setComplete && count != deals_.savedCount;
    setEnabled(ids::kSaveDeals, state_.entropyEnough || state_.dealsUnsaved);
    setEnabled(ids::kWriteFiles, (state_.setComplete || state_.entropyEnough) && state_.anyFormat);
    if (pool_.count() == 0)
        setEnabled(ids::kClearEntropy, false);
    if (deals_.target() == count || !state_.entropyEnough)
        setEnabled(ids::kMakeDeals, false);
}

// Save Deals and Write files deal what is missing before they save.
void Controller::dealBeforeSaving() {
    dealMissingBoards();
    afterDealing();
    state_.setComplete = state_.hasDeals && deals_.count() == state_.boardCount;
    if (pool_.count() == 0)
        setEnabled(ids::kClearEntropy, false);
    if (deals_.target() == deals_.count() || !state_.entropyEnough)
        setEnabled(ids::kMakeDeals, false);
}

bool Controller::saveCurrentSet() {
    const SaveDealsRequest request{context_.date, context_.event, settings_.workingDirectory};
    saveDeals(true, deals_, request, outputBase_, dialogs_, notifier_);
    context_.outputBase = outputBase_;
    return deals_.count() == deals_.savedCount;
}

void Controller::afterSaving() {
    if (state_.setComplete && deals_.count() != deals_.savedCount) {
        state_.dealsUnsaved = true; // the save was cancelled or failed
    } else {
        state_.dealsUnsaved = false;
        if (!state_.entropyEnough)
            setEnabled(ids::kSaveDeals, false);
    }
}

void Controller::saveDealsCommand() {
    if (state_.boardCount == 0)
        return;
    deals_.setTarget(state_.boardCount);
    if (deals_.target() - deals_.count() > 0) {
        dealBeforeSaving();
        setEnabled(ids::kWriteFiles,
                   (state_.setComplete || state_.entropyEnough) && state_.anyFormat);
    }
    if (deals_.count() != deals_.savedCount) {
        captureRunSettings();
        saveCurrentSet();
    }
    afterSaving();
}

void Controller::writeFilesCommand() {
    if (state_.boardCount == 0)
        return;
    deals_.setTarget(state_.boardCount);
    if (deals_.target() - deals_.count() > 0)
        dealBeforeSaving();
    // Every set that is written is first in a deal store file, which names the outputs.
    captureRunSettings();
    if (deals_.count() == deals_.savedCount || saveCurrentSet())
        applyOpenButtons(writeFiles(context_, formats(), paths_, notifier_));
    afterSaving();
}

void Controller::clearDeals() {
    deals_.clear();
    setEnabled(ids::kViewDeals, false);
    c_.boards->setRange(1, kMaxBoards);
    state_.boardCount = c_.boards->value().value_or(0);
    // The box may hold a count the range never saw while it was below the dealt boards.
    if (state_.boardCount > 0 && state_.boardCount != c_.range->boardCount())
        c_.range->boardCountChanged(state_.boardCount);
    state_.entropyEnough =
        state_.boardCount > 0 && pool_.count() >= kBytesPerBoard * state_.boardCount;
    if (state_.sourceReady && !state_.entropyEnough)
        setEnabled(ids::kGetEntropy, true);
    if (state_.entropyEnough && deals_.target() - deals_.count() > 0)
        setEnabled(ids::kMakeDeals, true);
    if (!state_.entropyEnough)
        setEnabled(ids::kSaveDeals, false);
    state_.dealsUnsaved = false;
    if (!state_.entropyEnough && state_.anyFormat)
        setEnabled(ids::kWriteFiles, false);
    state_.setComplete = false;
}

void Controller::viewDeals() {
    // The hand viewer joins in a later build; the capture is its first step either way.
    captureRunSettings();
}

void Controller::captureRunSettings() {
    int first = context_.firstBoard;
    if (auto f = c_.firstBoard->value())
        first = *f;
    else if (c_.firstBoard->typedNumber() > 1001)
        first = 1001;
    // The range must follow the first board the writers are given, or slots would be read
    // outside the set.
    if (first != c_.range->firstBoard())
        c_.range->firstBoardChanged(first);
    context_.firstBoard = first;
    context_.fromBoard = c_.range->fromBoard();
    context_.toBoard = c_.range->toBoard();

    const QDate date = c_.date->date();
    if (date.isValid()) {
        context_.date.year = static_cast<uint16_t>(date.year());
        context_.date.month = static_cast<uint16_t>(date.month());
        context_.date.day = static_cast<uint16_t>(date.day());
        context_.date.dayOfWeek = static_cast<uint16_t>(date.dayOfWeek() % 7);
    } else {
        notifier_.message("Failed to read date", "Date error");
    }
    context_.site = cutToUtf16Units(c_.site->text().toStdString());
    context_.event = cutToUtf16Units(c_.event->text().toStdString());
    context_.solveDoubleDummy = c_.solveDoubleDummy->isChecked();
    context_.dealSet = &deals_;
    context_.outputBase = outputBase_;
    context_.programFolder = programFolder_;
    context_.handRecord = applied_.handRecord;
    context_.wkhtmltoxDLL = settings_.wkhtmltoxDll;
}

// ---------------------------------------------------------------------------------------------
// Output

OutputFormats Controller::formats() const {
    OutputFormats f;
    for (const auto& format : kOutputFormats)
        f.*format.flag = isChecked(format.box);
    return f;
}

void Controller::outputFormatChanged(int id) {
    if (id == ids::kPdfFormat) {
        if (isChecked(ids::kPdfFormat)) {
            state_.htmlWasChecked = isChecked(ids::kHtmlFormat);
            setChecked(ids::kHtmlFormat, true);
            setEnabled(ids::kHtmlFormat, false);
        } else {
            setEnabled(ids::kHtmlFormat, true);
            if (!state_.htmlWasChecked)
                setChecked(ids::kHtmlFormat, false);
        }
    }
    state_.anyFormat = formats().any();
    if (state_.setComplete || state_.entropyEnough)
        setEnabled(ids::kWriteFiles, state_.anyFormat);
}

void Controller::applyOpenButtons(const OpenButtons& buttons) {
    for (const auto& format : kOutputFormats) {
        const OpenButton state = buttons.*format.button;
        if (state != OpenButton::Unchanged)
            setEnabled(format.open, state == OpenButton::Enabled);
    }
}

void Controller::openOutput(int id) {
    for (const auto& format : kOutputFormats) {
        // The path as held, even if the file has gone since; the desktop then says so.
        if (format.open == id && !(paths_.*format.path).empty())
            shell_.open(paths_.*format.path);
    }
}

// ---------------------------------------------------------------------------------------------
// Settings and import

void Controller::resetCommand() {
    resetSettings(settings_, programFolder_);
    applySettings(settings_, applied_);
}

void Controller::deleteRegistryEntries() {
    if (!settings_.allowSecuritySettingsChanges)
        return;
    deleteSettingsStore(*store_, settings_, programFolder_, applied_);
}

void Controller::reapplySecurityFlags() {
    c_.importMenu->setEnabled(settings_.allowDealsLoad != 0);
    const bool sourceFiles = settings_.allowSourceFileLoad != 0;
    for (int id : {ids::kImageFileSource, ids::kSoundFileSource, ids::kOpenImage, ids::kOpenSound})
        setEnabled(id, sourceFiles);
    const auto deselect = [this](int id) {
        uncheckSource(id);
        state_.source = 0;
    };
    if (!sourceFiles &&
        (state_.source == ids::kImageFileSource || state_.source == ids::kSoundFileSource))
        deselect(state_.source);
    const bool entropyFiles = settings_.allowEntropyFileLoad != 0;
    setEnabled(ids::kEntropyFileSource, entropyFiles);
    setEnabled(ids::kPick, entropyFiles);
    if (!entropyFiles && state_.source == ids::kEntropyFileSource)
        deselect(ids::kEntropyFileSource);
    setEnabled(ids::kDeleteRegistryEntries, settings_.allowSecuritySettingsChanges != 0);
}

void Controller::importDeals(bool useAll) {
    if (!settings_.allowDealsLoad)
        return;
    const int oldTarget = deals_.target();
    FileDialogRequest request;
    request.filters = {{"Kestrova", "*.ksv"}, {"PBN", "*.pbn"}};
    request.initialFolder = settings_.workingDirectory;
    request.mustExist = true;
    const auto chosen = dialogs_.openFile(request);
    if (!chosen)
        return;
    // The file type chosen in the dialog decides the reader, not the file's extension.
    if (chosen->filterIndex == 1)
        importPbn(chosen->path, useAll, deals_, notifier_);
    else
        importDealStore(chosen->path, useAll, deals_, notifier_);

    const int target = deals_.target();
    if (target > oldTarget) {
        // Setting the box runs the board count change, which also stretches the range.
        c_.boards->setValue(target);
        if (c_.range->boardCount() != target)
            c_.range->boardCountChanged(target);
        state_.boardCount = target;
    }
    const int count = deals_.count();
    state_.hasDeals = count > 0;
    if (state_.hasDeals)
        setEnabled(ids::kViewDeals, true);
    state_.entropyEnough = pool_.count() >= kBytesPerBoard * (state_.boardCount - count);
    state_.setComplete = state_.hasDeals && count == state_.boardCount;
    state_.dealsUnsaved = state_.setComplete && count != deals_.savedCount;
    setEnabled(ids::kSaveDeals, state_.entropyEnough || state_.dealsUnsaved);
    setEnabled(ids::kWriteFiles, (state_.setComplete || state_.entropyEnough) && state_.anyFormat);
    setEnabled(ids::kClearDeals, state_.hasDeals);
    if (state_.entropyEnough)
        setEnabled(ids::kGetEntropy, false);
    if (target == count)
        setEnabled(ids::kMakeDeals, false);
}

} // namespace kestrova
