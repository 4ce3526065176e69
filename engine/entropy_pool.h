#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace kestrova {

class DealSet;
class HealthMonitor;
class Notifier;
class TextObserver;

constexpr int kBytesPerBoard = 12;
constexpr int kPoolBytes = 99 * kBytesPerBoard;

// The radio-button numbers of the main window name the sources; the settings store the same.
enum class EntropySourceKind : int {
    Camera = 1003,
    Microphone = 1004,
    RadioNoise = 1005,
    Anu = 1006,
    EntropyFile = 1007,
    ImageFile = 1008,
    SoundFile = 1009,
};

// A source that hands out bytes one at a time: 0..255, or -1 when it has no more.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual int nextByte() = 0;
};

class EntropyPool {
  public:
    int count() const { return count_; }
    int wantedBoards() const { return wantedBoards_; }
    int wantedBytes() const { return wantedBytes_; }
    const uint8_t* bytes() const { return bytes_.data(); }
    bool full() const { return count_ >= wantedBytes_; }

    void setWanted(int boards);

    void addByte(int value);
    void addHexPair(char high, char low);
    void clear();
    // Takes the first 12 n bytes away; the rest moves to the front.
    void consume(int boards);

    const std::string& boxText() const { return boxText_; }
    const std::string& labelText() const { return labelText_; }
    void setObserver(TextObserver* observer) { observer_ = observer; }

    // Every byte a source adds passes through the monitor's health tests; bytes a dealing leaves
    // and moves to the front have been checked already and do not pass again.
    void setHealthMonitor(HealthMonitor* monitor) { healthMonitor_ = monitor; }
    HealthMonitor* healthMonitor() const { return healthMonitor_; }

  private:
    void setLabel(std::string text);

    std::array<uint8_t, kPoolBytes> bytes_{};
    int count_ = 0;
    int wantedBoards_ = 0;
    int wantedBytes_ = 0;
    TextObserver* observer_ = nullptr;
    HealthMonitor* healthMonitor_ = nullptr;
    bool movingLeftover_ = false;
    std::string boxText_;
    std::string labelText_ = "None generated";
};

// Four pool bytes read as one little-endian 32-bit word, as the dealing and the entropy file
// both read them.
uint32_t poolWord(const uint8_t* bytes);
// One board's 12 bytes as a line of three words right-aligned in 10, 11 and 11 characters, the
// form of the dealing record and of the entropy file.
std::string poolWordsLine(const uint8_t* group);

// The common frame of Get Entropy: sets the deal set's target from the boards setting, sizes the
// pool for the missing boards, runs the source's step and tells whether the pool now has enough.
// The pool's health monitor, if any, checks what the step adds as one check, and the boards it
// completes against the pool and the set's dealing records.
bool getEntropy(DealSet& deals, EntropyPool& pool, int boardsSetting,
                const std::function<void(EntropyPool&)>& sourceStep, Notifier& notifier);

// The step of every byte-stream source: bytes until the source runs dry or the pool is full.
void fillFromStream(EntropyPool& pool, ByteSource& source);

} // namespace kestrova
