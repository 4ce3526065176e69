#include "writers/dup_writer.h"

#include "engine/deal_set.h"
#include "writers/board_conventions.h"

#include <cstdio>

namespace kestrova {
namespace {

// Spade, heart, diamond and club symbols of the IBM PC character set.
constexpr char kSuitMarkers[kSuits] = {'\x06', '\x03', '\x04', '\x05'};

std::string cardNumbers(const Deal& deal, int hand) {
    std::string text;
    for (int suit = 0; suit < kSuits; ++suit)
        text += suitCards(deal, hand, suit, CardNumbers[suit]);
    return text;
}

std::string handText(const Deal& deal, int hand) {
    std::string text;
    for (int suit = 0; suit < kSuits; ++suit) {
        text += kSuitMarkers[suit];
        text += suitCards(deal, hand, suit, RankLetters);
    }
    return text;
}

// A fixed record per board with no line ends; the range numbers close every record.
std::string record(const Deal& deal, const RenumberedRange& range) {
    std::string text;
    for (int hand : {North, East, South})
        text += cardNumbers(deal, hand);
    for (int hand : {North, East, South, West})
        text += handText(deal, hand);
    char tail[32];
    std::snprintf(tail, sizeof tail, "YN%-3d1 %-3d", range.from, range.to);
    text += tail;
    return text;
}

} // namespace

Outcome writeDup(const WriteContext& context, OutputPaths& paths) {
    Outcome outcome;
    std::ostringstream out = outputText();
    const RenumberedRange range = compatibleRenumber(context, 999, "DUP", outcome);
    const DealSet& set = *context.dealSet;
    for (int b = range.from; b <= range.to; ++b)
        out << record(set.deal(b - range.first), range);
    outcome.add(saveWriterOutput(context, OutputFormatId::Dup, out.str(), paths));
    return outcome;
}

} // namespace kestrova
