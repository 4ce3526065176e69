#include "deal_maker.h"

#include "deal_set.h"
#include "entropy_pool.h"
#include "notifier.h"

#include <charconv>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

namespace kestrova {
namespace {

class Generator {
  public:
    explicit Generator(uint64_t& state) : x_(state) {}
    uint32_t next() {
        x_ = xorshiftStep(x_);
        return static_cast<uint32_t>((x_ * kGeneratorMultiplier) >> 32);
    }

  private:
    uint64_t& x_;
};

// Takes w[i] for i = next mod c and fills the hole from the end of the live part.
template <typename T> T drawWithoutReplacement(std::vector<T>& list, int& live, Generator& g) {
    const size_t i = g.next() % static_cast<uint32_t>(live);
    const T drawn = list[i];
    list[i] = list[static_cast<size_t>(live - 1)];
    --live;
    return drawn;
}

} // namespace

std::optional<uint64_t> SystemSeedReadings::counter() {
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC_RAW, &ts) != 0)
        return std::nullopt;
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ULL + static_cast<uint64_t>(ts.tv_nsec);
}

std::optional<uint64_t> SystemSeedReadings::freeMemory() {
    std::ifstream meminfo("/proc/meminfo");
    const std::string text{std::istreambuf_iterator<char>(meminfo),
                           std::istreambuf_iterator<char>()};
    return memAvailableOf(text);
}

std::optional<uint64_t> memAvailableOf(std::string_view meminfo) {
    constexpr std::string_view kKey = "MemAvailable:";
    while (!meminfo.empty()) {
        const auto end = meminfo.find('\n');
        std::string_view line = meminfo.substr(0, end);
        meminfo = end == std::string_view::npos ? std::string_view() : meminfo.substr(end + 1);
        if (!line.starts_with(kKey))
            continue;
        line.remove_prefix(kKey.size());
        const auto digits = line.find_first_not_of(' ');
        if (digits == std::string_view::npos)
            return std::nullopt;
        line.remove_prefix(digits);
        uint64_t value = 0;
        const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        if (error != std::errc())
            return std::nullopt;
        const std::string_view unit(rest, static_cast<size_t>(line.data() + line.size() - rest));
        if (unit == " kB")
            return value * 1024ULL;
        return unit.empty() ? std::optional<uint64_t>(value) : std::nullopt;
    }
    return std::nullopt;
}

void dealFromWords(DealSet& deals, int n, const uint8_t* bytes, uint64_t seededState) {
    std::vector<uint32_t> words(3 * static_cast<size_t>(n));
    for (size_t j = 0; j < words.size(); ++j)
        words[j] = poolWord(bytes + 4 * j);

    std::string record = std::to_string(n) + "\n";
    for (int k = 0; k < n; ++k)
        record += poolWordsLine(bytes + kBytesPerBoard * k);
    record += std::to_string(seededState) + "\n";
    deals.appendLog(record);

    uint64_t state = seededState;
    Generator g(state);

    const auto boards = static_cast<size_t>(n);
    std::vector<uint64_t> east(boards), south(boards), west(boards);
    int live = 3 * n;
    for (size_t j = 0; j < boards; ++j) {
        uint32_t a = drawWithoutReplacement(words, live, g);
        uint32_t b = drawWithoutReplacement(words, live, g);
        uint32_t d = drawWithoutReplacement(words, live, g);
        for (;;) {
            a ^= g.next();
            b ^= g.next();
            d ^= g.next();
            const DealNumber number = (DealNumber(b) << 64) | (DealNumber(a) << 32) | d;
            if (auto index = indexOfDealNumber(number)) {
                east[j] = index->east;
                south[j] = index->south;
                west[j] = index->west;
                break;
            }
        }
    }

    int c = n;
    for (int j = 0; j < n; ++j) {
        int ce = c, cs = c, cw = c;
        const uint64_t e = drawWithoutReplacement(east, ce, g);
        const uint64_t s = drawWithoutReplacement(south, cs, g);
        const uint64_t w = drawWithoutReplacement(west, cw, g);
        --c;
        deals.addDeal({e, s, w});
    }
    deals.setGeneratorState(state);
}

int makeDeals(DealSet& deals, EntropyPool& pool, uint64_t startCounter, SeedReadings& readings,
              Notifier& notifier) {
    const auto counter = readings.counter();
    if (!counter)
        notifier.message("Failed to get timestamp", "Timer error");
    // An unreadable counter seeds with the start-up reading alone (t - P = 0).
    const uint64_t t = counter.value_or(startCounter);
    uint64_t state = xorshiftStep(xorshiftStep(startCounter) ^ (t - startCounter));
    const auto memory = readings.freeMemory();
    if (!memory)
        notifier.message("Failed to get free memory amount", "Seed Error");
    state = xorshiftStep(state ^ memory.value_or(0));

    const int n = deals.target() - deals.count();
    if (n <= 0)
        return deals.count();
    if (pool.count() < kBytesPerBoard * n)
        notifier.message("Not enough entropy to deal truly randomly", "Impossible error");
    dealFromWords(deals, n, pool.bytes(), state);
    pool.consume(n);
    return deals.count();
}

} // namespace kestrova
