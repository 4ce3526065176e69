#include "script/scripting_window.h"

#include "script/input_gate.h"

#include "engine/notifier.h"
#include "engine/outcome.h"
#include "engine/questioner.h"
#include "script/c_key_state.h"
#include "script/script_file.h"
#include "script/script_host.h"
#include "store/file_dialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextDocument>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace kestrova {

namespace {
// How a stopped chunk's Lua error ends.
constexpr const char* kStoppedText = "the script was stopped";
// How long the event loop may run each time a running chunk lets it in.
constexpr int kEventSliceMs = 5;
} // namespace

namespace {

constexpr int kWidthDu = 500;
constexpr int kHeightDu = 404;

QFont scriptFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    return font;
}

FileDialogRequest scriptDialogRequest(const ScriptingSetup& setup, const std::string& name) {
    FileDialogRequest request;
    request.filters = {{"Kestrova Script", "*.kss"}, {"Text File", "*.txt"}};
    request.defaultExtension = "kss";
    request.initialFolder = setup.workingDirectory ? setup.workingDirectory() : std::string();
    request.initialName = name;
    return request;
}

} // namespace

QString scriptChunk(int button, const QString& text, int selectionStart, int selectionEnd) {
    const auto length = static_cast<int>(text.size());
    const int s = std::clamp(std::min(selectionStart, selectionEnd), 0, length);
    const int e = std::clamp(std::max(selectionStart, selectionEnd), 0, length);
    if (button == script_ids::kRunSelection)
        return text.mid(s, e - s);
    if (button == script_ids::kRunLine) {
        // From the line end before the selection's first line (harmless to Lua) to the end of
        // its last line, so every line touched runs whole.
        const auto before = s > 0 ? text.lastIndexOf(QLatin1Char('\n'), s - 1) : -1;
        const int start = before < 0 ? 0 : static_cast<int>(before);
        const auto after = text.indexOf(QLatin1Char('\n'), e);
        const int end = after < 0 ? length : static_cast<int>(after);
        return text.mid(start, end - start);
    }
    return text;
}

ScriptingWindow::ScriptingWindow(QWidget* owner, const ScriptingSetup& setup,
                                 std::string& scriptName)
    : QDialog(owner), setup_(setup), scriptName_(scriptName) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Scripting"));
    setModal(false);

    const QFontMetricsF metrics(font());
    const double unitX = metrics.averageCharWidth() / 4.0;
    const double unitY = metrics.height() / 8.0;
    auto du = [&](int x, int y, int w, int h) {
        return QRect(qRound(x * unitX), qRound(y * unitY), qRound(w * unitX), qRound(h * unitY));
    };
    setFixedSize(du(0, 0, kWidthDu, kHeightDu).size());

    auto addButton = [&](int id, const QString& text, QRect r) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        b->setGeometry(r);
        // A caption longer than its place widens the button rather than being cut.
        b->resize(std::max(r.width(), b->sizeHint().width()), r.height());
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, id] { press(id); });
    };
    addButton(script_ids::kRun, QStringLiteral("&Run"), du(10, 10, 50, 14));
    addButton(script_ids::kRunLine, QStringLiteral("Run &Line"), du(70, 10, 50, 14));
    addButton(script_ids::kRunSelection, QStringLiteral("Run Selectio&n"), du(130, 10, 50, 14));
    addButton(script_ids::kStop, QStringLiteral("S&top"), du(190, 10, 50, 14));
    addButton(script_ids::kClear, QStringLiteral("&Clear"), du(260, 10, 50, 14));
    addButton(script_ids::kLoad, QStringLiteral("L&oad"), du(320, 10, 50, 14));
    addButton(script_ids::kSave, QStringLiteral("&Save"), du(380, 10, 50, 14));
    addButton(script_ids::kSaveAs, QStringLiteral("Save &As"), du(440, 10, 50, 14));

    auto textBox = [&](int id, QRect r) {
        auto* box = new QPlainTextEdit(this);
        box->setObjectName(QString::number(id));
        box->setGeometry(r);
        box->setFont(scriptFont());
        box->setLineWrapMode(QPlainTextEdit::NoWrap); // scrolls sideways as typed
        return box;
    };
    editor_ = textBox(script_ids::kEditor, du(10, 30, 480, 170));
    // The box's text stands to the left of the box.
    verbose_ = new QCheckBox(this);
    verbose_->setObjectName(QString::number(script_ids::kVerbose));
    verbose_->setLayoutDirection(Qt::RightToLeft);
    verbose_->setText(QStringLiteral("Verbose"));
    verbose_->setGeometry(du(30, 204, 40, 10));
    // The text stands left of the box: a box too narrow for it cuts the text's first letters.
    verbose_->resize(std::max(verbose_->width(), verbose_->sizeHint().width()), verbose_->height());
    console_ = textBox(script_ids::kConsole, du(10, 216, 480, 170));
    // The console shows what scripts print: it can be read and copied, not typed into.
    console_->setReadOnly(true);
    console_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    editor_->setAccessibleName(QStringLiteral("Script"));
    editor_->setAccessibleDescription(QStringLiteral("The Lua script the Run buttons run"));
    console_->setAccessibleName(QStringLiteral("Console"));
    console_->setAccessibleDescription(
        QStringLiteral("What the script printed, the commands reported and Lua errors"));
    addButton(script_ids::kClose, QStringLiteral("Clos&e"), du(440, 388, 50, 14));

    button(script_ids::kSave)->setEnabled(false);
    button(script_ids::kStop)->setEnabled(false);

    // Ctrl+Return runs, as in common editors; the window opens ready for typing.
    for (const QKeyCombination key : {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this,
                [this] { press(script_ids::kRun); });
    editor_->installEventFilter(this);
    editor_->setFocus();
}

bool ScriptingWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers().testFlag(Qt::ControlModifier)) {
            press(script_ids::kRun);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ScriptingWindow::reject() {
    const bool unsaved = editor_->document()->isModified() && !editor_->document()->isEmpty();
    if (unsaved && setup_.questioner != nullptr &&
        !setup_.questioner->ask("The script has changes that are not saved. Close anyway?",
                                "Scripting"))
        return;
    QDialog::reject();
}

ScriptingWindow::~ScriptingWindow() {
    // The host and its globals stay; only this window's console goes.
    if (host_ != nullptr && ScriptHost::instance() == host_ && host_->console() == this)
        host_->detachWindow();
}

bool ScriptingWindow::attachHost() {
    const std::string path = setup_.luaLibraryPath ? setup_.luaLibraryPath() : std::string();
    ScriptHost& host = sharedScriptHost(path, *setup_.notifier);
    if (!host.usable()) {
        setup_.notifier->message("Failed to load Lua DLL", "DLL Error");
        discardSharedScriptHost(); // the next opening loads the library afresh
        close();
        return false;
    }
    host_ = &host;
    host.cKeyDown = setup_.cKeyDown != nullptr ? setup_.cKeyDown : &cKeyDownNow;
    host.attachWindow(*this, *setup_.target);
    return true;
}

QPushButton* ScriptingWindow::button(int id) const {
    return findChild<QPushButton*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void ScriptingWindow::press(int id) {
    switch (id) {
    case script_ids::kRun:
    case script_ids::kRunLine:
    case script_ids::kRunSelection:
        run(id);
        break;
    case script_ids::kClear:
        editor_->clear();
        break;
    case script_ids::kLoad:
        load();
        break;
    case script_ids::kSave:
        if (button(script_ids::kSave)->isEnabled())
            save();
        break;
    case script_ids::kSaveAs:
        saveAs();
        break;
    case script_ids::kClose:
        close();
        break;
    case script_ids::kStop:
        if (running_ && host_ != nullptr)
            host_->requestStop(kStoppedText);
        break;
    default:
        break;
    }
}

void ScriptingWindow::run(int id) {
    // A message box shown by a command runs an event loop of its own; a second run must not
    // start from inside the first.
    if (host_ == nullptr || running_)
        return;
    const QTextCursor cursor = editor_->textCursor();
    const QString chunk =
        scriptChunk(id, editor_->toPlainText(), cursor.selectionStart(), cursor.selectionEnd());
    host_->verbose = verbose_->isChecked();
    running_ = true;
    const QPointer<ScriptingWindow> alive(this);
    QPushButton* stop = button(script_ids::kStop);
    stop->setEnabled(true);
    // The window paints and prints as the chunk runs; of the user's input only Stop, Esc and
    // Ctrl+Break come through.
    InputGate gate({stop});
    ScriptHost* host = host_;
    gate.onKey = [host](const QKeySequence& key) {
        const QKeyCombination k = key[0];
        const bool ctrl = k.keyboardModifiers().testFlag(Qt::ControlModifier);
        if (k.key() == Qt::Key_Escape ||
            (ctrl && (k.key() == Qt::Key_Pause || k.key() == Qt::Key_Cancel)))
            host->requestStop(kStoppedText);
    };
    host->whileRunning = [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, kEventSliceMs);
    };
    host->runChunk(chunk.toUtf8().toStdString());
    host->whileRunning = nullptr;
    if (alive) {
        running_ = false;
        stop->setEnabled(false);
    }
}

void ScriptingWindow::load() {
    const auto chosen = setup_.fileDialogs->openFile(scriptDialogRequest(setup_, scriptName_));
    if (!chosen)
        return;
    scriptName_ = chosen->path;
    const std::optional<std::string> text = readScriptFile(scriptName_);
    if (!text) {
        setup_.notifier->message("Failed to open Kestrova script file", "File error");
        return;
    }
    editor_->setPlainText(QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())));
    editor_->document()->setModified(false);
    button(script_ids::kSave)->setEnabled(true);
}

void ScriptingWindow::saveAs() {
    const auto chosen = setup_.fileDialogs->saveFile(scriptDialogRequest(setup_, scriptName_));
    if (!chosen)
        return;
    scriptName_ = chosen->path;
    button(script_ids::kSave)->setEnabled(true);
    save();
}

void ScriptingWindow::save() {
    if (!writeScriptFile(scriptName_, editor_->toPlainText().toUtf8().toStdString()))
        setup_.notifier->message("Failed to create Kestrova script file\n" + scriptName_ + ": " +
                                     reasonText(errno),
                                 "File error");
    else
        editor_->document()->setModified(false);
}

void ScriptingWindow::append(const std::string& utf8) {
    QTextCursor end(console_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    console_->verticalScrollBar()->setValue(console_->verticalScrollBar()->maximum());
}

void ScriptingWindow::setVerboseBox(bool on) {
    verbose_->setChecked(on);
}

ScriptingMenu::ScriptingMenu(QWidget* mainWindow, ScriptingSetup setup)
    : mainWindow_(mainWindow), setup_(std::move(setup)) {}

ScriptingMenu::~ScriptingMenu() {
    if (window_)
        delete window_.data();
}

ScriptingWindow* ScriptingMenu::scriptEditor() {
    if (window_) {
        window_->show();
        window_->raise();
        window_->activateWindow();
        return window_;
    }
    auto* w = new ScriptingWindow(mainWindow_, setup_, scriptName_);
    window_ = w;
    if (!w->attachHost()) {
        window_ = nullptr; // it has closed itself and goes at the next turn of the event loop
        return nullptr;
    }
    w->show();
    return w;
}

void ScriptingMenu::loadScript() {
    if (ScriptingWindow* w = scriptEditor())
        w->press(script_ids::kLoad);
}

void ScriptingMenu::runScript() {
    if (ScriptingWindow* w = scriptEditor()) {
        w->press(script_ids::kLoad);
        w->press(script_ids::kRun);
    }
}

} // namespace kestrova
