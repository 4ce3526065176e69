// DLM and DUP, the dealing machines' files: no dealer or vulnerability, the slot is the number.
#include "tools/board_file.h"
#include "tools/board_readers.h"

#include <cstdio>

namespace kestrova {
namespace {

constexpr size_t kDupRecord = 156;
constexpr std::string_view kRankLetters = "AKQJT98765432";

std::optional<int> smallNumber(std::string_view text) {
    const auto n = parseDecimal<int>(text);
    if (!n || *n > 100000)
        return std::nullopt;
    return n;
}

std::string threeDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

// 26 letters "a" to "p", each the holders of two cards in card order.
std::optional<Deal> dlmDeal(std::string_view letters, FileBoard& board) {
    Holdings holdings{};
    for (size_t k = 0; k < 26; ++k) {
        const int code = letters[k] - 'a';
        if (code < 0 || code > 15)
            return std::nullopt;
        for (int half = 0; half < 2; ++half) {
            const int card = static_cast<int>(2 * k) + half;
            const int hand = half == 0 ? code / 4 : code % 4;
            holdings[static_cast<size_t>(hand)][static_cast<size_t>(card / kRanks)] |=
                rankBit(card % kRanks);
        }
    }
    auto made = dealFromHoldings(holdings);
    if (!made.deal)
        board.problem = "the letters are not a deal: " + made.problem;
    return made.deal ? made.deal : std::optional<Deal>(Deal{});
}

} // namespace

std::optional<BoardFile> readDlm(std::string_view bytes, ReadFailure& failure) {
    BoardFile file{BoardFormat::Dlm, {}, {}, {}, {}, {}};
    LineReader lines(bytes);
    std::string_view line;
    auto fail = [&](std::string what) {
        return readFailed(failure, lines.lineNumber(), std::move(what));
    };
    while (lines.next(line)) {
        if (line.empty() || line == "[Document]" || line == "[STARTUP]")
            continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos)
            return fail("expected a key=value line, found " + quoted(line));
        const auto key = line.substr(0, eq);
        const auto value = line.substr(eq + 1);
        if (key == "From board" || key == "To board" || key == "Checksum") {
            const auto n = smallNumber(value);
            if (!n)
                return fail("expected a number after " + std::string(key) + "=, found " +
                            quoted(value));
            (key == "From board" ? file.from : key == "To board" ? file.to : file.checksum) = *n;
            continue;
        }
        if (key.substr(0, 6) != "Board ")
            continue;
        const auto n = smallNumber(key.substr(6));
        if (!n)
            return fail("expected a board number after Board, found " + quoted(key));
        const auto sum = value.size() == 29 ? smallNumber(value.substr(26)) : std::nullopt;
        if (!sum)
            return fail("expected 26 letters and a three-digit checksum, found " + quoted(value));
        if (file.boards.size() >= kMaxFileBoards)
            return fail("more boards than any board file holds");
        FileBoard board{*n, "line " + std::to_string(lines.lineNumber()), std::nullopt, {}, -1, -1};
        const auto letters = value.substr(0, 26);
        board.deal = dlmDeal(letters, board);
        if (!board.deal)
            return fail("expected 26 letters from a to p, found " + quoted(letters));
        int xorred = *n;
        for (char c : letters)
            xorred ^= static_cast<unsigned char>(c);
        if (xorred != *sum && board.problem.empty())
            board.problem =
                "checksum " + std::string(value.substr(26)) + " should be " + threeDigits(xorred);
        file.boards.push_back(std::move(board));
    }
    if (!file.from || !file.to || !file.checksum) {
        return readFailed(failure, 0, "the header lacks From board, To board or Checksum");
    }
    if (*file.checksum != (*file.from ^ *file.to))
        file.problem = "the header's Checksum=" + std::to_string(*file.checksum) + " should be " +
                       std::to_string(*file.from ^ *file.to);
    return file;
}

std::optional<BoardFile> readDup(std::string_view bytes, ReadFailure& failure) {
    BoardFile file{BoardFormat::Dup, {}, {}, {}, {}, {}};
    if (bytes.empty() || bytes.size() % kDupRecord != 0) {
        return readFailed(failure, 0,
                          "its size, " + std::to_string(bytes.size()) +
                              " bytes, is not a whole number of 156-byte records");
    }
    const size_t records = bytes.size() / kDupRecord;
    if (records > kMaxFileBoards) {
        return readFailed(failure, 0, "more boards than any board file holds");
    }
    static constexpr char kMarkers[] = {'\x06', '\x03', '\x04', '\x05'};
    for (size_t r = 0; r < records; ++r) {
        const auto record = bytes.substr(r * kDupRecord, kDupRecord);
        const std::string where = "record " + std::to_string(r + 1);
        auto fail = [&](const std::string& what) {
            return readFailed(failure, 0, where + ": " + what);
        };
        // Card numbers of North, East and South; West holds the rest.
        Holdings byNumber{};
        for (int hand = 0; hand < 3; ++hand) {
            for (int i = 0; i < 13; ++i) {
                const auto card =
                    parseDecimal<int>(record.substr(static_cast<size_t>(26 * hand + 2 * i), 2));
                if (!card || *card < 1 || *card > 52)
                    return fail("expected card numbers 01 to 52 for " +
                                std::string(hand == 0   ? "North"
                                            : hand == 1 ? "East"
                                                        : "South"));
                byNumber[static_cast<size_t>(hand)][static_cast<size_t>((*card - 1) / kRanks)] |=
                    rankBit((*card - 1) % kRanks);
            }
        }
        for (int suit = 0; suit < kSuits; ++suit)
            byNumber[West][static_cast<size_t>(suit)] =
                kFullSuit & ~(byNumber[North][static_cast<size_t>(suit)] |
                              byNumber[East][static_cast<size_t>(suit)] |
                              byNumber[South][static_cast<size_t>(suit)]);
        // The four hands as text: a marker byte before each suit's letters.
        Holdings byText{};
        for (int hand = 0; hand < 4; ++hand) {
            const auto text = record.substr(static_cast<size_t>(78 + 17 * hand), 17);
            int suit = -1;
            for (char c : text) {
                if (suit + 1 < kSuits && c == kMarkers[suit + 1]) {
                    ++suit;
                    continue;
                }
                const auto rank = kRankLetters.find(c);
                if (suit < 0 || rank == std::string_view::npos)
                    return fail("expected the hand text of hand " + std::to_string(hand + 1) +
                                ", found " + quoted(text));
                byText[static_cast<size_t>(hand)][static_cast<size_t>(suit)] |=
                    rankBit(static_cast<int>(rank));
            }
            if (suit != kSuits - 1)
                return fail("the hand text of hand " + std::to_string(hand + 1) +
                            " lacks a suit marker");
        }
        if (record.substr(146, 2) != "YN" || record.substr(151, 2) != "1 ")
            return fail("expected YN and \"1 \" at offsets 146 and 151");
        // Left-aligned in three characters, padded with spaces.
        auto rangeField = [](std::string_view field) {
            while (!field.empty() && field.back() == ' ')
                field.remove_suffix(1);
            return smallNumber(field);
        };
        const auto from = rangeField(record.substr(148, 3));
        const auto to = rangeField(record.substr(153, 3));
        if (!from || !to)
            return fail("expected the range numbers at offsets 148 and 153");
        if (r == 0) {
            file.from = from;
            file.to = to;
        }
        // Every record states the same range: the file's, not the record's own board.
        FileBoard board{*file.from + static_cast<int>(r), where, std::nullopt, {}, -1, -1};
        if ((*from != *file.from || *to != *file.to) && file.problem.empty())
            file.problem = where + " states the range " + std::to_string(*from) + " to " +
                           std::to_string(*to) + ", record 1 " + std::to_string(*file.from) +
                           " to " + std::to_string(*file.to);
        auto made = dealFromHoldings(byNumber);
        if (!made.deal) {
            board.deal = Deal{};
            board.problem = "the card numbers are not a deal: " + made.problem;
        } else {
            board.deal = made.deal;
            if (byText != byNumber)
                board.problem = "the hand texts do not hold the cards the card numbers give";
        }
        file.boards.push_back(std::move(board));
    }
    return file;
}

std::optional<BoardFile> readBoardFile(std::string_view bytes, BoardFormat format,
                                       const std::string& path, ReadFailure& failure) {
    failure = ReadFailure{path, 0, {}};
    switch (format) {
    case BoardFormat::Pbn:
        return readPbn(bytes, failure);
    case BoardFormat::Dlm:
        return readDlm(bytes, failure);
    case BoardFormat::Dup:
        return readDup(bytes, failure);
    case BoardFormat::Csv:
        return readCsv(bytes, failure);
    case BoardFormat::Lin:
        return readLin(bytes, failure);
    }
    return std::nullopt;
}

} // namespace kestrova
