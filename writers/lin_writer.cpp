#include "writers/lin_writer.h"

#include "engine/deal_set.h"
#include "writers/board_conventions.h"

#include <array>

namespace kestrova {
namespace {

// BBO's LIN: one line per board,
//   qx|o<board>|md|<dealer><S>,<W>,<N>,<E>|rh||ah|Board <board>|sv|<vulnerability>|pg||
// where each hand is "S" and its spades, "H" its hearts, "D" its diamonds, "C" its clubs, ace
// first with T for ten, and the hands go South, West, North, East. BBO numbers the seats from
// South: the dealer digit is 1 South, 2 West, 3 North, 4 East. The vulnerability is o none,
// n North-South, e East-West, b both. The number is the board's own: LIN has no limit on it.
constexpr std::array<Hand, kHands> kSeatOrder = {South, West, North, East};
constexpr std::array<char, kHands> kDealerDigits = {'3', '4', '1', '2'}; // by hand N, E, S, W
constexpr std::array<char, 4> kVulnerabilityLetters = {'o', 'n', 'e', 'b'};
constexpr std::array<char, kSuits> kSuitLetters = {'S', 'H', 'D', 'C'};
constexpr std::string_view kCrLf = "\r\n";

std::string boardLine(const Deal& deal, int board) {
    const std::string number = std::to_string(board);
    std::string line = "qx|o" + number + "|md|";
    line += kDealerDigits[static_cast<std::size_t>(dealerOf(board))];
    for (std::size_t seat = 0; seat < kSeatOrder.size(); ++seat) {
        if (seat > 0)
            line += ',';
        for (int suit = 0; suit < kSuits; ++suit) {
            line += kSuitLetters[static_cast<std::size_t>(suit)];
            line += suitCards(deal, kSeatOrder[seat], suit, RankLetters);
        }
    }
    line += "|rh||ah|Board " + number + "|sv|";
    line += kVulnerabilityLetters[static_cast<std::size_t>(vulnerabilityOf(board))];
    line += "|pg||";
    return line;
}

} // namespace

Outcome writeLin(const WriteContext& context, OutputPaths& paths) {
    Outcome outcome;
    std::ostringstream out = outputText();
    const DealSet& set = *context.dealSet;
    for (int board = context.fromBoard; board <= context.toBoard; ++board)
        out << boardLine(set.deal(board - context.firstBoard), board) << kCrLf;
    outcome.add(saveWriterOutput(context, OutputFormatId::Lin, out.str(), paths));
    return outcome;
}

} // namespace kestrova
