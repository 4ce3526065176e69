#include "writers/pbn_writer.h"

#include "engine/deal_set.h"
#include "writers/board_conventions.h"
#include "writers/par_contract.h"

#include <cstdio>

namespace kestrova {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// A PBN string value may hold any character; only the quote that closes it and the escape
// character itself need a backslash.
std::string escapeTagValue(std::string_view value) {
    std::string text;
    text.reserve(value.size());
    for (char c : value) {
        if (c == '"' || c == '\\')
            text += '\\';
        text += c;
    }
    return text;
}

void writeTag(std::ostream& out, std::string_view name, std::string_view value) {
    out << '[' << name << " \"" << escapeTagValue(value) << "\"]" << kCrLf;
}

std::string handText(const Deal& deal, int hand) {
    std::string text;
    for (int suit = 0; suit < kSuits; ++suit) {
        if (suit > 0)
            text += '.';
        text += suitCards(deal, hand, suit, RankLetters);
    }
    return text;
}

// Dealer first, then clockwise.
std::string dealValue(const Deal& deal, int dealer) {
    std::string text(HandLetters[dealer]);
    text += ':';
    for (int i = 0; i < kHands; ++i) {
        if (i > 0)
            text += ' ';
        text += handText(deal, (dealer + i) % kHands);
    }
    return text;
}

void writeTrickTable(std::ostream& out, const DdTable& table) {
    // Written directly: the backslashes here belong to the value and are not escapes.
    out << "[OptimumResultTable \"Declarer; Denomination\\2R; Result\\2R\"]" << kCrLf;
    struct Strain {
        int index;
        std::string_view field;
    };
    static constexpr Strain kStrains[] = {
        {3, "  C "}, {2, "  D "}, {1, "  H "}, {0, "  S "}, {4, " NT "}};
    for (int declarer = 0; declarer < kHands; ++declarer) {
        for (const Strain& strain : kStrains) {
            char tricks[16];
            std::snprintf(tricks, sizeof tricks, "%2d", table[strain.index][declarer]);
            out << HandLetters[declarer] << strain.field << tricks << kCrLf;
        }
    }
}

// The par of the board under its own vulnerability, after its table, in the standard's tags:
// the score for North-South's side and the first par contract ("Pass" when none makes).
void writePar(std::ostream& out, const ParResult& par) {
    if (!par.known)
        return;
    writeTag(out, "OptimumScore", par.scoreText);
    writeTag(out, "ParContract",
             par.contracts.empty() ? std::string("Pass") : contractNotation(par.contracts[0], "X"));
}

} // namespace

Outcome writePbn(const WriteContext& context, OutputPaths& paths) {
    Outcome outcome;
    std::ostringstream out = outputText();
    const DealSet& set = *context.dealSet;
    const bool withTables = context.solveDoubleDummy && set.ddValid();
    const std::string date = dateText(context.date);

    out << "% Created by " << context.title << kCrLf;
    for (int board = context.fromBoard; board <= context.toBoard; ++board) {
        const int slot = board - context.firstBoard;
        const int dealer = dealerOf(board);
        writeTag(out, "Event", context.event);
        writeTag(out, "Site", context.site);
        writeTag(out, "Date", date);
        writeTag(out, "Board", std::to_string(board));
        writeTag(out, "Dealer", HandLetters[dealer]);
        writeTag(out, "Vulnerable", VulnerabilityCodes[vulnerabilityOf(board)]);
        writeTag(out, "Deal", dealValue(set.deal(slot), dealer));
        if (withTables && set.hasTrickTable(slot)) {
            writeTrickTable(out, set.trickTable(slot));
            writePar(out, set.boardPar(slot)[static_cast<size_t>(vulnerabilityOf(board))]);
        }
        out << kCrLf;
    }
    outcome.add(saveWriterOutput(context, OutputFormatId::Pbn, out.str(), paths));
    return outcome;
}

} // namespace kestrova
