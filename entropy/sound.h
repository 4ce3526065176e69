#pragma once

#include "engine/entropy_pool.h"
#include "engine/outcome.h"
#include "engine/safe_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrova {

class Notifier;

// The format fields of a WAV file's format chunk.
struct WavFormat {
    uint32_t formatTag = 0;
    uint32_t channels = 0;
    uint32_t sampleRate = 0;
    uint32_t byteRate = 0;
    uint32_t blockAlign = 0;
    uint32_t bitsPerSample = 0;
    friend bool operator==(const WavFormat&, const WavFormat&) = default;
};

// What the microphone records: PCM, mono, 11025 samples a second, unsigned 8-bit.
constexpr WavFormat kRecordingFormat{1, 1, 11025, 11025, 1, 8};
// The recording buffer: 95 seconds at that rate.
constexpr int kRecordingBytes = 0x100000;

// The microphone's recording or a loaded sound file. Get Entropy draws bits from the lowest bits
// of pairs of samples; position tells how much is used, which the waveform shows in red.
class Sound : public ByteSource {
  public:
    // Replaces what the object holds by the WAV file at path. True when both a format chunk and
    // a data chunk were read (the source is ready); every refusal is told through the notifier.
    bool loadWav(const std::string& path, Notifier& notifier);

    // Next byte from pairs of sample frames, or -1 once fewer than two frames are left.
    int nextByte() override;

    // The Get Entropy step of the microphone and sound-file sources.
    void getEntropyStep(EntropyPool& pool) { fillFromStream(pool, *this); }

    // The samples as a WAV file; data beyond the last whole 4 bytes is dropped. Safe clears the
    // lowest bit of every byte, so the file can never give the same entropy again.
    std::string wavFile(bool safe) const;
    // Writes wavFile(safe) over path without ever leaving half a file; "Failed to create Wav
    // file" when that fails.
    bool saveWav(const std::string& path, bool safe, Notifier& notifier) const;
    // The same save telling nothing itself, so that it can run off the window's thread; goOn is
    // asked as the file is written, and a save it gives up fails without a message.
    Outcome writeWav(const std::string& path, bool safe, const SaveGoOn& goOn) const;

    // Recording: empties the object and sets the recording format.
    void beginRecording();
    // Appends captured bytes, as many as the recording buffer still has room for; returns how
    // many were taken. The used position starts again from 0.
    int appendRecorded(const uint8_t* data, int count);
    bool recordingFull() const { return total_ >= kRecordingBytes; }
    // The recorder ended with OK (ready) or gave the recording up.
    void setLoaded(bool loaded) { loaded_ = loaded; }

    bool loaded() const { return loaded_; }
    const WavFormat& format() const { return format_; }
    const std::vector<uint8_t>& samples() const { return samples_; }
    int position() const { return position_; }
    int total() const { return total_; }

  private:
    void reset();

    std::vector<uint8_t> samples_;
    int position_ = 0;
    int total_ = 0;
    WavFormat format_;
    uint32_t bytesPerSample_ = 0;
    bool loaded_ = false;
};

} // namespace kestrova
