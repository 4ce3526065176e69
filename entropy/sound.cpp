#include "sound.h"

#include "engine/notifier.h"
#include "engine/regular_file.h"
#include "engine/outcome.h"
#include "engine/safe_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace kestrova {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

uint32_t getLe(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

void putLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool readExactly(std::FILE* f, uint8_t* out, size_t n) {
    return std::fread(out, 1, n, f) == n;
}

} // namespace

void Sound::reset() {
    samples_.clear();
    samples_.shrink_to_fit();
    position_ = 0;
    total_ = 0;
    loaded_ = false;
}

bool Sound::loadWav(const std::string& path, Notifier& notifier) {
    reset();
    format_ = {};
    bytesPerSample_ = 0;
    // Only a regular file: a pipe would wait for a writer at the open.
    File file(isRegularFile(path) ? std::fopen(path.c_str(), "rb") : nullptr);
    if (!file) {
        notifier.message("Failed to open input file", "Wav error");
        return false;
    }
    std::FILE* f = file.get();
    // What the file holds past a point bounds what a chunk may claim, so a hostile size never
    // makes us allocate memory the file cannot fill.
    int64_t fileSize = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        fileSize = ftello(f);
    std::rewind(f);

    uint8_t head[12];
    if (!readExactly(f, head, 4) || std::memcmp(head, "RIFF", 4) != 0) {
        notifier.message("RIFF file expected", "Wav error");
        return false;
    }
    if (!readExactly(f, head + 4, 8) || std::memcmp(head + 8, "WAVE", 4) != 0) {
        notifier.message("WAV file expected", "Wav error");
        return false;
    }

    bool haveFormat = false;
    bool haveData = false;
    uint8_t chunk[8];
    while (!(haveFormat && haveData) && readExactly(f, chunk, 8)) {
        const auto size = static_cast<int32_t>(getLe(chunk + 4, 4));
        if (size <= 0)
            continue;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t fields[16];
            if (size < 16) {
                notifier.message("Unknown Wav format", "Wav error");
                reset();
                return false;
            }
            if (!readExactly(f, fields, 16))
                break;
            WavFormat format{getLe(fields, 2),     getLe(fields + 2, 2),  getLe(fields + 4, 4),
                             getLe(fields + 8, 4), getLe(fields + 12, 2), getLe(fields + 14, 2)};
            const uint32_t bits = format.bitsPerSample;
            if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
                notifier.message("Can't handle strange sample size", "Wav error");
                reset();
                return false;
            }
            // Without a channel there is no sample frame to step over.
            if (format.channels == 0) {
                notifier.message("Wav file has no channels", "Wav error");
                reset();
                return false;
            }
            format_ = format;
            bytesPerSample_ = bits / 8;
            haveFormat = true;
            std::fseek(f, size - 16, SEEK_CUR);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            samples_.clear();
            const int64_t present = fileSize < 0 ? 0 : std::max<int64_t>(0, fileSize - ftello(f));
            const auto wanted = static_cast<size_t>(std::min<int64_t>(size, present));
            try {
                samples_.resize(wanted);
            } catch (const std::bad_alloc&) {
                samples_.clear();
            }
            const size_t got = samples_.empty() ? 0 : std::fread(samples_.data(), 1, wanted, f);
            samples_.resize(got);
            total_ = static_cast<int>(got);
            position_ = 0;
            haveData = true;
            if (got < size_t(size))
                notifier.message("Failed to read the whole wav file", "File error");
        } else {
            std::fseek(f, size, SEEK_CUR);
        }
    }
    loaded_ = haveFormat && haveData;
    return loaded_;
}

int Sound::nextByte() {
    // One sample frame: a sample of every channel.
    const int64_t step = int64_t(format_.channels) * bytesPerSample_;
    if (step <= 0)
        return -1;
    int value = 0;
    int bits = 0;
    int64_t channel = 0;
    const auto nextChannel = [&] {
        channel += bytesPerSample_;
        if (channel >= step)
            channel = 0;
    };
    while (position_ < total_ && total_ - position_ >= 2 * step && bits < 8) {
        // The first byte of a sample: all of an 8-bit one, the lowest of a wider one.
        const int a = samples_[size_t(position_ + channel)];
        position_ += static_cast<int>(step);
        nextChannel();
        const int b = samples_[size_t(position_ + channel)];
        position_ += static_cast<int>(step);
        nextChannel();
        // 127 to 130 lie around silence; equal lowest bits would bias the bit.
        if ((a < 127 || a > 130) && ((a ^ b) & 1) != 0) {
            value = 2 * value + (a & 1);
            ++bits;
        }
    }
    return bits == 8 ? value : -1;
}

std::string Sound::wavFile(bool safe) const {
    const uint32_t dataSize = uint32_t(total_) & ~uint32_t{3};
    std::string out;
    out.reserve(44 + dataSize);
    out += "RIFF";
    putLe(out, 36 + dataSize, 4);
    out += "WAVEfmt ";
    putLe(out, 16, 4);
    putLe(out, format_.formatTag, 2);
    putLe(out, format_.channels, 2);
    putLe(out, format_.sampleRate, 4);
    putLe(out, format_.byteRate, 4);
    putLe(out, format_.blockAlign, 2);
    putLe(out, format_.bitsPerSample, 2);
    out += "data";
    putLe(out, dataSize, 4);
    const uint8_t mask = safe ? 0xFE : 0xFF;
    for (uint32_t i = 0; i < dataSize; ++i)
        out.push_back(static_cast<char>(samples_[i] & mask));
    return out;
}

bool Sound::saveWav(const std::string& path, bool safe, Notifier& notifier) const {
    const Outcome saved = writeWav(path, safe, nullptr);
    tell(saved, notifier);
    return saved.ok();
}

Outcome Sound::writeWav(const std::string& path, bool safe, const SaveGoOn& goOn) const {
    Outcome outcome;
    outcome.file = path;
    if (replaceFile(path, wavFile(safe), FileAccess::Private, goOn))
        return outcome;
    if (errno == ECANCELED)
        outcome.failed = true;
    else
        outcome.fail("Failed to create Wav file\n" + path + ": " + reasonText(errno),
                     "File error");
    return outcome;
}

void Sound::beginRecording() {
    reset();
    format_ = kRecordingFormat;
    bytesPerSample_ = kRecordingFormat.bitsPerSample / 8;
    samples_.reserve(kRecordingBytes);
}

int Sound::appendRecorded(const uint8_t* data, int count) {
    const int taken = std::clamp(count, 0, kRecordingBytes - total_);
    samples_.insert(samples_.end(), data, data + taken);
    total_ += taken;
    position_ = 0;
    return taken;
}

} // namespace kestrova
