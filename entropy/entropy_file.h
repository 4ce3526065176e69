#pragma once

#include "engine/entropy_pool.h"
#include "engine/outcome.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kestrova {

class Notifier;

// Appends one block of the pool's whole 12-byte groups to an entropy file (created if missing):
// the earlier content and the block are saved together as a new file. Bytes of a group the pool
// does not fully hold are never written, so a pool with no whole group appends nothing. On
// failure the outcome fails with "Failed to create Kestrova file", the file and the reason, and
// an earlier file is left exactly as it was.
Outcome saveEntropyFile(const std::string& path, const EntropyPool& pool);

// The loaded entropy file: all of its bytes in memory, handed out in file order.
class EntropyFile : public ByteSource {
  public:
    // Replaces any loaded file; returns the bytes read (0 when the file cannot be opened, after
    // "Failed to open entropy file"). The status text names the file either way.
    int loadEntropyFile(const std::string& path, Notifier& notifier);

    int nextByte() override;

    // The Get Entropy step: bytes until the pool is full or the file is used up, then the boards
    // left are shown again.
    void getEntropyStep(EntropyPool& pool);

    int remaining() const { return remaining_; }
    bool loaded() const { return remaining_ > 0; }

    // Pick was cancelled: the status box was emptied before the dialog and nothing is loaded.
    void unload();

    // First line the file's name without folder and extension, second line the boards left.
    const std::string& statusText() const { return status_; }
    void setStatusObserver(std::function<void(const std::string&)> observer) {
        observer_ = std::move(observer);
    }

  private:
    void release();
    void setStatus(std::string text);

    std::vector<uint8_t> data_;
    size_t cursor_ = 0;
    int remaining_ = 0;
    std::string status_;
    size_t statusPosition_ = 0;
    std::function<void(const std::string&)> observer_;
};

} // namespace kestrova
