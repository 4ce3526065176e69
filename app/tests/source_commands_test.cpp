/*
 * Runs the entropy sources from start to finish: a click or command selects a picture, sound,
 * capture or web service, Get Entropy moves its bytes into the pool, and some runs go on to deals
 * and a PBN file. Each test has its own WindowHarness and keeps one order: store settings where
 * needed, start(), script the dialog's answer, then click. Expected file and capture bytes come
 * from a second source with the same content, because reading a source moves it on. Pool counts
 * follow from NumberOfBoards at 12 bytes a board, so 4 boards need 48.
 */
#include "main_window_harness.h"
#include "testsupport/file_text.h"
#include "testsupport/local_https_server.h"

#include "app/request_window.h"
#include "entropy/picture.h"
#include "entropy/picture_image.h"
#include "entropy/sound.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>

using namespace kestrova;
using kestrova::test::readFile;
using kestrova::test::WindowHarness;

namespace {

using Bytes = std::vector<uint8_t>;

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Pixels in the picture layout (bottom row first; blue, green, red, 0): a colour gradient with
// noise, every colour value between 17 and 127, so that the red tint of a used share shows as a
// red value of 128 or more.
Bytes noisyPixels(int width, int height, int seed = 3) {
    // Three noise bytes per pixel, used up in order by n. The same size and seed must give the
    // same pixels again, as the capture test builds its expected bytes from a second call.
    const Bytes noise = WindowHarness::someBytes(width * height * 3, seed);
    Bytes bits(static_cast<size_t>(width * height * 4));
    size_t n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Four bytes per pixel; the loop below fills three, and the fourth keeps the 0 that
            // the vector was created with.
            uint8_t* p = &bits[static_cast<size_t>((y * width + x) * 4)];
            // The ranges hold the tint check up. The red base is at most 17 + 29 = 46 and the
            // noise adds up to 49, so red ends at 95 at most. Blue and green reach 17 + 59 + 49 =
            // 125.
            const int base[3] = {17 + 60 * x / width, 17 + 60 * y / height,
                                 17 + 30 * (x + y) / (width + height)};
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<uint8_t>(base[k] + noise[n++] % 50);
        }
    return bits;
}

std::string writeBmp(WindowHarness& h, const std::string& name, int width, int height,
                     int seed = 3) {
    // The final false given to encodeBmp() selects the full form, with pixels that can be read as
    // entropy. The save test passes its safe flag in that place.
    const Bytes bits = noisyPixels(width, height, seed);
    const std::string path = h.dir.file(name);
    test::writeFile(path, encodeBmp(width, height, bits.data(), false));
    return path;
}

// An 8-bit mono WAV: a slow wave with noise on it, away from the silence around 128 at its peaks.
Bytes waveSamples(int count, int seed = 5) {
    const Bytes noise = WindowHarness::someBytes(count, seed);
    Bytes samples(static_cast<size_t>(count));
    // The wave swings by 80 around 128 and the noise adds -20 to 19, so samples run from 28 to 227
    // and fit a byte without wrapping.
    for (int i = 0; i < count; ++i)
        samples[static_cast<size_t>(i)] = static_cast<uint8_t>(
            128 + std::lround(80 * std::sin(i / 400.0)) + noise[static_cast<size_t>(i)] % 40 - 20);
    return samples;
}

// Writes the low byte first, as WAV needs. For 8000 samples the RIFF size is 8036, hex 1F64, and
// goes out as 64 1F 00 00.
void put32(std::string& s, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        s.push_back(static_cast<char>(v >> (8 * k)));
}
// Keeps the low 16 bits and drops the rest, so the value must be below 65536.
void put16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v));
    s.push_back(static_cast<char>(v >> 8));
}

// Builds the file by hand, so the reader under test is not checked against a writer of its own.
// Pass an even number of samples: RIFF pads odd chunks, and no pad byte is added here.
std::string writeWav(WindowHarness& h, const std::string& name, const Bytes& samples) {
    std::string f = "RIFF";
    // The RIFF size counts what follows it: 4 bytes for WAVE, 8 + 16 for the fmt chunk and 8 for
    // the data header make 36, plus the samples.
    put32(f, static_cast<uint32_t>(36 + samples.size()));
    f += "WAVEfmt ";
    // The size of the fmt fields below: 2 + 2 + 4 + 4 + 2 + 2 = 16. A change to these fields must
    // change this number and the 36 above.
    put32(f, 16);
    put16(f, 1);     // PCM
    put16(f, 1);     // mono
    put32(f, 11025); // samples a second
    put32(f, 11025); // bytes a second
    put16(f, 1);     // block align
    put16(f, 8);     // bits per sample
    f += "data";
    put32(f, static_cast<uint32_t>(samples.size()));
    f.append(samples.begin(), samples.end());
    const std::string path = h.dir.file(name);
    test::writeFile(path, f);
    return path;
}

// A copy of the pool as it is now, so a later clear or refill does not alter it.
Bytes poolBytes(WindowHarness& h) {
    return Bytes(h.c().pool().bytes(), h.c().pool().bytes() + h.c().pool().count());
}

// The first n bytes a source gives.
Bytes firstBytes(ByteSource& source, int n) {
    Bytes v;
    for (int k = 0; k < n; ++k) {
        // A negative value marks the end of the source, so the result can be shorter than n. The
        // source stays moved on by what was read; use a fresh one for each comparison.
        const int b = source.nextByte();
        if (b < 0)
            break;
        v.push_back(static_cast<uint8_t>(b));
    }
    return v;
}

QImage frameImage(WindowHarness& h, int frame) {
    // An unknown id gives a null widget and qobject_cast turns a widget of another type into null,
    // so both end as a null image and not as a crash.
    auto* label = qobject_cast<QLabel*>(h.controls().widgets.value(frame));
    if (!label)
        return {};
    return label->pixmap().toImage();
}

// 128 is a clear limit because noisyPixels() keeps red at 95 or below, so an unused pixel of a
// test picture does not count as tinted.
bool isTinted(QRgb p) {
    return qRed(p) >= 128;
}

// Whether any pixel of the column has exactly the colour.
bool columnHolds(const QImage& image, int x, QRgb colour) {
    // The mask drops the alpha byte: qRgb(200, 0, 0) is FFC80000 and is compared as C80000. The
    // column x must lie inside the image.
    for (int y = 0; y < image.height(); ++y)
        if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
            return true;
    return false;
}

// These must equal the colours in which the sound picture draws used and unused samples, as
// columnHolds() looks for an exact match.
const QRgb kUsedWave = qRgb(200, 0, 0);
const QRgb kFreshWave = qRgb(0, 200, 0);

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data fills the
// table first, and the slot of the same name without that ending then runs once per row.
class SourceCommandsTest : public QObject {
    Q_OBJECT

  private slots:
    void imageFileTakesRunToWrittenFiles();
    void unreadableImageKeepsTheCurrentSource();
    void soundFileTakesRunToWrittenFiles();
    void refusedSoundKeepsTheCurrentSource();
    void sourceFilesRefusedWhileOff();
    void usedUpFileStaysSelectedAndGivesNothing_data();
    void usedUpFileStaysSelectedAndGivesNothing();
    void captureSourcesGiveTheirBytes_data();
    void captureSourcesGiveTheirBytes();
    void saveSnapAndWavOfferTheSafeForm_data();
    void saveSnapAndWavOfferTheSafeForm();
    void nothingToSaveAsksNothing();
    void webServicesTakeRunToWrittenFiles_data();
    void webServicesTakeRunToWrittenFiles();
    void webFailureAddsNothing();
    void webRequestCanBeCancelled();
    void screenshots();
};

void SourceCommandsTest::imageFileTakesRunToWrittenFiles() {
    WindowHarness h;
    h.storeSettings(R"({"Main":{"NumberOfBoards":4}})");
    h.start();
    const std::string bmp = writeBmp(h, "noise.bmp", 64, 64);
    // The answer is scripted before the click because the command asks the file dialog at once.
    h.dialogs.answer(bmp);
    h.click(ids::kOpenImage);
    QCOMPARE(h.dialogs.opened.size(), size_t(1));
    const FileDialogRequest& request = h.dialogs.opened[0];
    QCOMPARE(request.filters.size(), size_t(1));
    QCOMPARE(request.filters[0].name, std::string("Bitmap"));
    QCOMPARE(request.filters[0].pattern, std::string("*.bmp"));
    QVERIFY(request.mustExist);
    QCOMPARE(request.initialFolder, h.c().settings().workingDirectory);

    QVERIFY(h.c().isChecked(ids::kImageFileSource));
    QVERIFY(!h.c().isChecked(ids::kCameraSource));
    QCOMPARE(h.c().state().source, ids::kImageFileSource);
    QVERIFY(h.c().state().sourceReady);
    QVERIFY(h.c().isEnabled(ids::kGetEntropy));
    QImage shown = frameImage(h, ids::kImagePicture);
    QVERIFY(!shown.isNull());
    // The bottom row is where use begins, since the picture's bytes start with that row. It must
    // be untinted before Get Entropy for the later check to mean something.
    QVERIFY(!isTinted(shown.pixel(shown.width() / 2, shown.height() - 1)));

    h.click(ids::kGetEntropy);
    QCOMPARE(h.c().pool().count(), 48);
    // The bytes are the picture's own, from its first pixel.
    auto again = loadPicture(bmp, h.notifier);
    // A freshly loaded picture stands at its first pixel, unlike the one in the run, which has
    // already given 48 bytes.
    QVERIFY(again);
    QCOMPARE(poolBytes(h), firstBytes(*again, 48));
    // The used share, from the bottom up, is tinted; the top is not.
    shown = frameImage(h, ids::kImagePicture);
    QVERIFY(isTinted(shown.pixel(shown.width() / 2, shown.height() - 1)));
    // 48 bytes are a small share of a 64 by 64 picture, so the tint stays well below the top row.
    QVERIFY(!isTinted(shown.pixel(shown.width() / 2, 0)));

    h.dealAndWritePbn("image");
    QCOMPARE(WindowHarness::boardsIn(readFile(h.outputs() + "image.pbn")), 4);

    // Opening the same file again starts from its first pixel.
    h.click(ids::kClearEntropy);
    // Pool and deals are both cleared, so what the pool holds after the next Get Entropy comes
    // from the reopened file alone.
    h.click(ids::kClearDeals);
    const Bytes first = firstBytes(*loadPicture(bmp, h.notifier), 48);
    h.dialogs.answer(bmp);
    h.click(ids::kOpenImage);
    h.click(ids::kGetEntropy);
    QCOMPARE(poolBytes(h), first);
    QVERIFY(h.notifier.messages.empty());
}

void SourceCommandsTest::unreadableImageKeepsTheCurrentSource() {
    WindowHarness h;
    h.start();
    const std::string bmp = writeBmp(h, "noise.bmp", 16, 16);
    h.dialogs.answer(bmp);
    h.click(ids::kOpenImage);
    // QImage compares by content, so the checks in the loop show that the picture on screen stayed
    // the same and not just that there is one.
    const QImage before = frameImage(h, ids::kImagePicture);
    // The bad file has to come first. It leaves one message, and the cancelled pass then proves
    // that Cancel added none by still counting one.
    for (const bool cancelled : {false, true}) {
        const std::string bad = h.dir.file("not-a-picture.bmp");
        test::writeFile(bad, "plain text");
        if (cancelled)
            h.dialogs.cancel();
        else
            h.dialogs.answer(bad);
        h.click(ids::kOpenImage);
        if (cancelled)
            QCOMPARE(h.notifier.messages.size(), size_t(1));
        else
            QVERIFY((h.notifier.messages.back() == test::Message{bad, "Bitmap file load failure"}));
        QCOMPARE(h.c().state().source, ids::kImageFileSource);
        QVERIFY(h.c().state().sourceReady);
        QCOMPARE(frameImage(h, ids::kImagePicture), before);
    }
}

void SourceCommandsTest::soundFileTakesRunToWrittenFiles() {
    WindowHarness h;
    h.storeSettings(R"({"Main":{"NumberOfBoards":4}})");
    h.start();
    const Bytes samples = waveSamples(8000);
    const std::string wav = writeWav(h, "noise.wav", samples);
    h.dialogs.answer(wav);
    h.click(ids::kOpenSound);
    const FileDialogRequest& request = h.dialogs.opened.at(0);
    QCOMPARE(request.filters.size(), size_t(1));
    QCOMPARE(request.filters[0].name, std::string("Wav file"));
    QCOMPARE(request.filters[0].pattern, std::string("*.wav"));
    QVERIFY(request.mustExist);

    QVERIFY(h.c().isChecked(ids::kSoundFileSource));
    QCOMPARE(h.c().state().source, ids::kSoundFileSource);
    QVERIFY(h.c().isEnabled(ids::kGetEntropy));
    QImage shown = frameImage(h, ids::kSoundPicture);
    QVERIFY(!shown.isNull());
    // Column 1 lies at the start of the sound. Before Get Entropy it must hold the fresh colour
    // alone, so that the red found there later is due to the bytes taken.
    QVERIFY(!columnHolds(shown, 1, kUsedWave));
    QVERIFY(columnHolds(shown, 1, kFreshWave));

    h.click(ids::kGetEntropy);
    QCOMPARE(h.c().pool().count(), 48);
    // A second Sound loaded from the same file gives the expected bytes from the first sample,
    // without moving the one in the run.
    Sound expected;
    QVERIFY(expected.loadWav(wav, h.notifier));
    QCOMPARE(poolBytes(h), firstBytes(expected, 48));
    // The used samples are drawn red, the rest green.
    shown = frameImage(h, ids::kSoundPicture);
    QVERIFY(columnHolds(shown, 1, kUsedWave));
    // 48 bytes use up just the beginning of 8000 samples, so the column near the right edge is
    // still green.
    QVERIFY(columnHolds(shown, shown.width() - 2, kFreshWave));
    QVERIFY(!columnHolds(shown, shown.width() - 2, kUsedWave));

    h.dealAndWritePbn("sound");
    QCOMPARE(WindowHarness::boardsIn(readFile(h.outputs() + "sound.pbn")), 4);
    QVERIFY(h.notifier.messages.empty());
}

void SourceCommandsTest::refusedSoundKeepsTheCurrentSource() {
    WindowHarness h;
    h.start();
    // An entropy file is selected first, so the checks below can tell a kept source from a return
    // to the camera that a run starts with.
    h.pick(h.entropyFile("some.ksve", WindowHarness::someBytes(36)));
    QCOMPARE(h.c().state().source, ids::kEntropyFileSource);
    const std::string bad = h.dir.file("bad.wav");
    // The tag RIFX in place of RIFF is enough for the loader to refuse the file.
    test::writeFile(bad, "RIFX....WAVE");
    h.dialogs.answer(bad);
    h.click(ids::kOpenSound);
    // The extra parentheses are needed: the preprocessor would otherwise split the macro argument
    // at the comma inside the braces.
    QVERIFY((h.notifier.messages.back() == test::Message{"RIFF file expected", "Wav error"}));
    QCOMPARE(h.c().state().source, ids::kEntropyFileSource);
    QVERIFY(h.c().isChecked(ids::kEntropyFileSource));
    QVERIFY(!h.c().isChecked(ids::kSoundFileSource));
    QVERIFY(h.c().isEnabled(ids::kGetEntropy));
    // The refused file must not leave a drawing behind, so the sound frame still has no picture.
    QVERIFY(frameImage(h, ids::kSoundPicture).isNull());
}

void SourceCommandsTest::sourceFilesRefusedWhileOff() {
    WindowHarness h;
    h.storeSettings(R"({"Security":{"AllowSourceFileLoad":0}})");
    h.start();
    QVERIFY(!h.c().isEnabled(ids::kOpenImage));
    QVERIFY(!h.c().isEnabled(ids::kOpenSound));
    // A command sent past the grey buttons asks nothing and loads nothing.
    h.dialogs.answer(writeBmp(h, "noise.bmp", 16, 16));
    h.c().command(ids::kOpenImage);
    h.c().command(ids::kOpenSound);
    QVERIFY(h.dialogs.opened.empty());
    QCOMPARE(h.c().state().source, ids::kCameraSource);
    QVERIFY(!h.c().session().imagePicture);
}

void SourceCommandsTest::usedUpFileStaysSelectedAndGivesNothing_data() {
    QTest::addColumn<int>("source");
    QTest::newRow("image") << ids::kImageFileSource;
    QTest::newRow("sound") << ids::kSoundFileSource;
}

// A file too small for the boards wanted gives what it has; it stays the selected, ready source,
// and pressing Get Entropy again adds nothing.
void SourceCommandsTest::usedUpFileStaysSelectedAndGivesNothing() {
    QFETCH(int, source);
    WindowHarness h;
    // Ten boards want 120 bytes, more than an 8 by 8 picture or 300 samples yield here. That
    // shortfall is what uses the file up.
    h.storeSettings(R"({"Main":{"NumberOfBoards":10}})");
    h.start();
    if (source == ids::kImageFileSource) {
        h.dialogs.answer(writeBmp(h, "small.bmp", 8, 8));
        h.click(ids::kOpenImage);
    } else {
        h.dialogs.answer(writeWav(h, "short.wav", waveSamples(300)));
        h.click(ids::kOpenSound);
    }
    h.click(ids::kGetEntropy);
    const int got = h.c().pool().count();
    QVERIFY(got > 0);
    // Staying below 120 proves that the source ran dry and did not merely stop at a full pool.
    // With too few bytes, Make Deals stays off.
    QVERIFY(got < 120);
    QCOMPARE(h.c().state().source, source);
    QVERIFY(h.c().state().sourceReady);
    QVERIFY(h.c().isEnabled(ids::kGetEntropy));
    QVERIFY(!h.c().isEnabled(ids::kMakeDeals));
    h.click(ids::kGetEntropy);
    // The second press reads an exhausted source: the count stays as it was, and no message
    // appears for it.
    QCOMPARE(h.c().pool().count(), got);
    QVERIFY(h.notifier.messages.empty());
    if (source == ids::kImageFileSource) {
        // Used up: the whole picture is tinted.
        const QImage shown = frameImage(h, ids::kImagePicture);
        QVERIFY(isTinted(shown.pixel(shown.width() / 2, 0)));
    }
}

void SourceCommandsTest::captureSourcesGiveTheirBytes_data() {
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("frame");
    QTest::newRow("camera") << ids::kCameraSource << ids::kCameraPicture;
    QTest::newRow("microphone") << ids::kMicrophoneSource << ids::kMicrophonePicture;
}

// What the capture dialogs leave in the run (a snapshot, a recording) is read by Get Entropy.
void SourceCommandsTest::captureSourcesGiveTheirBytes() {
    QFETCH(int, source);
    QFETCH(int, frame);
    WindowHarness h;
    h.storeSettings(R"({"Main":{"NumberOfBoards":2}})");
    h.start();
    RunSession& r = h.c().session();
    h.click(source);
    // Nothing captured yet: nothing to get.
    QVERIFY(!h.c().state().sourceReady);
    QVERIFY(!h.c().isEnabled(ids::kGetEntropy));

    Bytes expected;
    if (source == ids::kCameraSource) {
        // Two bitmaps are made from the same pixels, one for the run and one to read the expected
        // bytes from. Reading the run's own picture would move it on and spoil the comparison.
        auto bitmap = std::make_unique<MemoryBitmap>(32, 32, noisyPixels(32, 32));
        Picture copy(h.notifier, std::make_unique<MemoryBitmap>(32, 32, noisyPixels(32, 32)));
        expected = firstBytes(copy, 24);
        r.cameraPicture = std::make_unique<Picture>(h.notifier, std::move(bitmap));
    } else {
        const Bytes samples = waveSamples(4000);
        r.microphoneSound = std::make_unique<Sound>();
        // A recording is built in this order: begin, append the samples, then mark it loaded. The
        // copy below takes the same steps, so both give equal bytes.
        r.microphoneSound->beginRecording();
        r.microphoneSound->appendRecorded(samples.data(), static_cast<int>(samples.size()));
        r.microphoneSound->setLoaded(true);
        Sound copy;
        copy.beginRecording();
        copy.appendRecorded(samples.data(), static_cast<int>(samples.size()));
        copy.setLoaded(true);
        expected = firstBytes(copy, 24);
    }
    QCOMPARE(expected.size(), size_t(24));
    // The capture was put straight into the session, past the dialogs. Choosing the other source
    // and coming back selects this one anew, now with something to read.
    h.click(ids::kMicrophoneSource == source ? ids::kCameraSource : ids::kMicrophoneSource);
    h.click(source);
    QVERIFY(h.c().state().sourceReady);
    QVERIFY(h.c().isEnabled(ids::kGetEntropy));
    // Two boards need 24 bytes, the number read from the copy above.
    h.click(ids::kGetEntropy);
    QCOMPARE(poolBytes(h), expected);
    QVERIFY(!frameImage(h, frame).isNull());
}

void SourceCommandsTest::saveSnapAndWavOfferTheSafeForm_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("fullAllowed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<bool>("safe");
    // Two commands with three cases each make six rows. Filter 0 is the safe form and filter 1 the
    // unsafe one; the third case forbids full saves, so filter 0 is the sole choice.
    for (const int command : {ids::kSaveSnap, ids::kSaveWav}) {
        const char* name = command == ids::kSaveSnap ? "snap" : "wav";
        QTest::addRow("%s safe", name) << command << true << 0 << true;
        QTest::addRow("%s unsafe", name) << command << true << 1 << false;
        QTest::addRow("%s safe only", name) << command << false << 0 << true;
    }
}

void SourceCommandsTest::saveSnapAndWavOfferTheSafeForm() {
    QFETCH(int, command);
    QFETCH(bool, fullAllowed);
    QFETCH(int, filter);
    QFETCH(bool, safe);
    WindowHarness h;
    h.storeSettings(fullAllowed ? R"({"Security":{"AllowFullSourceSave":1}})"
                                : R"({"Security":{"AllowFullSourceSave":0}})");
    h.start();
    RunSession& r = h.c().session();
    const bool snap = command == ids::kSaveSnap;
    const Bytes pixels = noisyPixels(10, 6);
    const Bytes samples = waveSamples(1001);
    std::string expected;
    if (snap) {
        r.cameraPicture =
            std::make_unique<Picture>(h.notifier, std::make_unique<MemoryBitmap>(10, 6, pixels));
        // The expected file is encoded directly from the pixels in the same form, so the saved
        // file can be compared byte for byte.
        expected = encodeBmp(10, 6, pixels.data(), safe);
    } else {
        r.microphoneSound = std::make_unique<Sound>();
        r.microphoneSound->beginRecording();
        r.microphoneSound->appendRecorded(samples.data(), static_cast<int>(samples.size()));
        r.microphoneSound->setLoaded(true);
        expected = r.microphoneSound->wavFile(safe);
    }
    const std::string path = h.dir.file(snap ? "saved.bmp" : "saved.wav");
    // The second argument is the index of the filter picked in the dialog, and that choice decides
    // which form is written.
    h.dialogs.answer(path, filter);
    h.c().command(command);

    QCOMPARE(h.dialogs.saved.size(), size_t(1));
    const FileDialogRequest& request = h.dialogs.saved[0];
    const std::string kind = snap ? "Bitmap" : "Wav";
    const std::string pattern = snap ? "*.bmp" : "*.wav";
    // With full saves forbidden the unsafe filter is left out of the request, so it cannot be
    // picked.
    QCOMPARE(request.filters.size(), size_t(fullAllowed ? 2 : 1));
    QCOMPARE(request.filters[0].name, kind);
    QCOMPARE(request.filters[0].pattern, pattern);
    if (fullAllowed) {
        QCOMPARE(request.filters[1].name, "Unsafe " + kind);
        QCOMPARE(request.filters[1].pattern, pattern);
    }
    QCOMPARE(request.defaultExtension, std::string(snap ? "bmp" : "wav"));
    QCOMPARE(request.initialFolder, h.c().settings().workingDirectory);
    // An earlier snapshot or recording is not replaced without asking.
    QVERIFY(request.overwritePrompt);
    QCOMPARE(readFile(path), expected);
    if (safe) {
        // The safe file never gives the same entropy again: it gives none at all.
        if (snap) {
            auto reloaded = loadPicture(path, h.notifier);
            QVERIFY(reloaded);
            // -1 on the first read means that the file opens as a normal picture but has no
            // entropy to give.
            QCOMPARE(reloaded->nextByte(), -1);
        } else {
            Sound reloaded;
            QVERIFY(reloaded.loadWav(path, h.notifier));
            QCOMPARE(reloaded.nextByte(), -1);
        }
    }
    QVERIFY(h.notifier.messages.empty());
}

void SourceCommandsTest::nothingToSaveAsksNothing() {
    WindowHarness h;
    h.start();
    QVERIFY(!h.c().isEnabled(ids::kSaveSnap));
    QVERIFY(!h.c().isEnabled(ids::kSaveWav));
    // The commands are sent directly, as the disabled buttons would swallow a click. With no
    // snapshot or recording they must end before a save dialog is asked for.
    h.c().command(ids::kSaveSnap);
    h.c().command(ids::kSaveWav);
    QVERIFY(h.dialogs.saved.empty());
}

void SourceCommandsTest::webServicesTakeRunToWrittenFiles_data() {
    QTest::addColumn<int>("source");
    QTest::newRow("RANDOM.ORG") << ids::kRadioNoiseSource;
    QTest::newRow("ANU") << ids::kAnuSource;
}

void SourceCommandsTest::webServicesTakeRunToWrittenFiles() {
    QFETCH(int, source);
    WindowHarness h;
    std::filesystem::create_directories(h.dir.path() / "server");
    test::LocalHttpsServer server(h.dir.path() / "server");
    QVERIFY(server.running());
    // 256 bytes are more than the 36 that three boards need, so the test also shows that the
    // surplus in the answer is left out of the pool.
    const Bytes random = WindowHarness::someBytes(256, 11);
    static const char* digits = "0123456789abcdef";
    std::string hex;
    // Each byte becomes two hex digits, high half first: A7 gives digits[10] and digits[7], so a7.
    // The radio noise answer has a space after each pair, while the ANU answer holds one string of
    // 512 digits.
    for (uint8_t b : random) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
        if (source == ids::kRadioNoiseSource)
            hex += ' ';
    }
    if (source == ids::kRadioNoiseSource)
        server.setAnswer({hex});
    else
        server.setAnswer(
            {R"({"type":"hex16","length":1,"size":256,"data":[")" + hex + R"("],"success":true})"});
    // Both service addresses and the certificate file point at the local server, so the request
    // stays on this machine. They are stored before start(), and the server must already be
    // running to know its address.
    h.storeSettings(R"({"Main":{"NumberOfBoards":3},"Internet":{"RandomOrgAddress":")" +
                    server.address() + R"(","AnuAddress":")" + server.address() +
                    R"(","CertificateFile":")" + server.caFile() + R"("}})");
    h.start();
    // Selecting a service is all it takes.
    QVERIFY(!h.c().isEnabled(ids::kGetEntropy));
    h.click(source);
    QVERIFY(h.c().state().sourceReady);
    QVERIFY(h.c().isEnabled(ids::kGetEntropy));
    h.click(ids::kGetEntropy);
    QVERIFY(h.notifier.messages.empty());
    QCOMPARE(poolBytes(h), Bytes(random.begin(), random.begin() + 36));
    const auto asked = server.requests();
    QCOMPARE(asked.size(), size_t(1));
    // The radio noise request names the bytes wanted, 3 boards at 12 each. The ANU request ends in
    // length=1, one block, whatever the number of boards.
    const std::string expectedEnd = source == ids::kRadioNoiseSource ? "nbytes=36" : "length=1";
    QVERIFY2(asked[0].path.ends_with(expectedEnd), asked[0].path.c_str());
    // The pool now holds what the boards need, so there is nothing more to get. After a failed
    // request the button stays on instead.
    QVERIFY(!h.c().isEnabled(ids::kGetEntropy));

    h.dealAndWritePbn("web");
    QCOMPARE(WindowHarness::boardsIn(readFile(h.outputs() + "web.pbn")), 3);
}

void SourceCommandsTest::webFailureAddsNothing() {
    WindowHarness h;
    std::filesystem::create_directories(h.dir.path() / "server");
    test::LocalHttpsServer server(h.dir.path() / "server");
    QVERIFY(server.running());
    // A 503 status with a plain text body: the text must be reported as a failure and must not be
    // taken for random data.
    server.setAnswer({"Quota exceeded", 503});
    // EntropySource 1005 has the radio noise service selected from the start, so Get Entropy is
    // enabled without a click on a source.
    h.storeSettings(R"({"Main":{"EntropySource":1005},"Internet":{"RandomOrgAddress":")" +
                    server.address() + R"(","CertificateFile":")" + server.caFile() + R"("}})");
    h.start();
    QVERIFY(h.c().isEnabled(ids::kGetEntropy));
    h.click(ids::kGetEntropy);
    QCOMPARE(h.c().pool().count(), 0);
    QCOMPARE(h.notifier.messages.size(), size_t(1));
    QCOMPARE(h.notifier.messages[0].caption, std::string("Internet error"));
    QVERIFY(h.notifier.messages[0].text.starts_with("Request to RANDOM.ORG failed"));
    // The service may answer next time.
    QVERIFY(h.c().isEnabled(ids::kGetEntropy));
    QVERIFY(!h.c().isEnabled(ids::kMakeDeals));
}

// The request runs off the window's thread: the window says what it asks, greys what would
// meddle (and refuses it from a key or a script too), and Cancel ends the wait at once with
// nothing added and nothing reported.
void SourceCommandsTest::webRequestCanBeCancelled() {
    WindowHarness h;
    std::filesystem::create_directories(h.dir.path() / "server");
    test::LocalHttpsServer server(h.dir.path() / "server");
    QVERIFY(server.running());
    // The request has to be still waiting when the timer below fires, so the server is told to
    // stay silent.
    server.setAnswer({"", 200, "silent"});
    h.storeSettings(
        R"({"Main":{"EntropySource":1005,"NumberOfBoards":2},"Internet":{"RandomOrgAddress":")" +
        server.address() + R"(","CertificateFile":")" + server.caFile() + R"("}})");
    h.start();
    h.window->show(); // a run without a window shows no request window
    QVERIFY(h.c().isEnabled(ids::kGetEntropy));
    QStringList shown;
    // Queued before the click, because the click does not return until the request is over. The
    // timer fires while events are handled during that wait. The locals captured by reference are
    // still alive then.
    QTimer::singleShot(0, [&] {
        QVERIFY(h.c().state().busy);
        for (int id : {ids::kGetEntropy, ids::kAnuSource, ids::kNumberOfBoards, ids::kExit})
            QVERIFY2(!h.c().isEnabled(id), qPrintable(QString::number(id)));
        QVERIFY(h.c().isEnabled(ids::kPbnFormat));
        // Sent directly, past the greyed controls. A second request or a change of source must be
        // refused while busy, so the radio noise source stays checked.
        h.c().command(ids::kGetEntropy);
        h.c().command(ids::kAnuSource);
        QVERIFY(h.c().isChecked(ids::kRadioNoiseSource));
        // The test holds no pointer to the request window, so it searches the top-level widgets
        // for a visible one and presses the real Cancel button.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* r = qobject_cast<RequestWindow*>(w); r && r->isVisible()) {
                shown << r->doingText();
                QTest::mouseClick(r->cancelButton(), Qt::LeftButton);
            }
        }
    });
    h.click(ids::kGetEntropy);
    // Comparing the whole list also shows that exactly one request window was found. 2 boards at
    // 12 bytes make the 24 in its text.
    QCOMPARE(shown, QStringList{QStringLiteral("Asking RANDOM.ORG for 24 bytes...")});
    QVERIFY(!h.c().state().busy);
    QCOMPARE(h.c().pool().count(), 0);
    QVERIFY(h.notifier.messages.empty());
    QVERIFY(h.c().isEnabled(ids::kGetEntropy));
    QVERIFY(h.c().isEnabled(ids::kExit));
    // The window may be gone or merely hidden after Cancel; either passes.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<RequestWindow*>(w) || !w->isVisible());
}

void SourceCommandsTest::screenshots() {
    // Pictures for people to look at; written only when a folder is named.
    const QByteArray folder = qgetenv("KESTROVA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("KESTROVA_SCREENSHOT_DIR not set");
    WindowHarness h;
    h.start();
    h.window->show();
    // Waits until the window is really on screen, so that the grab below does not catch it before
    // it is laid out.
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    h.dialogs.answer(writeBmp(h, "noise.bmp", 96, 96));
    h.click(ids::kOpenImage);
    h.click(ids::kGetEntropy);
    // The picture's bytes are cleared out so that the sound has a pool to fill. With a full one
    // Get Entropy would be disabled, and the sound picture would show no used part.
    h.click(ids::kClearEntropy);
    h.dialogs.answer(writeWav(h, "noise.wav", waveSamples(20000)));
    h.click(ids::kOpenSound);
    h.click(ids::kGetEntropy);
    QVERIFY(h.c().pool().count() > 0);
    // save() returns false if the file cannot be written, for example when the named folder does
    // not exist, as it creates no folders itself.
    QVERIFY(h.window->grab().save(qs(folder.toStdString()) +
                                  QStringLiteral("/main-window-image-and-sound.png")));
}

QTEST_MAIN(SourceCommandsTest)
#include "source_commands_test.moc"
