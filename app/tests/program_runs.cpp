#include "program_runs.h"

#include "app/commands/scripting_commands.h"
#include "engine/notifier.h"
#include "script/scripting_window.h"
#include "store/deal_store.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/file_text.h"
#include "testsupport/recording_notifier.h"
#include "writers/write_files.h"

#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>

namespace kestrova::test {

namespace fs = std::filesystem;

std::string programFolder() {
    return std::string(KESTROVA_PROGRAM_DIR) + "/";
}

void storeSettings(const fs::path& file, const std::string& workFolder,
                   const std::string& moreSections) {
    fs::create_directories(file.parent_path());
    writeFile(file.string(),
              R"({"Software":{"Velmora":{"Kestrova":{"Files":{"WorkingDirectory":")" + workFolder +
                  R"(","LuaDLL":")" + programFolder() + R"(dll/liblua53.so"})" +
                  (moreSections.empty() ? "" : "," + moreSections) + "}}}}");
}

MainWindow& startOnProgramFolder(WindowHarness& h) {
    Environment env = h.environment();
    env.programFolder = programFolder();
    h.window = std::make_unique<MainWindow>(env);
    return *h.window;
}

std::string startInWorkFolder(WindowHarness& h) {
    const std::string work = h.dir.file("work");
    fs::create_directories(work);
    storeSettings(h.settingsFile(), work);
    startOnProgramFolder(h);
    return work;
}

std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file())
            names.insert(e.path().filename().string());
    return names;
}

OutputFormats boardFileFormats() {
    OutputFormats formats;
    formats[OutputFormatId::Pbn] = formats[OutputFormatId::Dlm] = formats[OutputFormatId::Dup] =
        formats[OutputFormatId::Csv] = true;
    return formats;
}

void checkAgainstStore(const std::string& base, const WriteContext& run, int boards,
                       const fs::path& scratch, const OutputFormats& formats) {
    RecordingNotifier notifier;
    DealSet stored(notifier);
    tell(importDealStore(base + ".ksv", true, stored), notifier);
    QVERIFY(notifier.messages.empty());
    QCOMPARE(stored.count(), boards);

    fs::create_directories(scratch);
    WriteContext again = run;
    again.dealSet = &stored;
    again.outputBase = (scratch / fs::path(base).filename()).string();
    OutputPaths paths;
    writeFiles(again, formats, paths,
               [&](const WriteReport&, const Outcome& outcome) { tell(outcome, notifier); });
    QVERIFY(notifier.messages.empty());
    for (const std::string& path : {paths[OutputFormatId::Pbn], paths[OutputFormatId::Dlm],
                                    paths[OutputFormatId::Dup], paths[OutputFormatId::Csv]}) {
        if (path.empty())
            continue; // a format not asked for
        const std::string written = base + fs::path(path).extension().string();
        QVERIFY2(readFile(written) == readFile(path), written.c_str());
        QVERIFY(!readFile(path).empty());
    }
}

QString consoleOf(Controller& c) {
    ScriptingWindow* w = c.scripting().menu().window();
    return w ? w->console()->toPlainText() : QString();
}

ProgramRun runProgram(const QStringList& arguments, const fs::path& configHome,
                      const fs::path& folder, const QStringList& environmentChanges,
                      const std::string& program, std::optional<rlim_t> fileSizeLimit) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(configHome.string()));
    // A private runtime folder, so the toolkit has nothing to warn about on standard error.
    const fs::path runtime = configHome.parent_path() / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
    for (const QString& change : environmentChanges) {
        if (change.startsWith(QLatin1Char('-')))
            env.remove(change.mid(1));
        else
            env.insert(change.section(QLatin1Char('='), 0, 0), change.section(QLatin1Char('='), 1));
    }
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QString::fromStdString(folder.string()));
    if (fileSizeLimit)
        p.setChildProcessModifier([bytes = *fileSizeLimit] { limitChildFileSize(bytes); });
    p.start(QString::fromStdString(programFolder() + program), arguments);
    ProgramRun run;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = p.exitCode();
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

} // namespace kestrova::test
