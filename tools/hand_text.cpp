#include "tools/board_file.h"

#include <algorithm>
#include <cctype>

namespace kestrova {
namespace {

constexpr std::string_view kRankLetters = "AKQJT98765432";
constexpr std::array<std::string_view, 4> kHandNames = {"North", "East", "South", "West"};
constexpr std::array<std::string_view, 4> kSuitNames = {"spade", "heart", "diamond", "club"};

} // namespace

std::optional<BoardFormat> boardFormatOf(const std::string& path) {
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return std::nullopt;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == "pbn")
        return BoardFormat::Pbn;
    if (ext == "dlm")
        return BoardFormat::Dlm;
    if (ext == "dup")
        return BoardFormat::Dup;
    if (ext == "csv")
        return BoardFormat::Csv;
    if (ext == "lin")
        return BoardFormat::Lin;
    return std::nullopt;
}

std::string_view formatName(BoardFormat format) {
    switch (format) {
    case BoardFormat::Pbn:
        return "PBN";
    case BoardFormat::Dlm:
        return "DLM";
    case BoardFormat::Dup:
        return "DUP";
    case BoardFormat::Csv:
        return "CSV";
    case BoardFormat::Lin:
        return "LIN";
    }
    return "?";
}

std::optional<std::array<uint32_t, kSuits>> parseHandText(std::string_view text) {
    std::array<uint32_t, kSuits> masks{};
    int suit = 0;
    for (char c : text) {
        if (c == '.') {
            if (++suit >= kSuits)
                return std::nullopt;
            continue;
        }
        const auto r = kRankLetters.find(c);
        if (r == std::string_view::npos)
            return std::nullopt;
        const uint32_t bit = rankBit(static_cast<int>(r));
        // Ranks run from the ace down, each once.
        if (masks[static_cast<size_t>(suit)] & ((bit << 1) - 1))
            return std::nullopt;
        masks[static_cast<size_t>(suit)] |= bit;
    }
    if (suit != kSuits - 1)
        return std::nullopt;
    return masks;
}

DealOrProblem dealFromHoldings(const Holdings& holdings) {
    Deal deal{};
    for (int suit = 0; suit < kSuits; ++suit) {
        for (int r = 0; r < kRanks; ++r) {
            int holders = 0;
            for (int hand = 0; hand < kHands; ++hand) {
                if (holdings[static_cast<size_t>(hand)][static_cast<size_t>(suit)] & rankBit(r)) {
                    ++holders;
                    deal[static_cast<size_t>(suit * kRanks + r)] = hand;
                }
            }
            if (holders != 1) {
                return {std::nullopt, "the " + std::string(kSuitNames[static_cast<size_t>(suit)]) +
                                          " " +
                                          std::string(1, kRankLetters[static_cast<size_t>(r)]) +
                                          (holders == 0 ? " is in no hand" : " is in two hands")};
            }
        }
    }
    for (int hand = 0; hand < kHands; ++hand) {
        if (std::count(deal.begin(), deal.end(), hand) != kRanks)
            return {std::nullopt,
                    std::string(kHandNames[static_cast<size_t>(hand)]) + " does not hold 13 cards"};
    }
    return {deal, {}};
}

std::string handText(const Deal& deal, int hand) {
    std::string text;
    for (int suit = 0; suit < kSuits; ++suit) {
        if (suit > 0)
            text += '.';
        for (int r = 0; r < kRanks; ++r)
            if (deal[static_cast<size_t>(suit * kRanks + r)] == hand)
                text += kRankLetters[static_cast<size_t>(r)];
    }
    return text;
}

std::string describeDealDifference(const Deal& inFile, const Deal& inSet) {
    for (int hand = 0; hand < kHands; ++hand) {
        const auto file = handText(inFile, hand);
        const auto set = handText(inSet, hand);
        if (file != set)
            return std::string(kHandNames[static_cast<size_t>(hand)]) + " holds " + file +
                   " in the file, " + set + " in the set";
    }
    return "the deals are the same";
}

} // namespace kestrova
