#include "writers/csv_writer.h"

#include "engine/deal_set.h"
#include "writers/board_conventions.h"

namespace kestrova {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// A quote inside a quoted field is doubled, so that readers do not take it for the field's end.
std::string quoted(std::string_view value) {
    std::string text = "\"";
    for (char c : value) {
        if (c == '"')
            text += '"';
        text += c;
    }
    text += '"';
    return text;
}

} // namespace

Outcome writeCsv(const WriteContext& context, OutputPaths& paths) {
    Outcome outcome;
    std::ostringstream out = outputText();
    const DealSet& set = *context.dealSet;

    out << quoted(context.site) << ',' << quoted(dateText(context.date)) << ','
        << quoted(context.event) << kCrLf;
    for (int board = context.fromBoard; board <= context.toBoard; ++board) {
        const Deal& deal = set.deal(board - context.firstBoard);
        for (int hand = 0; hand < kHands; ++hand)
            for (int suit = 0; suit < kSuits; ++suit)
                out << quoted(suitCards(deal, hand, suit, RankLetters)) << ',';
        out << quoted(std::to_string(board)) << ',' << quoted(HandLetters[dealerOf(board)]) << ','
            << quoted(VulnerabilityCodes[vulnerabilityOf(board)]) << kCrLf;
    }
    outcome.add(saveWriterOutput(context, OutputFormatId::Csv, out.str(), paths));
    return outcome;
}

} // namespace kestrova
