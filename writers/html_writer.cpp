#include "writers/html_writer.h"

#include "writers/par_contract.h"

#include "engine/deal_set.h"
#include "engine/safe_file.h"
#include "writers/board_conventions.h"
#include "writers/pdf_converter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCrLf = "\r\n";

struct HandBox {
    int hand;
    std::string_view open;
};

struct SuitLine {
    int suit;
    std::string_view open;
};

// By seat in the order of dealerOf, and by vulnerability in the order of vulnerabilityOf.
constexpr std::array<std::string_view, kHands> kDealerClasses = {"dealern", "dealere", "dealers",
                                                                 "dealerw"};
constexpr std::array<std::string_view, 4> kVulnerabilityClasses = {"vulnone", "vulns", "vulew",
                                                                   "vulall"};

constexpr std::array<SuitLine, kSuits> kSuitLines = {{
    {0, "<div class='spadebox'></div><div class='spadesuit'>"},
    {1, "<div class='heartbox'></div><div class='heartsuit'>"},
    {2, "<div class='diamondbox'></div><div class='diamondsuit'>"},
    {3, "<div class='clubbox'></div><div class='clubsuit'>"},
}};

// Everything up to and including the last "/"; empty when there is none.
std::string outputFolderOf(const std::string& outputBase) {
    const auto slash = outputBase.rfind('/');
    return slash == std::string::npos ? std::string() : outputBase.substr(0, slash + 1);
}

void writeHand(std::ostream& out, const Deal& deal, int hand, std::string_view open) {
    out << open << kCrLf;
    for (const SuitLine& line : kSuitLines)
        out << line.open << suitCards(deal, hand, line.suit, RankSpans) << "</div>" << kCrLf;
    out << "</div>" << kCrLf << kCrLf;
}

// Ace 4, king 3, queen 2, jack 1, per hand; all zero for a deal whose spade ace has no valid
// holder.
std::array<int, kHands> highCardPoints(const Deal& deal) {
    std::array<int, kHands> points{};
    if (deal[0] < 0 || deal[0] >= kHands)
        return points;
    static constexpr std::array<int, 4> kHonourPoints = {4, 3, 2, 1};
    for (int suit = 0; suit < kSuits; ++suit) {
        for (int r = 0; r < 4; ++r) {
            const int holder = deal[static_cast<size_t>(suit * kRanks + r)];
            if (holder >= 0 && holder < kHands)
                points[static_cast<size_t>(holder)] += kHonourPoints[static_cast<size_t>(r)];
        }
    }
    return points;
}

void writePoints(std::ostream& out, const std::array<int, kHands>& p) {
    out << "<div class = 'pointsbox'>" << p[North]
        << "<div class = 'ewpoints'><span class = 'westpoints'>" << p[West] << "</span>" << p[East]
        << "</div>" << p[South] << "</div>" << kCrLf << kCrLf;
}

void writeResults(std::ostream& out, const DdTable& table, const std::string& par) {
    out << "<div class = 'ddbox'>" << kCrLf
        << "<div class = 'ddclubs'></div><div class = 'dddiamonds'></div><div class = "
           "'ddhearts'></div><div class = 'ddspades'></div><div class = 'ddnt'></div>"
        << kCrLf;
    struct Row {
        int declarer;
        char letter;
        std::string_view head;
    };
    static constexpr Row kRows[] = {{North, 'n', "<div class = 'ddnorth'></div>"},
                                    {South, 's', "<div class = 'ddsouth'></div>"},
                                    {East, 'e', "<div class = 'ddeast'></div>"},
                                    {West, 'w', "<div class = 'ddwest'></div>"}};
    struct Strain {
        int index;
        char letter;
    };
    static constexpr Strain kStrains[] = {{3, 'c'}, {2, 'd'}, {1, 'h'}, {0, 's'}, {4, 'n'}};
    for (const Row& row : kRows) {
        out << row.head;
        for (const Strain& strain : kStrains) {
            const int tricks =
                table[static_cast<size_t>(strain.index)][static_cast<size_t>(row.declarer)];
            out << "<div class = 'dd" << row.letter << strain.letter;
            if (tricks >= 7)
                out << "level'>" << tricks - 6;
            else
                out << "tricks'>" << tricks;
            out << "</div>" << kCrLf;
        }
    }
    // The word "Par", the seats and the strains come from the language stylesheet, like every
    // other label.
    if (!par.empty())
        out << "<div class = 'ddpar'><span class = 'parword'></span>" << parLineHtml(par)
            << "</div>" << kCrLf;
    out << "</div>" << kCrLf << kCrLf;
}

void openPage(std::ostream& out, const WriteContext& context, const std::string& pageName) {
    const RunDate& d = context.date;
    out << "<div class = 'pagebox'>" << kCrLf << kCrLf;
    out << "<div class='title'>" << kCrLf << "<p>" << escapeHtml(context.site) << "</p>" << kCrLf;
    out << "<p><span class='weekday" << d.dayOfWeek << "'></span><span class='day" << d.day << "'>"
        << d.day << "</span>"
        << "<span class = 'month" << d.month << "'></span>" << d.year << "</p>" << kCrLf;
    out << "<p>" << escapeHtml(context.event) << "</p>" << kCrLf << "</div>" << kCrLf << kCrLf;
    out << "<div class='mymark'><i>" << escapeHtml(pageName) << "</i> printed by "
        << escapeHtml(context.title) << "</div>" << kCrLf;
}

// The whole file, or nothing when it cannot be read.
std::optional<std::string> fileContent(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return content;
}

// Puts the program's copy of a linked stylesheet beside the page whenever the copy there is
// missing, empty or different, so that a copy cut short by a full disk, or an old one, never
// stays. A source the program lacks leaves the link pointing at nothing, which the page
// survives; a copy that cannot be written is a failure naming the file.
void copyStylesheet(const std::string& programFolder, const std::string& outputFolder,
                    const std::string& entry, Outcome& outcome) {
    const auto source = fileContent(fs::u8path(programFolder + entry));
    if (!source)
        return;
    const std::string destination = outputFolder + entry;
    if (fileContent(fs::u8path(destination)) == source)
        return;
    if (!replaceFile(destination, *source, FileAccess::Shared))
        outcome.fail("Failed to copy stylesheet\n" + destination + ": " + reasonText(errno),
                     "File error");
}

} // namespace

std::vector<std::string> stylesheetList(const HandRecordOptions& options) {
    std::vector<std::string> list = {"css/KestrovaLayout" + options.layout + ".css",
                                     "css/KestrovaLang" + options.language + ".css"};
    if (options.printMedia != "none")
        list.push_back("css/Kestrova" + options.printMedia + "Layout" + options.layout + ".css");
    if (options.paper == "Letter")
        list.emplace_back("css/KestrovaPaperLetter.css");
    if (options.tenInDigits)
        list.emplace_back("css/Kestrova10.css");
    return list;
}

int boardsPerPageBox(const HandRecordOptions& options) {
    const int perPage = options.dealsPerPage >= 1 ? options.dealsPerPage : 1;
    const std::string& name = options.layout;
    const auto x = name.find('x');
    const auto digits = [&](size_t from, size_t to) {
        return to > from && to - from <= 2 &&
               std::all_of(name.begin() + static_cast<std::ptrdiff_t>(from),
                           name.begin() + static_cast<std::ptrdiff_t>(to),
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    if (x == std::string::npos || !digits(0, x) || !digits(x + 1, name.size()))
        return perPage;
    const int onSheet = std::stoi(name.substr(0, x)) * std::stoi(name.substr(x + 1));
    return onSheet >= 1 ? std::min(perPage, onSheet) : perPage;
}

std::string pageLanguage(const std::string& language) {
    std::string tag;
    for (const char c : language) {
        if (c >= 'A' && c <= 'Z')
            tag += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c == '-' && !tag.empty()))
            tag += c;
        else
            return std::string();
    }
    return tag;
}

std::string escapeHtml(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

Outcome writeHtml(const WriteContext& context, OutputPaths& paths, bool makePdf) {
    Outcome outcome;
    std::ostringstream out = outputText();
    const DealSet& set = *context.dealSet;
    const HandRecordOptions& options = context.handRecord;
    const int perPage = boardsPerPageBox(options);
    const std::string outputFolder = outputFolderOf(context.outputBase);
    const std::string pageName = context.outputBase.substr(outputFolder.size());
    const bool withResults = context.solveDoubleDummy && set.ddValid();
    const std::vector<std::string> stylesheets = stylesheetList(options);

    const std::string lang = pageLanguage(options.language);
    out << "<!DOCTYPE html>" << kCrLf;
    if (lang.empty())
        out << "<html>" << kCrLf;
    else
        out << "<html lang='" << lang << "'>" << kCrLf;
    out << "<head>" << kCrLf;
    // Declared so that site and event names outside ASCII show as written.
    out << "<meta charset='utf-8'>" << kCrLf;
    out << "<title>" << escapeHtml(context.event) << "</title>" << kCrLf;
    for (const std::string& entry : stylesheets)
        out << "<link rel = 'stylesheet' type = 'text/css' href = '" << entry << "'>" << kCrLf;
    out << "</head>" << kCrLf << kCrLf << "<body>" << kCrLf;

    int written = 0;
    for (int board = context.fromBoard; board <= context.toBoard; ++board, ++written) {
        const int slot = board - context.firstBoard;
        const int position = written % perPage;
        const Deal& deal = set.deal(slot);
        if (position == 0)
            openPage(out, context, pageName);
        out << "<div class = 'dealbox" << position + 1 << "'>" << kCrLf << "<div class='boardno'>"
            << board << "</div>" << kCrLf << kCrLf;
        writeHand(out, deal, North, "<div class='northbox'>");
        // Empty label spans, named by seat and vulnerability; the language sheet fills them.
        out << "<div class = 'dealvulbox'><div class = 'dealvultext'><span class = '"
            << kDealerClasses[static_cast<size_t>(dealerOf(board))] << "'></span><br><span "
            << "class = '" << kVulnerabilityClasses[static_cast<size_t>(vulnerabilityOf(board))]
            << "'></span></div></div>" << kCrLf << kCrLf;
        writeHand(out, deal, West, "<div class='westbox'>");
        writeHand(out, deal, East, "<div class='eastbox'>");
        writeHand(out, deal, South, "<div class='southbox'>");

        const auto points = highCardPoints(deal);
        if (points[0] + points[1] + points[2] + points[3] != 40)
            outcome.note("Point count doesn't add up", "Impossible error");
        writePoints(out, points);

        // The par under this board's own vulnerability, as the PBN writer gives it.
        if (withResults && set.hasTrickTable(slot))
            writeResults(out, set.trickTable(slot),
                         parLine(set.boardPar(slot)[static_cast<size_t>(vulnerabilityOf(board))]));
        out << "</div>" << kCrLf << kCrLf;
        if (position == perPage - 1)
            out << "</div>" << kCrLf;
    }
    if (written % perPage != 0)
        out << "</div>" << kCrLf;
    out << "</body>" << kCrLf << "</html>" << kCrLf;

    outcome.add(saveWriterOutput(context, OutputFormatId::Html, out.str(), paths));
    if (paths[OutputFormatId::Html].empty())
        return outcome; // no page: no stylesheets and no PDF
    std::error_code ec;
    fs::create_directory(fs::u8path(outputFolder + "css"), ec);
    for (const std::string& entry : stylesheets)
        copyStylesheet(context.programFolder, outputFolder, entry, outcome);
    const std::string page = paths[OutputFormatId::Html];
    if (makePdf)
        outcome.add(convertToPdf(context, paths));
    outcome.file = page;
    return outcome;
}

} // namespace kestrova
