#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// SHA-256 of a byte stream, fed in pieces of any size.
class Sha256 {
  public:
    Sha256();
    void update(const uint8_t* data, size_t size);
    void update(std::string_view bytes) {
        update(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    // Ends the stream; the object must not be fed afterwards.
    std::array<uint8_t, 32> finish();

  private:
    void block(const uint8_t* p);

    std::array<uint32_t, 8> h_;
    std::array<uint8_t, 64> buffer_{};
    size_t buffered_ = 0;
    uint64_t totalBytes_ = 0;
};

// 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);
std::string digestHex(const std::array<uint8_t, 32>& digest);

// The digest of a file as it lies on disk now (what sha256sum reads), in 64 lower-case
// hexadecimal digits. Nothing when it can't be read, with errno's value in `error`, or 0 when
// the path names something other than a regular file.
std::optional<std::string> sha256HexOfFile(const std::string& path, int& error);

} // namespace kestrova
