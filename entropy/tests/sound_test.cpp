#include "entropy/sound.h"

#include "testsupport/byte_builders.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/recording_notifier.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace kestrova {
namespace {

using test::Bytes;
using test::repeat;
using test::operator+;
using test::Message;
using test::RecordingNotifier;
using test::TempDir;

std::string le(uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

std::string chunk(const std::string& name, const std::string& body) {
    return name + le(uint32_t(body.size()), 4) + body;
}

std::string fmtBody(uint32_t channels, uint32_t bits) {
    const uint32_t align = channels * bits / 8;
    return le(1, 2) + le(channels, 2) + le(8000, 4) + le(8000 * align, 4) + le(align, 2) +
           le(bits, 2);
}

std::string samplesOf(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

std::string riff(const std::string& chunks) {
    return "RIFF" + le(uint32_t(4 + chunks.size()), 4) + "WAVE" + chunks;
}

std::string mono8(const Bytes& samples) {
    return riff(chunk("fmt ", fmtBody(1, 8)) + chunk("data", samplesOf(samples)));
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Bytes drain(Sound& sound) {
    Bytes out;
    for (int b = sound.nextByte(); b >= 0; b = sound.nextByte())
        out.push_back(static_cast<uint8_t>(b));
    return out;
}

// Loads content written to a fresh file.
struct Loaded {
    TempDir dir;
    RecordingNotifier notifier;
    Sound sound;
    bool ok;
    explicit Loaded(const std::string& content) {
        const std::string path = dir.file("in.wav");
        writeFile(path, content);
        ok = sound.loadWav(path, notifier);
    }
};

const Bytes kOne = {101, 100};
const Bytes kZero = {100, 101};

struct MonoCase {
    const char* name;
    Bytes samples;
    Bytes expected;
};

const MonoCase kMonoCases[] = {
    {"101 then 100 gives 1", repeat(kOne, 8), {0xFF}},
    {"100 then 101 gives 0, first bit most significant", kZero + repeat(kOne, 7), {0x7F}},
    {"a first sample near silence gives no bit", Bytes{128, 131} + repeat(kOne, 8), {0xFF}},
    {"127 to 130 are all near silence",
     Bytes{127, 128, 128, 129, 129, 130, 130, 131} + repeat(kZero, 8),
     {0x00}},
    {"only the first sample is tested for silence", Bytes{100, 129} + repeat(kOne, 7), {0x7F}},
    {"equal lowest bits give no bit", Bytes{100, 102, 101, 103} + repeat(kOne, 8), {0xFF}},
    {"pairs never straddle", Bytes{99} + repeat(kOne, 8) + Bytes{101}, {0x00}},
    {"a byte cut short is lost", repeat(kOne, 8) + repeat(kOne, 7) + Bytes{101}, {0xFF}},
    {"silence yields nothing", Bytes(64, 128), {}},
};

class SoundMono8 : public testing::TestWithParam<MonoCase> {};

TEST_P(SoundMono8, YieldsTheBitsOfSamplePairs) {
    Loaded in(mono8(GetParam().samples));
    ASSERT_TRUE(in.ok);
    EXPECT_EQ(drain(in.sound), GetParam().expected);
    EXPECT_EQ(in.sound.nextByte(), -1);
    EXPECT_TRUE(in.notifier.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundMono8, testing::ValuesIn(kMonoCases), [](const auto& tested) {
    std::string name = tested.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

TEST(Sound, StereoSixteenBitTakesTheLowByteOfAlternatingChannels) {
    // Frames of left then right, low byte first. The pairs are (frame 0 left, frame 1 right),
    // (frame 2 left, frame 3 right), ...: the other samples and the high bytes would give other
    // bits if they were read.
    std::string data;
    const auto frame = [&](uint8_t left, uint8_t right) {
        data += std::string{char(left), char(2), char(right), char(2)};
    };
    frame(100, 0xF1); // first pair: 100 against 101 gives 0
    frame(0xF0, 101);
    for (int k = 0; k < 7; ++k) { // then ones: 101 against 100
        frame(101, 0xF1);
        frame(0xF1, 100);
    }
    Loaded in(riff(chunk("fmt ", fmtBody(2, 16)) + chunk("data", data)));
    ASSERT_TRUE(in.ok);
    EXPECT_EQ(in.sound.nextByte(), 0x7F);
    EXPECT_EQ(in.sound.position(), 64);
    EXPECT_EQ(in.sound.nextByte(), -1);
}

TEST(Sound, ThreeChannelsRestartTheChannelForEveryByte) {
    // 8-bit, three channels: within one byte the pairs read channels (0, 1), (2, 0), (1, 2), ...
    // and the next byte starts again at channel 0.
    Bytes data;
    for (int pair = 0; pair < 16; ++pair) {
        const int first = (2 * (pair % 8)) % 3;
        Bytes f1 = {0xF0, 0xF0, 0xF0}, f2 = {0xF1, 0xF1, 0xF1};
        f1[size_t(first)] = 101;
        f2[size_t((first + 1) % 3)] = 100;
        data = data + f1 + f2;
    }
    Loaded in(riff(chunk("fmt ", fmtBody(3, 8)) + chunk("data", samplesOf(data))));
    ASSERT_TRUE(in.ok);
    EXPECT_EQ(drain(in.sound), (Bytes{0xFF, 0xFF}));
}

TEST(Sound, FillsThePoolUntilItHasEnough) {
    Loaded in(mono8(repeat(kOne, 8 * 20)));
    EntropyPool pool;
    pool.setWanted(1);
    in.sound.getEntropyStep(pool);
    EXPECT_EQ(pool.count(), 12);
    EXPECT_EQ(in.sound.position(), 12 * 16);
    EXPECT_EQ(drain(in.sound).size(), 8u);
}

TEST(LoadWav, ReadsTheChunksInAnyOrder) {
    const std::string fmt = chunk("fmt ", fmtBody(1, 8) + "xy");
    const std::string data = chunk("data", samplesOf(repeat(kOne, 8)));
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"format then data", riff(fmt + data)},
        {"data then format", riff(data + fmt)},
        {"other chunks skipped", riff(chunk("LIST", "abcdefg") + fmt + chunk("junk", "z") + data)},
        {"empty chunks have no body", riff(chunk("zero", "") + fmt + data)},
        {"a negative size has no body", riff("neg " + le(0xFFFFFFF0, 4) + fmt + data)},
        {"reading stops once both are read", riff(fmt + data + "garbage that is not a chunk")},
        {"a later data chunk replaces an earlier one",
         riff(chunk("data", "12345678") + data + fmt)},
    };
    for (const auto& c : cases) {
        Loaded in(c.file);
        EXPECT_TRUE(in.ok) << c.name;
        EXPECT_TRUE(in.sound.loaded()) << c.name;
        EXPECT_EQ(in.sound.total(), 16) << c.name;
        EXPECT_EQ(in.sound.format(), (WavFormat{1, 1, 8000, 8000, 1, 8})) << c.name;
        EXPECT_EQ(drain(in.sound), Bytes{0xFF}) << c.name;
        EXPECT_TRUE(in.notifier.messages.empty()) << c.name;
    }
}

TEST(LoadWav, RefusesWhatItCannotReadWithItsMessage) {
    const std::string fmt = chunk("fmt ", fmtBody(1, 8));
    const std::string data = chunk("data", "abcd");
    std::string zeroChannels = fmtBody(1, 8);
    zeroChannels[2] = 0;
    const struct {
        const char* name;
        std::string file;
        Message message;
    } cases[] = {
        {"empty file", "", {"RIFF file expected", "Wav error"}},
        {"not RIFF", "RIFX" + le(4, 4) + "WAVE", {"RIFF file expected", "Wav error"}},
        {"not WAVE", "RIFF" + le(4, 4) + "AVI ", {"WAV file expected", "Wav error"}},
        {"RIFF cut short", "RIFF" + le(4, 4), {"WAV file expected", "Wav error"}},
        {"short format",
         riff(chunk("fmt ", fmtBody(1, 8).substr(0, 14)) + data),
         {"Unknown Wav format", "Wav error"}},
        {"12 bits",
         riff(chunk("fmt ", fmtBody(1, 12)) + data),
         {"Can't handle strange sample size", "Wav error"}},
        {"0 bits",
         riff(data + chunk("fmt ", fmtBody(1, 0))),
         {"Can't handle strange sample size", "Wav error"}},
        {"no channels",
         riff(chunk("fmt ", zeroChannels) + data),
         {"Wav file has no channels", "Wav error"}},
    };
    for (const auto& c : cases) {
        Loaded in(c.file);
        EXPECT_FALSE(in.ok) << c.name;
        EXPECT_FALSE(in.sound.loaded()) << c.name;
        EXPECT_EQ(in.sound.total(), 0) << c.name;
        EXPECT_EQ(in.sound.nextByte(), -1) << c.name;
        EXPECT_EQ(in.notifier.messages, (std::vector<Message>{c.message})) << c.name;
    }
}

TEST(LoadWav, AMissingFileCannotBeOpened) {
    RecordingNotifier notifier;
    Sound sound;
    EXPECT_FALSE(sound.loadWav("/nonexistent/in.wav", notifier));
    EXPECT_EQ(notifier.messages,
              (std::vector<Message>{{"Failed to open input file", "Wav error"}}));
    // Nor can a pipe (its open would wait for a writer) or a device.
    TempDir dir;
    const std::string pipe = dir.file("in.wav");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {pipe, std::string("/dev/zero")}) {
        RecordingNotifier refused;
        EXPECT_FALSE(sound.loadWav(path, refused)) << path;
        EXPECT_EQ(refused.messages,
                  (std::vector<Message>{{"Failed to open input file", "Wav error"}}))
            << path;
    }
}

TEST(LoadWav, AFileEndingBeforeBothChunksStaysUnloadedWithoutAMessage) {
    for (const std::string& file :
         {riff(""), riff(chunk("fmt ", fmtBody(1, 8))), riff(chunk("data", "abcd")),
          riff(chunk("fmt ", fmtBody(1, 8)).substr(0, 20)), riff(chunk("LIST", "ab") + "dat")}) {
        Loaded in(file);
        EXPECT_FALSE(in.ok);
        EXPECT_TRUE(in.notifier.messages.empty());
    }
}

TEST(LoadWav, ADataChunkClaimingMoreThanTheFileKeepsWhatIsThere) {
    const Bytes samples = repeat(kOne, 8);
    for (uint32_t claimed : {17u, 1000u, 0x7FFFFFFFu}) {
        Loaded in(
            riff(chunk("fmt ", fmtBody(1, 8)) + "data" + le(claimed, 4) + samplesOf(samples)));
        EXPECT_TRUE(in.ok) << claimed;
        EXPECT_EQ(in.sound.total(), 16) << claimed;
        EXPECT_EQ(in.sound.samples(), samples);
        EXPECT_EQ(in.notifier.messages,
                  (std::vector<Message>{{"Failed to read the whole wav file", "File error"}}));
        EXPECT_EQ(drain(in.sound), Bytes{0xFF});
    }
}

TEST(LoadWav, ReadsTheCommittedFixture) {
    RecordingNotifier notifier;
    Sound sound;
    ASSERT_TRUE(sound.loadWav(KESTROVA_TEST_DATA "/mono8.wav", notifier));
    EXPECT_EQ(sound.format(), kRecordingFormat);
    EXPECT_EQ(sound.total(), 40);
    EXPECT_EQ(drain(sound), (Bytes{0xA5, 0x3C}));
}

// A recording of noise, as the recorder delivers it in pieces.
Sound noiseRecording(int bytes) {
    std::mt19937 gen(7);
    Bytes noise(size_t(bytes), 0);
    for (auto& b : noise)
        b = static_cast<uint8_t>(gen());
    Sound sound;
    sound.beginRecording();
    for (int at = 0; at < bytes; at += 2048)
        sound.appendRecorded(noise.data() + at, std::min(2048, bytes - at));
    sound.setLoaded(true);
    return sound;
}

TEST(SaveWav, WritesTheHeaderAndWholeGroupsOfFourBytes) {
    Sound sound;
    sound.beginRecording();
    const Bytes samples = {1, 2, 3, 4, 5, 255, 7};
    sound.appendRecorded(samples.data(), 7);
    const std::string head = "RIFF" + le(40, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) +
                             le(11025, 4) + le(11025, 4) + le(1, 2) + le(8, 2) + "data" + le(4, 4);
    EXPECT_EQ(sound.wavFile(false), head + std::string("\1\2\3\4"));
    EXPECT_EQ(sound.wavFile(true), head + std::string("\0\2\2\4", 4));
}

TEST(SaveWav, ASafeRecordingYieldsNothingAnExactOneTheSameBytes) {
    TempDir dir;
    RecordingNotifier notifier;
    Sound recording = noiseRecording(20000);
    const Bytes original = drain(recording);
    ASSERT_GT(original.size(), 100u);

    ASSERT_TRUE(recording.saveWav(dir.file("safe.wav"), true, notifier));
    ASSERT_TRUE(recording.saveWav(dir.file("exact.wav"), false, notifier));
    Sound safe, exact;
    ASSERT_TRUE(safe.loadWav(dir.file("safe.wav"), notifier));
    ASSERT_TRUE(exact.loadWav(dir.file("exact.wav"), notifier));
    EXPECT_EQ(safe.total(), 20000);
    EXPECT_EQ(drain(safe), Bytes{});
    EXPECT_EQ(drain(exact), original);
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_EQ(readFile(dir.file("exact.wav")), recording.wavFile(false));
}

TEST(SaveWav, SaysWhenTheFileCannotBeCreated) {
    TempDir dir;
    RecordingNotifier notifier;
    Sound recording = noiseRecording(100);
    EXPECT_FALSE(recording.saveWav(dir.file("missing/out.wav"), true, notifier));
    EXPECT_EQ(notifier.messages,
              (std::vector<Message>{{"Failed to create Wav file\n" + dir.file("missing/out.wav") +
                                         ": No such file or directory",
                                     "File error"}}));
}

// The save that runs off the window's thread: what it would tell comes back in its outcome, its
// progress runs over the whole file, and a save given up tells nothing and replaces nothing.
TEST(SaveWav, TheOutcomeOfASaveThatCanBeGivenUp) {
    Sound recording = noiseRecording(3 * static_cast<int>(kSavePieceBytes));
    const std::string whole = recording.wavFile(true);
    struct Case {
        const char* name;
        const char* file;
        bool giveUp;
        bool saved;
        std::vector<Notice> told;
    };
    TempDir dir;
    const std::vector<Case> cases = {
        {"saved", "out.wav", false, true, {}},
        {"given up", "out.wav", true, false, {}},
        {"cannot be created",
         "missing/out.wav",
         false,
         false,
         {{"Failed to create Wav file\n" + dir.file("missing/out.wav") +
               ": No such file or directory",
           "File error"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.file);
        std::filesystem::remove(path);
        if (std::string(c.file) == "out.wav")
            std::ofstream(path, std::ios::binary) << "earlier recording";
        size_t lastWritten = 0;
        size_t asked = 0;
        const Outcome outcome = recording.writeWav(path, true, [&](size_t written, size_t total) {
            EXPECT_EQ(total, whole.size());
            lastWritten = written;
            return !(c.giveUp && ++asked == 2);
        });
        EXPECT_EQ(outcome.ok(), c.saved);
        EXPECT_EQ(outcome.notices, c.told);
        EXPECT_EQ(outcome.file, path);
        if (c.saved) {
            EXPECT_EQ(readFile(path), whole);
            EXPECT_EQ(lastWritten, whole.size());
        } else if (c.giveUp) {
            EXPECT_EQ(readFile(path), "earlier recording");
            EXPECT_EQ(lastWritten, kSavePieceBytes);
        }
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(Recording, StopsTakingBytesAtTheBufferSize) {
    Sound sound = noiseRecording(kRecordingBytes - 10);
    EXPECT_FALSE(sound.recordingFull());
    const Bytes more(100, 101);
    EXPECT_EQ(sound.appendRecorded(more.data(), 100), 10);
    EXPECT_TRUE(sound.recordingFull());
    EXPECT_EQ(sound.appendRecorded(more.data(), 100), 0);
    EXPECT_EQ(sound.total(), kRecordingBytes);
    // A new recording gives the old one up.
    sound.beginRecording();
    EXPECT_EQ(sound.total(), 0);
    EXPECT_FALSE(sound.loaded());
    EXPECT_EQ(sound.nextByte(), -1);
}

// Save wav against a file-size limit: an earlier file of the name stays whole, or the whole new
// recording replaces it; a failure names the file and the reason.
TEST(SaveWav, UnderASizeLimitTheFileIsTheEarlierOneOrTheWholeRecording) {
    Sound recording = noiseRecording(100);
    const std::string whole = recording.wavFile(true);
    for (const size_t limit : {size_t{0}, whole.size() - 1, whole.size()}) {
        SCOPED_TRACE(limit);
        TempDir dir;
        RecordingNotifier notifier;
        const std::string path = dir.file("out.wav");
        std::ofstream(path, std::ios::binary) << "earlier recording";
        bool saved = false;
        {
            test::FileSizeLimit sizeLimit(limit);
            saved = recording.saveWav(path, true, notifier);
        }
        const bool fits = whole.size() <= limit;
        EXPECT_EQ(saved, fits);
        EXPECT_EQ(readFile(path), fits ? whole : std::string("earlier recording"));
        EXPECT_EQ(notifier.messages, (fits ? std::vector<Message>{}
                                           : std::vector<Message>{{"Failed to create Wav file\n" +
                                                                       path + ": File too large",
                                                                   "File error"}}));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

} // namespace
} // namespace kestrova
