#include "app/commands/entropy_commands.h"

#include "app/commands/busy_commands.h"
#include "app/commands/command_registry.h"
#include "app/commands/control_panel.h"
#include "app/commands/run_session.h"
#include "engine/control_ids.h"
#include "entropy/picture_image.h"
#include "entropy/source_render.h"
#include "entropy/web_random.h"
#include "store/file_dialogs.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kestrova {

namespace {

// The frame in which each picture or sound source shows its material; 0 for the others.
int frameOf(int source) {
    switch (source) {
    case ids::kCameraSource:
        return ids::kCameraPicture;
    case ids::kMicrophoneSource:
        return ids::kMicrophonePicture;
    case ids::kImageFileSource:
        return ids::kImagePicture;
    case ids::kSoundFileSource:
        return ids::kSoundPicture;
    default:
        return 0;
    }
}

const Picture* pictureOf(const RunSession& r, int source) {
    if (source == ids::kCameraSource)
        return r.cameraPicture.get();
    if (source == ids::kImageFileSource)
        return r.imagePicture.get();
    return nullptr;
}

const Sound* soundOf(const RunSession& r, int source) {
    if (source == ids::kMicrophoneSource)
        return r.microphoneSound.get();
    if (source == ids::kSoundFileSource)
        return r.soundFile.get();
    return nullptr;
}

WebRandomOptions webOptions(const Settings& s) {
    WebRandomOptions options;
    options.radioNoiseAddress = s.randomOrgAddress;
    options.anuAddress = s.anuAddress;
    options.anuApiKey = s.anuApiKey;
    options.caFile = s.certificateFile;
    return options;
}

} // namespace

void EntropyCommands::registerCommands(CommandRegistry& registry) {
    for (int id :
         {ids::kCameraSource, ids::kMicrophoneSource, ids::kRadioNoiseSource, ids::kAnuSource,
          ids::kEntropyFileSource, ids::kImageFileSource, ids::kSoundFileSource})
        registry.add(id, [this, id](const std::string&) { sourceSelected(id); });
    registry.add(ids::kPick, [this](const std::string&) { pickEntropyFile(); });
    registry.add(ids::kOpenImage, [this](const std::string&) { openImage(); });
    registry.add(ids::kOpenSound, [this](const std::string&) { openSound(); });
    registry.add(ids::kScriptLoadEntropyFile, [this](const std::string& path) {
        if (x_.session.settings.allowEntropyFileLoad)
            loadEntropyFile(path);
    });
    registry.add(ids::kGetEntropy, [this](const std::string&) { getEntropy(); });
    registry.add(ids::kClearEntropy, [this](const std::string&) { clearEntropy(); });
    registry.add(ids::kSaveEntropy, [this](const std::string&) { saveEntropy(); });
    registry.add(ids::kSaveSnap, [this](const std::string&) { saveSnap(); });
    registry.add(ids::kSaveWav, [this](const std::string&) { saveWav(); });
}

bool EntropyCommands::sourceIsReady(int source) const {
    const RunSession& r = x_.session;
    switch (source) {
    case ids::kRadioNoiseSource:
    case ids::kAnuSource:
        return true; // the services are asked afresh each time
    case ids::kEntropyFileSource:
        return r.state.entropyFileLoaded;
    case ids::kCameraSource:
    case ids::kImageFileSource: {
        const Picture* picture = pictureOf(r, source);
        return picture && picture->loaded();
    }
    case ids::kMicrophoneSource:
    case ids::kSoundFileSource: {
        const Sound* sound = soundOf(r, source);
        return sound && sound->loaded();
    }
    default:
        return false;
    }
}

void EntropyCommands::sourceSelected(int id) {
    AppState& s = x_.session.state;
    s.source = id;
    x_.session.applyHealthSettings();
    s.sourceReady = sourceIsReady(id);
}

void EntropyCommands::sourceGainedMaterial(int id) {
    AppState& s = x_.session.state;
    x_.panel.uncheckSource(s.source);
    x_.panel.setChecked(id, true);
    s.source = id;
    x_.session.applyHealthSettings();
    s.sourceReady = true;
    showSource(id);
}

void EntropyCommands::showSource(int source) {
    const int frame = frameOf(source);
    if (frame == 0)
        return;
    const QSize size = x_.panel.frameSize(frame);
    QImage image;
    if (const Picture* picture = pictureOf(x_.session, source))
        image = renderPicture(*picture, size);
    else if (const Sound* sound = soundOf(x_.session, source))
        image = renderWaveform(*sound, size);
    x_.panel.showInFrame(frame, image);
}

void EntropyCommands::openImage() {
    RunSession& r = x_.session;
    // The button is grey then; a script reaching the command directly gets no further.
    if (!r.settings.allowSourceFileLoad)
        return;
    // Only BMP files: the picture reader is kept to the one format it was made for.
    const FileDialogRequest request =
        openExistingFile({{"Bitmap", "*.bmp"}}, r.settings.workingDirectory);
    const auto chosen = x_.dialogs.openFile(request);
    if (!chosen)
        return;
    // A picture that cannot be read leaves the current one, and the source, as they were.
    auto picture = loadPicture(chosen->path, x_.notifier);
    if (!picture)
        return;
    r.imagePicture = std::move(picture);
    sourceGainedMaterial(ids::kImageFileSource);
}

void EntropyCommands::openSound() {
    RunSession& r = x_.session;
    if (!r.settings.allowSourceFileLoad)
        return;
    const FileDialogRequest request =
        openExistingFile({{"Wav file", "*.wav"}}, r.settings.workingDirectory);
    const auto chosen = x_.dialogs.openFile(request);
    if (!chosen)
        return;
    auto sound = std::make_unique<Sound>();
    if (!sound->loadWav(chosen->path, x_.notifier))
        return;
    r.soundFile = std::move(sound);
    sourceGainedMaterial(ids::kSoundFileSource);
}

void EntropyCommands::pickEntropyFile() {
    RunSession& r = x_.session;
    x_.panel.clearEntropyFileStatus();
    const FileDialogRequest request =
        openExistingFile({{"Kestrova Entropy", "*.ksve"}}, r.settings.workingDirectory);
    const auto chosen = x_.dialogs.openFile(request);
    if (!chosen) {
        r.entropyFile.unload();
        r.state.entropyFileLoaded = false;
        // Nothing loaded: an entropy file source has nothing to give.
        if (r.state.source == ids::kEntropyFileSource)
            r.state.sourceReady = false;
        return;
    }
    loadEntropyFile(chosen->path);
}

void EntropyCommands::loadEntropyFile(const std::string& path) {
    AppState& s = x_.session.state;
    const int bytes = x_.session.entropyFile.loadEntropyFile(path, x_.notifier);
    if (bytes >= 1) {
        s.entropyFileLoaded = true;
        sourceGainedMaterial(ids::kEntropyFileSource);
        return;
    }
    // A file with no byte still becomes the selected source, but not a ready one: whatever
    // source was ready before has stopped being the one Get Entropy reads.
    s.entropyFileLoaded = false;
    x_.panel.uncheckSource(s.source);
    s.source = ids::kEntropyFileSource;
    x_.session.applyHealthSettings();
    s.sourceReady = false;
}

void EntropyCommands::getEntropy() {
    RunSession& r = x_.session;
    if (r.state.boardCount == 0)
        return;
    const int source = r.state.source;
    // A failure stays against the pool until the bytes it found are gone or accepted.
    if (r.pool.count() == 0)
        r.healthPrompt.clear();
    const bool enough = kestrova::getEntropy(
        r.deals, r.pool, r.state.boardCount,
        [this, source](EntropyPool& pool) { sourceStep(source, pool); }, x_.notifier);
    if (!r.health.lastResult().passed())
        r.healthPrompt = r.health.promptText();
    showHealth();
    r.state.entropyEnough = enough;
    if (enough && r.missingBoards() > 0)
        r.state.decided.makeDeals = true;
}

void EntropyCommands::sourceStep(int source, EntropyPool& pool) {
    RunSession& r = x_.session;
    switch (source) {
    case ids::kRadioNoiseSource:
    case ids::kAnuSource:
        webStep(source, pool);
        return;
    case ids::kEntropyFileSource:
        if (!r.state.entropyFileLoaded)
            return;
        r.entropyFile.getEntropyStep(pool);
        if (r.entropyFile.remaining() == 0) {
            r.state.entropyFileLoaded = false;
            r.state.sourceReady = false;
        }
        return;
    case ids::kCameraSource:
    case ids::kImageFileSource: {
        // A used-up picture stays the ready source; it simply gives nothing more.
        Picture* picture =
            source == ids::kCameraSource ? r.cameraPicture.get() : r.imagePicture.get();
        if (picture && picture->loaded()) {
            picture->getEntropyStep(pool);
            showSource(source);
        }
        return;
    }
    case ids::kMicrophoneSource:
    case ids::kSoundFileSource: {
        Sound* sound =
            source == ids::kMicrophoneSource ? r.microphoneSound.get() : r.soundFile.get();
        if (sound && sound->loaded()) {
            sound->getEntropyStep(pool);
            showSource(source);
        }
        return;
    }
    default:
        return;
    }
}

void EntropyCommands::webStep(int source, EntropyPool& pool) {
    RunSession& r = x_.session;
    WebRandomOptions options = webOptions(r.settings);
    options.fetch = [this](const HttpsRequest& request, const std::string& doing) {
        return fetcher_.fetch(request, doing, x_.window);
    };
    const std::vector<int> greyed = beginBusy(r.state, x_.panel);
    if (source == ids::kRadioNoiseSource)
        radioNoiseStep(pool, options, x_.notifier);
    else
        anuStep(pool, options, x_.notifier);
    endBusy(r.state, x_.panel, greyed);
}

void EntropyCommands::showHealth() {
    const RunSession& r = x_.session;
    std::string tip = r.health.summaryText();
    // An earlier failure whose bytes are still in the pool outweighs a later pass.
    if (const std::string failure = r.healthFailure();
        !failure.empty() && r.health.lastResult().passed())
        tip += "\n" + failure;
    x_.panel.setEntropyTip(tip);
}

void EntropyCommands::clearEntropy() {
    RunSession& r = x_.session;
    AppState& s = r.state;
    r.pool.clear();
    r.healthPrompt.clear();
    s.entropyEnough = false;
    if (r.missingBoards() > 0)
        s.decided.makeDeals = false;
    if (!s.dealsUnsaved)
        s.decided.saveDeals = false;
    if (s.anyFormat && !s.setComplete)
        s.decided.writeFiles = false;
}

void EntropyCommands::saveEntropy() {
    FileDialogRequest request;
    request.filters = {{"Kestrova Entropy", "*.ksve"}};
    request.defaultExtension = "ksve";
    request.initialFolder = x_.session.settings.workingDirectory;
    request.overwritePrompt = false; // a save appends a block to an existing file
    const auto chosen = x_.dialogs.saveFile(request);
    if (!chosen) {
        x_.session.commandFailed = true;
        return;
    }
    const Outcome saved = saveEntropyFile(chosen->path, x_.session.pool);
    x_.session.commandFailed = saved.failed;
    tell(saved, x_.notifier);
}

namespace {

// The save dialog of a snapshot or a recording: the safe form first, the exact one only when the
// settings allow it. Nothing when the user cancels; otherwise the path and whether to save safely.
std::optional<std::pair<std::string, bool>> askSourceSave(FileDialogs& dialogs,
                                                          const Settings& settings, FileFilter safe,
                                                          FileFilter unsafe,
                                                          std::string extension) {
    const bool fullAllowed = settings.allowFullSourceSave != 0;
    FileDialogRequest request;
    request.filters = {std::move(safe)};
    if (fullAllowed)
        request.filters.push_back(std::move(unsafe));
    request.defaultExtension = std::move(extension);
    request.initialFolder = settings.workingDirectory;
    // Asking before a file is replaced keeps a user's earlier snapshot or recording.
    request.overwritePrompt = true;
    const auto chosen = dialogs.saveFile(request);
    if (!chosen)
        return std::nullopt;
    return std::pair{chosen->path, !fullAllowed || chosen->filterIndex == 0};
}

} // namespace

void EntropyCommands::saveSnap() {
    RunSession& r = x_.session;
    if (!r.cameraPicture || !r.cameraPicture->loaded())
        return;
    if (const auto target = askSourceSave(x_.dialogs, r.settings, {"Bitmap", "*.bmp"},
                                          {"Unsafe Bitmap", "*.bmp"}, "bmp"))
        r.cameraPicture->saveSnapshot(target->first, target->second);
}

void EntropyCommands::saveWav() {
    RunSession& r = x_.session;
    if (!r.microphoneSound || !r.microphoneSound->loaded())
        return;
    const auto target =
        askSourceSave(x_.dialogs, r.settings, {"Wav", "*.wav"}, {"Unsafe Wav", "*.wav"}, "wav");
    if (!target)
        return;
    const std::string path = target->first;
    const bool safe = target->second;
    // The save works on a copy of its own: the run may end before a cancelled save does.
    auto recording = std::make_shared<const Sound>(*r.microphoneSound);
    auto saved = std::make_shared<Outcome>();
    const std::vector<int> greyed = beginBusy(r.state, x_.panel);
    const bool ended = saver_.run(
        [recording, saved, path, safe](WorkProgress& progress) {
            *saved = recording->writeWav(path, safe, [&progress](size_t written, size_t total) {
                progress.total = static_cast<int64_t>(total);
                progress.done = static_cast<int64_t>(written);
                return !progress.cancel;
            });
        },
        QStringLiteral("Save wav"),
        QStringLiteral("Saving the recording to %1...")
            .arg(QString::fromStdString(std::filesystem::path(path).filename().string())),
        x_.window);
    endBusy(r.state, x_.panel, greyed);
    // Cancelled: nothing is told, and no file was put in place.
    r.commandFailed = !ended || saved->failed;
    if (ended)
        tell(*saved, x_.notifier);
}

} // namespace kestrova
