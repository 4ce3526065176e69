#include "tools/board_file_check.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kestrova {
namespace {

// The standard 16-board cycle, written out rather than computed, so that a fault in the
// program's own rule shows here.
constexpr std::string_view kDealers = "NESWNESWNESWNESW";
constexpr std::array<int, 16> kVulnerable = {0, 1, 2, 3, 1, 2, 3, 0, 2, 3, 0, 1, 3, 0, 1, 2};
constexpr std::array<std::string_view, 4> kVulnerabilityCodes = {"None", "NS", "EW", "All"};
constexpr std::string_view kHandLetters = "NESW";

int dealerOfBoard(int board) {
    return static_cast<int>(kHandLetters.find(kDealers[static_cast<size_t>((board - 1) % 16)]));
}
int vulnerabilityOfBoard(int board) {
    return kVulnerable[static_cast<size_t>((board - 1) % 16)];
}

struct RenumberedRange {
    int first;
    int from;
    int to;
};

struct Expected {
    int number;
    int slot; // -1: the machine's placeholder deal
};

// North all spades, East all hearts, South all diamonds, West all clubs.
Deal placeholderDeal() {
    Deal deal{};
    for (int card = 0; card < kCards; ++card)
        deal[static_cast<size_t>(card)] = card / kRanks;
    return deal;
}

// The dealing machines' formats bring high numbers down by a multiple of 16, which keeps every
// board's dealer and vulnerability.
RenumberedRange machineNumbers(const BoardRange& r, int limit) {
    if (r.to <= limit)
        return {r.first, r.from, r.to};
    const int shift = r.first - (((r.first - 1) % 16) + 1);
    return {r.first - shift, r.from - shift, r.to - shift};
}

std::string ordinal(size_t n) {
    const size_t mod100 = n % 100;
    const char* suffix = (mod100 >= 11 && mod100 <= 13) ? "th"
                         : n % 10 == 1                  ? "st"
                         : n % 10 == 2                  ? "nd"
                         : n % 10 == 3                  ? "rd"
                                                        : "th";
    return std::to_string(n) + suffix;
}

std::string rangeText(int from, int to) {
    return from == to ? "board " + std::to_string(from)
                      : "boards " + std::to_string(from) + " to " + std::to_string(to);
}

} // namespace

std::string checkBoardFile(const BoardFile& file, const std::vector<Deal>& setDeals,
                           const BoardRange& range, std::string& summary) {
    std::vector<Expected> expected;
    const bool carriesDealer = file.format == BoardFormat::Pbn || file.format == BoardFormat::Csv ||
                               file.format == BoardFormat::Lin;
    RenumberedRange printed{range.first, range.from, range.to};
    if (file.format == BoardFormat::Dlm || file.format == BoardFormat::Dup) {
        printed = machineNumbers(range, file.format == BoardFormat::Dlm ? 99 : 999);
        if (file.from != printed.from || file.to != printed.to)
            return "the file states the range " + std::to_string(file.from.value_or(0)) + " to " +
                   std::to_string(file.to.value_or(0)) + ", the set's " +
                   rangeText(range.from, range.to) + " would be " + std::to_string(printed.from) +
                   " to " + std::to_string(printed.to);
    }
    if (!file.problem.empty())
        return file.problem;
    if (file.format == BoardFormat::Dlm)
        for (int n = 1; n < printed.from; ++n)
            expected.push_back({n, -1});
    for (int b = printed.from; b <= printed.to; ++b)
        expected.push_back({b, b - printed.first});
    if (file.format == BoardFormat::Dlm)
        for (int n = printed.to + 1; n <= 99; ++n)
            expected.push_back({n, -1});

    // A DUP record's number is its place in the file, so a lost record shows only in the count.
    if (file.format == BoardFormat::Dup && file.boards.size() != expected.size())
        return "the file holds " + std::to_string(file.boards.size()) + " records, " +
               rangeText(printed.from, printed.to) + " need " + std::to_string(expected.size());
    const Deal placeholder = placeholderDeal();
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& want = expected[i];
        const std::string name = "board " + std::to_string(want.number);
        if (i >= file.boards.size())
            return name + " is missing (the file ends after " + std::to_string(file.boards.size()) +
                   " boards)";
        const FileBoard& got = file.boards[i];
        const std::string at = " (" + got.where + ")";
        if (got.number != want.number) {
            const bool elsewhere =
                std::any_of(file.boards.begin(), file.boards.end(),
                            [&](const FileBoard& b) { return b.number == want.number; });
            if (!elsewhere)
                return name + " is missing (the file's " + ordinal(i + 1) + " board is board " +
                       std::to_string(got.number) + at + ")";
            return "board " + std::to_string(got.number) + at + " stands where " + name +
                   " belongs";
        }
        if (carriesDealer) {
            if (got.dealer < 0)
                return name + at + ": no dealer";
            if (got.dealer != dealerOfBoard(want.number))
                return name + at + ": dealer " +
                       std::string(1, kHandLetters[static_cast<size_t>(got.dealer)]) +
                       ", should be " +
                       std::string(1,
                                   kHandLetters[static_cast<size_t>(dealerOfBoard(want.number))]);
            if (got.vulnerability < 0)
                return name + at + ": no vulnerability";
            if (got.vulnerability != vulnerabilityOfBoard(want.number))
                return name + at + ": vulnerability " +
                       std::string(kVulnerabilityCodes[static_cast<size_t>(got.vulnerability)]) +
                       ", should be " +
                       std::string(kVulnerabilityCodes[static_cast<size_t>(
                           vulnerabilityOfBoard(want.number))]);
        }
        if (!got.problem.empty())
            return name + at + ": " + got.problem;
        const Deal& deal = want.slot < 0 ? placeholder : setDeals[static_cast<size_t>(want.slot)];
        if (*got.deal != deal)
            return name + at +
                   (want.slot < 0 ? " should hold the placeholder deal: "
                                  : ": the deal differs: ") +
                   describeDealDifference(*got.deal, deal);
    }
    if (file.boards.size() > expected.size()) {
        const FileBoard& extra = file.boards[expected.size()];
        return "board " + std::to_string(extra.number) + " (" + extra.where +
               ") is more than the file should hold";
    }
    summary = rangeText(range.from, range.to);
    if (printed.from != range.from)
        summary +=
            ", printed as " + std::to_string(printed.from) + " to " + std::to_string(printed.to);
    return {};
}

} // namespace kestrova
