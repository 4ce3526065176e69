// How long the window's event loop goes unanswered during the long waits: a probe posts a timer
// every 10 ms and records the longest gap between two of its calls while each wait runs. Not a
// test: it prints the figures (target: under 100 ms each).
//
//   bench/responsiveness_bench [what...]    what: web snapshot script analysis save
//                                           (all by default)
//
// The snapshot is taken from the tests' software camera: unless GST_PLUGIN_PATH is set, the
// bench points GStreamer at the build's gst-plugins folder itself. The analysis runs the build's
// solver helper and library; the save writes a full recording (95 s) through Save wav.
#include "app/commands/run_session.h"
#include "app/controller.h"
#include "app/dd_progress_window.h"
#include "app/devices/camera_dialog.h"
#include "app/devices/device_seams.h"
#include "app/request_window.h"
#include "app/tests/main_window_harness.h"
#include "engine/control_ids.h"
#include "engine/plugin_library.h"
#include "entropy/sound.h"
#include "script/scripting_window.h"
#include "testsupport/local_https_server.h"
#include "testsupport/recording_notifier.h"
#include "testsupport/recording_script_window.h"
#include "testsupport/scripted_file_dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

using namespace kestrova;

namespace {

// Set while a scenario wants the gaps of one stretch of its work apart (the analysis proper,
// while its progress window is up); their longest goes to g_longestWithin.
std::function<bool()> g_within;
qint64 g_longestWithin = 0;

// The longest time in milliseconds between two calls of a 10 ms timer while work() runs.
qint64 longestGap(const std::function<void()>& work) {
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    bool wasWithin = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        const bool within = g_within && g_within();
        if (within && wasWithin)
            g_longestWithin = std::max(g_longestWithin, now - last);
        wasWithin = within;
        last = now;
    });
    clock.start();
    probe.start(10);
    work();
    longest = std::max(longest, clock.elapsed() - last);
    return longest;
}

void report(const char* what, qint64 gap, qint64 total) {
    std::printf("%-60s longest gap %4lld ms  (ran %lld ms)\n", what, static_cast<long long>(gap),
                static_cast<long long>(total));
    std::fflush(stdout);
}

// Runs work under the probe and reports it.
void measure(const char* what, const std::function<void()>& work) {
    QElapsedTimer total;
    total.start();
    const qint64 gap = longestGap(work);
    report(what, gap, total.elapsed());
}

void webRequest() {
    test::WindowHarness h;
    std::filesystem::create_directories(h.dir.path() / "server");
    test::LocalHttpsServer server(h.dir.path() / "server");
    server.setAnswer({"", 200, "silent"});
    h.storeSettings(
        R"({"Main":{"EntropySource":1005,"NumberOfBoards":99},"Internet":{"RandomOrgAddress":")" +
        server.address() + R"(","CertificateFile":")" + server.caFile() + R"("}})");
    h.start();
    h.window->show();
    // The server never answers: Cancel after 10 s.
    QTimer::singleShot(10'000, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* r = qobject_cast<RequestWindow*>(w); r && r->isVisible())
                r->cancelButton()->click();
    });
    measure("web request unanswered for 10 s, then cancelled", [&] { h.click(ids::kGetEntropy); });
}

void snapshot() {
    const auto grabber = makeQtFrameGrabber();
    test::RecordingNotifier notifier;
    bool grabbed = false;
    QImage last;
    CameraDialog d(*grabber, notifier, grabbed, last);
    d.show();
    measure("software camera: start", [&] { d.startButton()->click(); });
    measure("software camera: snap", [&] { d.snapButton()->click(); });
    if (!grabbed)
        std::printf("  (no picture: %s)\n",
                    notifier.messages.empty() ? "?" : notifier.messages.front().text.c_str());
}

void scriptLoop() {
    test::RecordingScriptWindow target;
    test::RecordingNotifier notifier;
    test::ScriptedFileDialogs dialogs;
    ScriptingSetup setup;
    setup.target = &target;
    setup.notifier = &notifier;
    setup.fileDialogs = &dialogs;
    setup.luaLibraryPath = [] { return std::string(KESTROVA_LUA_LIBRARY_PATH); };
    setup.workingDirectory = [] { return std::string("/tmp/"); };
    ScriptingMenu menu(nullptr, setup);
    ScriptingWindow* w = menu.scriptEditor();
    if (w == nullptr) {
        std::printf("script: no Lua library\n");
        return;
    }
    w->editor()->setPlainText(
        QStringLiteral("local t = os.clock() while os.clock() - t < 5 do end print('done')"));
    measure("script looping for 5 s", [&] { w->press(script_ids::kRun); });
}

void analysis() {
    test::WindowHarness h;
    namespace fs = std::filesystem;
    for (const char* name : {"kestrova-dds", "css", "dll"})
        fs::create_symlink(fs::path(KESTROVA_PROGRAM_DIR) / name, h.programFolder() + name);
    h.start();
    h.typeFirstBoard(QStringLiteral("950"));
    h.typeBoards(QStringLiteral("99"));
    h.pick(h.entropyFile("source.ksve", test::WindowHarness::someBytes(12 * 99)));
    h.click(ids::kGetEntropy);
    h.click(ids::kMakeDeals);
    for (int id : {ids::kPbnFormat, ids::kSolveDoubleDummy})
        h.click(id);
    h.dialogs.answer(h.outputs() + "club.ksv");
    g_within = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<DdProgressWindow*>(w) && w->isVisible())
                return true;
        return false;
    };
    g_longestWithin = 0;
    measure("double-dummy analysis of 99 boards, then the PBN file",
            [&] { h.click(ids::kWriteFiles); });
    g_within = nullptr;
    std::printf("%-60s longest gap %4lld ms\n", "  of which while the progress window is up",
                static_cast<long long>(g_longestWithin));
    if (!h.c().deals().ddValid())
        std::printf("  (the analysis did not complete)\n");
}

void recordingSave() {
    test::WindowHarness h;
    h.storeSettings(R"({"Security":{"AllowFullSourceSave":1}})");
    h.start();
    h.window->show();
    // The longest recording there can be, of noise.
    const std::vector<uint8_t> noise = test::WindowHarness::someBytes(kRecordingBytes, 17);
    RunSession& r = h.c().session();
    r.microphoneSound = std::make_unique<Sound>();
    r.microphoneSound->beginRecording();
    r.microphoneSound->appendRecorded(noise.data(), kRecordingBytes);
    r.microphoneSound->setLoaded(true);
    // Three saves: the first also builds and shows the progress window for the first time.
    const struct {
        const char* what;
        const char* file;
        bool safe;
    } saves[] = {{"recording's save (95 s, safe form), first", "first.wav", true},
                 {"recording's save (95 s, exact form), second", "second.wav", false},
                 {"recording's save (95 s, safe form), third", "third.wav", true}};
    for (const auto& save : saves) {
        const std::string path = h.outputs() + save.file;
        h.dialogs.answer(path, save.safe ? 0 : 1);
        measure(save.what, [&] { h.c().command(ids::kSaveWav); });
        if (!h.notifier.messages.empty() || !std::filesystem::exists(path))
            std::printf("  (not saved: %s)\n", h.notifier.messages.empty()
                                                   ? "no file"
                                                   : h.notifier.messages.front().text.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The software camera, as the device tests find it.
    if (qEnvironmentVariableIsEmpty("GST_PLUGIN_PATH")) {
        qputenv("GST_PLUGIN_PATH", KESTROVA_GST_PLUGIN_FOLDER);
        qputenv("GST_REGISTRY", KESTROVA_GST_REGISTRY);
    }
    setPluginFolder(KESTROVA_PLUGIN_FOLDER);
    QApplication app(argc, argv);
    const std::vector<std::pair<std::string, void (*)()>> all = {{"web", &webRequest},
                                                                 {"snapshot", &snapshot},
                                                                 {"script", &scriptLoop},
                                                                 {"analysis", &analysis},
                                                                 {"save", &recordingSave}};
    for (const auto& [name, run] : all) {
        bool wanted = argc <= 1;
        for (int i = 1; i < argc; ++i)
            wanted = wanted || name == argv[i];
        if (wanted)
            run();
    }
    return 0;
}
