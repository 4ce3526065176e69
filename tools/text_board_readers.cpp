// PBN, CSV and LIN: board numbers, dealer and vulnerability as letters, hands as rank letters.
#include "tools/board_file.h"
#include "tools/board_readers.h"

#include <array>

namespace kestrova {
namespace {

constexpr std::string_view kHandLetters = "NESW";
constexpr std::array<std::string_view, 4> kVulnerabilityCodes = {"None", "NS", "EW", "All"};

int handOfLetter(std::string_view text) {
    if (text.size() != 1)
        return -1;
    const auto at = kHandLetters.find(text[0]);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int vulnerabilityOfCode(std::string_view text) {
    for (size_t i = 0; i < kVulnerabilityCodes.size(); ++i)
        if (kVulnerabilityCodes[i] == text)
            return static_cast<int>(i);
    return -1;
}

// Board numbers are small; the bound keeps a hostile number from overflowing any arithmetic.
std::optional<int> boardNumber(std::string_view text) {
    const auto n = parseDecimal<int>(text);
    if (!n || *n < 1 || *n > 100000)
        return std::nullopt;
    return n;
}

void setDeal(FileBoard& board, const Holdings& holdings) {
    auto made = dealFromHoldings(holdings);
    board.deal = made.deal;
    if (!made.deal)
        board.problem = "the hands are not a deal: " + made.problem;
}

// "N:h1 h2 h3 h4", the hands clockwise from the one named first.
bool readPbnDeal(std::string_view value, FileBoard& board) {
    if (value.size() < 2 || value[1] != ':')
        return false;
    const int firstHand = handOfLetter(value.substr(0, 1));
    if (firstHand < 0)
        return false;
    const auto hands = splitWords(value.substr(2), 4);
    if (hands.size() != 4)
        return false;
    Holdings holdings{};
    for (int i = 0; i < 4; ++i) {
        const auto masks = parseHandText(hands[static_cast<size_t>(i)]);
        if (!masks)
            return false;
        holdings[static_cast<size_t>((firstHand + i) % 4)] = *masks;
    }
    setDeal(board, holdings);
    return true;
}

// LIN's "S...H...D...C..." as "....": the suit letters in order, each followed by its ranks.
std::optional<std::array<uint32_t, kSuits>> parseLinHand(std::string_view text) {
    constexpr std::string_view kSuitLetters = "SHDC";
    std::string dotted;
    size_t suit = 0;
    for (char c : text) {
        if (suit < kSuitLetters.size() && c == kSuitLetters[suit]) {
            if (suit > 0)
                dotted += '.';
            ++suit;
        } else if (suit == 0) {
            return std::nullopt;
        } else {
            dotted += c;
        }
    }
    if (suit != kSuitLetters.size())
        return std::nullopt;
    return parseHandText(dotted);
}

} // namespace

std::optional<BoardFile> readPbn(std::string_view bytes, ReadFailure& failure) {
    BoardFile file{BoardFormat::Pbn, {}, {}, {}, {}, {}};
    LineReader lines(bytes);
    std::string_view line;
    FileBoard* current = nullptr;
    auto fail = [&](std::string what) {
        return readFailed(failure, lines.lineNumber(), std::move(what));
    };
    // Only the board's own tags are read; event, site, date and trick tables are the writer's
    // business, not the deal's.
    while (lines.next(line)) {
        if (line.empty() || line.front() != '[')
            continue;
        const auto space = line.find(' ');
        const auto open = line.find('"');
        const auto close = line.rfind('"');
        if (space == std::string_view::npos || open == std::string_view::npos || close <= open ||
            line.back() != ']' || close != line.size() - 2)
            return fail("expected a tag line such as [Board \"1\"], found " + quoted(line));
        const auto name = line.substr(1, space - 1);
        const auto value = line.substr(open + 1, close - open - 1);
        const std::string where = "line " + std::to_string(lines.lineNumber());
        if (name == "Board") {
            const auto n = boardNumber(value);
            if (!n)
                return fail("expected a board number, found " + quoted(value));
            if (file.boards.size() >= kMaxFileBoards)
                return fail("more boards than any board file holds");
            file.boards.push_back(FileBoard{*n, where, std::nullopt, {}, -1, -1});
            current = &file.boards.back();
            continue;
        }
        if (name != "Dealer" && name != "Vulnerable" && name != "Deal")
            continue;
        if (!current)
            return fail("a " + std::string(name) + " tag before any Board tag");
        if (name == "Dealer") {
            current->dealer = handOfLetter(value);
            if (current->dealer < 0)
                return fail("expected a dealer N, E, S or W, found " + quoted(value));
        } else if (name == "Vulnerable") {
            current->vulnerability = vulnerabilityOfCode(value);
            if (current->vulnerability < 0)
                return fail("expected a vulnerability None, NS, EW or All, found " + quoted(value));
        } else {
            if (current->deal || !current->problem.empty())
                return fail("a second Deal tag for one board");
            if (!readPbnDeal(value, *current))
                return fail("expected a deal such as N:AKQJ.T98.765.432 ..., found " +
                            quoted(value));
            // The deal is written from the dealer round.
            if (current->dealer >= 0 && handOfLetter(value.substr(0, 1)) != current->dealer &&
                current->problem.empty())
                current->problem = "the Deal tag starts with " + std::string(value.substr(0, 1)) +
                                   ", not with the dealer";
        }
    }
    for (const auto& board : file.boards) {
        if (!board.deal && board.problem.empty()) {
            return readFailed(failure, 0,
                              "board " + std::to_string(board.number) + " (" + board.where +
                                  ") has no Deal tag");
        }
    }
    return file;
}

std::optional<BoardFile> readCsv(std::string_view bytes, ReadFailure& failure) {
    BoardFile file{BoardFormat::Csv, {}, {}, {}, {}, {}};
    LineReader lines(bytes);
    std::string_view line;
    // The heading holds site, date and event as typed: nothing in it concerns the boards.
    if (!lines.next(line)) {
        return readFailed(failure, 1, "the file is empty");
    }
    while (lines.next(line)) {
        if (line.empty() && lines.atEnd())
            break;
        std::vector<std::string_view> fields;
        size_t i = 0;
        bool ok = true;
        while (ok && fields.size() < 20) {
            if (i >= line.size() || line[i] != '"') {
                ok = false;
                break;
            }
            const auto close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                ok = false;
                break;
            }
            fields.push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            if (i == line.size())
                break;
            if (line[i] != ',')
                ok = false;
            ++i;
        }
        if (!ok || fields.size() != 19 || i != line.size()) {
            return readFailed(failure, lines.lineNumber(),
                              "expected nineteen quoted fields, found " + quoted(line));
        }
        const auto n = boardNumber(fields[16]);
        FileBoard board{n.value_or(0),
                        "line " + std::to_string(lines.lineNumber()),
                        std::nullopt,
                        {},
                        handOfLetter(fields[17]),
                        vulnerabilityOfCode(fields[18])};
        Holdings holdings{};
        bool suitsOk = true;
        for (int hand = 0; hand < 4 && suitsOk; ++hand) {
            std::string text;
            for (int suit = 0; suit < 4; ++suit) {
                if (suit > 0)
                    text += '.';
                text.append(fields[static_cast<size_t>(4 * hand + suit)]);
            }
            const auto masks = parseHandText(text);
            suitsOk = masks.has_value();
            if (masks)
                holdings[static_cast<size_t>(hand)] = *masks;
        }
        if (!n || board.dealer < 0 || board.vulnerability < 0 || !suitsOk) {
            return readFailed(failure, lines.lineNumber(),
                              !n                 ? "expected a board number in field 17"
                              : board.dealer < 0 ? "expected a dealer N, E, S or W in field 18"
                              : board.vulnerability < 0
                                  ? "expected a vulnerability None, NS, EW or All in field 19"
                                  : "expected rank letters from the ace down in fields 1 to 16");
        }
        if (file.boards.size() >= kMaxFileBoards) {
            return readFailed(failure, lines.lineNumber(), "more boards than any board file holds");
        }
        setDeal(board, holdings);
        file.boards.push_back(std::move(board));
    }
    return file;
}

// One board a line: "qx|o1|md|3S...,S...,S...,S...|rh||ah|Board 1|sv|o|pg||", tag and value
// pairs between bars. md holds the dealer as BBO counts seats (1 South, 2 West, 3 North, 4 East)
// and the hands in that order; a fourth hand left out is the cards the other three lack.
std::optional<BoardFile> readLin(std::string_view bytes, ReadFailure& failure) {
    BoardFile file{BoardFormat::Lin, {}, {}, {}, {}, {}};
    constexpr std::array<int, 4> kSeatHands = {2, 3, 0, 1}; // South, West, North, East
    constexpr std::string_view kVulnerabilityLetters = "oneb";
    LineReader lines(bytes);
    std::string_view line;
    auto fail = [&](std::string what) {
        return readFailed(failure, lines.lineNumber(), std::move(what));
    };
    while (lines.next(line)) {
        if (line.empty() && lines.atEnd())
            break;
        std::optional<int> number;
        std::string_view deal;
        int vulnerability = -1;
        size_t pos = 0;
        for (size_t pairs = 0; pos < line.size() && pairs < 64; ++pairs) {
            const auto bar = line.find('|', pos);
            const auto next = bar == std::string_view::npos ? bar : line.find('|', bar + 1);
            if (next == std::string_view::npos)
                return fail("expected tag|value| pairs, found " + quoted(line.substr(pos)));
            const auto tag = line.substr(pos, bar - pos);
            const auto value = line.substr(bar + 1, next - bar - 1);
            if (tag == "qx") {
                if (value.empty() || value[0] != 'o' || !(number = boardNumber(value.substr(1))))
                    return fail("expected a board such as qx|o1|, found " + quoted(value));
            } else if (tag == "md") {
                deal = value;
            } else if (tag == "sv") {
                const auto at = value.size() == 1 ? kVulnerabilityLetters.find(value[0])
                                                  : std::string_view::npos;
                if (at == std::string_view::npos)
                    return fail("expected a vulnerability o, n, e or b, found " + quoted(value));
                vulnerability = static_cast<int>(at);
            }
            pos = next + 1;
        }
        if (!number || deal.empty() || vulnerability < 0)
            return fail("expected qx, md and sv on the board's line, found " + quoted(line));
        if (deal[0] < '1' || deal[0] > '4')
            return fail("expected a dealer 1 to 4 at the start of md, found " + quoted(deal));
        FileBoard board{*number, "line " + std::to_string(lines.lineNumber()),   std::nullopt,
                        {},      kSeatHands[static_cast<size_t>(deal[0] - '1')], vulnerability};
        std::vector<std::string_view> hands;
        for (size_t start = 1; hands.size() < 5;) {
            const auto comma = deal.find(',', start);
            hands.push_back(deal.substr(
                start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
        if (hands.size() < 3 || hands.size() > 4)
            return fail("expected three or four hands in md, found " + quoted(deal));
        Holdings holdings{};
        std::array<uint32_t, kSuits> seen{};
        for (size_t seat = 0; seat < 4; ++seat) {
            auto& hand = holdings[static_cast<size_t>(kSeatHands[seat])];
            if (seat == 3 && (hands.size() == 3 || hands[3].empty())) {
                for (size_t suit = 0; suit < kSuits; ++suit)
                    hand[suit] = kFullSuit & ~seen[suit];
                break;
            }
            const auto masks = parseLinHand(hands[seat]);
            if (!masks)
                return fail("expected a hand such as SAKQJHT98D765C432, found " +
                            quoted(hands[seat]));
            hand = *masks;
            for (size_t suit = 0; suit < kSuits; ++suit)
                seen[suit] |= hand[suit];
        }
        if (file.boards.size() >= kMaxFileBoards)
            return fail("more boards than any board file holds");
        setDeal(board, holdings);
        file.boards.push_back(std::move(board));
    }
    return file;
}

} // namespace kestrova
