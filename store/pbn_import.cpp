#include "pbn_import.h"

#include "engine/deal.h"
#include "engine/deal_set.h"
#include "engine/notifier.h"
#include "store/import_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>

namespace kestrova {
namespace {

bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Rank position of a rank letter, or -1.
int rankOf(char c) {
    static constexpr std::string_view kRankLetters = "AKQJT98765432";
    const auto r = kRankLetters.find(upper(c));
    return r == std::string_view::npos ? -1 : static_cast<int>(r);
}

int handOf(char c) {
    static constexpr std::string_view kHandLetters = "NESW";
    const auto h = kHandLetters.find(upper(c));
    return h == std::string_view::npos ? -1 : static_cast<int>(h);
}

// Reads the text as the parser's cursor sees it: past the end there is only '\0'.
class Cursor {
  public:
    explicit Cursor(std::string_view text) : text_(text) {}
    char peek(size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }
    void advance(size_t n = 1) { pos_ = std::min(text_.size(), pos_ + n); }
    void skipWhite() {
        while (isWhite(peek()))
            advance();
    }

  private:
    std::string_view text_;
    size_t pos_ = 0;
};

// Reads one hand of 13 cards into masks; false when it is not written as one.
bool readHand(Cursor& in, std::array<uint32_t, kSuits>& masks) {
    int suit = 0;
    for (int cards = 0; cards < kRanks;) {
        while (in.peek() == '.') {
            if (++suit > 3)
                return false;
            in.advance();
        }
        const int rank = rankOf(in.peek());
        if (rank < 0)
            return false;
        masks[static_cast<size_t>(suit)] |= rankBit(rank);
        ++cards;
        in.advance();
    }
    // The suits after the thirteenth card's are void; step over the dots that close them.
    in.advance(static_cast<size_t>(3 - suit));
    return true;
}

bool isCompleteDeal(const Holdings& h) {
    for (int suit = 0; suit < kSuits; ++suit) {
        uint32_t all = 0;
        for (int hand = 0; hand < kHands; ++hand) {
            if (all & h[static_cast<size_t>(hand)][static_cast<size_t>(suit)])
                return false;
            all |= h[static_cast<size_t>(hand)][static_cast<size_t>(suit)];
        }
        if (all != kFullSuit)
            return false;
    }
    for (int hand = 0; hand < kHands; ++hand) {
        int cards = 0;
        for (int suit = 0; suit < kSuits; ++suit)
            cards += std::popcount(h[static_cast<size_t>(hand)][static_cast<size_t>(suit)]);
        if (cards != kRanks)
            return false;
    }
    return true;
}

bool isDealLine(const std::string& line) {
    return line.size() >= 6 && line.compare(0, 5, "[Deal") == 0 &&
           (line[5] == ' ' || line[5] == '"');
}

// What lies between the line's first double quote and its last one (or the line end).
std::string dealTextOf(const std::string& line) {
    const auto open = line.find('"');
    if (open == std::string::npos)
        return {};
    const auto close = line.rfind('"');
    const auto end = close > open ? close : line.size();
    return line.substr(open + 1, end - open - 1);
}

// Lines without their ends: LF, CR LF and CR CR LF all end a line.
bool readLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line))
        return false;
    while (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

} // namespace

bool parseDealText(std::string_view text, DealSet& deals) {
    Holdings h{};
    Cursor in(text);
    in.skipWhite();
    const int first = handOf(in.peek());
    if (first < 0 || in.peek(1) != ':')
        return false;
    in.advance(2);
    for (int k = 0; k < kHands; ++k) {
        auto& hand = h[static_cast<size_t>((first + k) % kHands)];
        in.skipWhite();
        if (in.peek() == '-') {
            if (!isWhite(in.peek(1)))
                return false;
            // The rest of the pack, whatever the hands after this one would have said.
            for (int suit = 0; suit < kSuits; ++suit)
                hand[static_cast<size_t>(suit)] =
                    kFullSuit &
                    ~(h[0][static_cast<size_t>(suit)] | h[1][static_cast<size_t>(suit)] |
                      h[2][static_cast<size_t>(suit)] | h[3][static_cast<size_t>(suit)]);
            break;
        }
        if (!readHand(in, hand))
            return false;
    }
    if (!isCompleteDeal(h))
        return false;
    deals.addDeal(encodeDeal(h));
    return true;
}

void importPbn(const std::string& path, bool useAll, DealSet& deals, Notifier& notifier) {
    auto file = openImportFile(path);
    if (!file) {
        notifier.message("Failed to open PBN file", "File error");
        return;
    }
    std::ifstream& in = *file;
    const int before = deals.count();

    std::string line;
    int64_t lines = 0;
    while (readLine(in, line))
        lines += isDealLine(line) ? 1 : 0;
    int64_t toTake = makeRoomForImport(deals, lines, useAll);

    in.clear();
    in.seekg(0);
    while (readLine(in, line)) {
        if (!isDealLine(line))
            continue;
        const std::string text = dealTextOf(line);
        if (!parseDealText(text, deals)) {
            notifier.message(text, "PBN error");
            break;
        }
        // With no room at all the count starts at 0 and never reaches it again: every deal line
        // is still parsed, and the set drops the boards.
        if (--toTake == 0)
            break;
    }
    deals.appendImportRecord(deals.count() - before, path);
}

} // namespace kestrova
