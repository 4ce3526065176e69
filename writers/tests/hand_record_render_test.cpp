// Hand records as players see them: the writer's page rendered by wkhtmltopdf, measured from
// inside the renderer and read back with poppler's pdftotext and pdfinfo; and the PDF title our
// libwkhtmltox adds, read back the same way. Renders are few and
// small: each one costs a second or two.
#include "writers/html_writer.h"
#include "writers/pdf_converter.h"
#include "writers/wkhtmltox_shim/pdf_title.h"
#include "writers/wkhtmltox_shim/run_program.h"

#include "testsupport/deal_builders.h"
#include "writer_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kestrova {
namespace {

using test::holdingsFrom;
using test::readFile;
using test::WriterRun;

struct Output {
    int status = -1;
    std::string text; // every line the program printed, each ending in "\n"
};

Output run(const std::vector<std::string>& arguments) {
    Output out;
    out.status =
        wk::runProgram(arguments, {"QT_QPA_PLATFORM=offscreen"}, [&](std::string_view line) {
            out.text.append(line);
            out.text += '\n';
        });
    return out;
}

std::string pdfText(const std::string& pdf, int page = 0) {
    std::vector<std::string> args = {"/usr/bin/pdftotext", "-enc", "UTF-8"};
    if (page > 0)
        args.insert(args.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
    args.insert(args.end(), {pdf, "-"});
    return run(args).text;
}

// One "Name: value" line of pdfinfo, the value without its padding.
std::string pdfInfo(const std::string& pdf, const std::string& name) {
    std::istringstream lines(run({"/usr/bin/pdfinfo", "-enc", "UTF-8", pdf}).text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(name + ":", 0) != 0)
            continue;
        const auto value = line.find_first_not_of(' ', name.size() + 1);
        return value == std::string::npos ? std::string() : line.substr(value);
    }
    return "(no " + name + ")";
}

// Thirteen cards of one suit in every seat; ten-card suits holding the ten in every seat; an
// eleven-card suit beside a twelve and two thirteens; seven- and six-card suits headed by the
// ten's neighbours. Every seat is void somewhere.
const std::array<std::array<const char*, 4>, 4> kExtremeHands = {{
    {"AKQJT98765432...", ".AKQJT98765432..", "..AKQJT98765432.", "...AKQJT98765432"},
    {"AKQJT98765..AKQ.", ".AKQJT98765..AKQ", "432..JT98765432.", ".432..JT98765432"},
    {"AKQJT987654.AK..", "32.QJT98765432..", "..AKQJT98765432.", "...AKQJT98765432"},
    {"AKQJT98.AKQJT9..", "..AKQJT98.AKQJT9", "765432.8765432..", "..765432.8765432"},
}};

// The lengths the organisers reported: a site of 115 characters, an event of 97.
const std::string kLongSite = "Velmora and District Contract Bridge Association, Thursday "
                              "Evening Section, held at the Old Corn Exchange Hall, Ely";
const std::string kLongEvent = "Spring Championship Pairs, Second Qualifying Session, Open and "
                               "Intermediate Flights Combined 2026";

// `boards` boards cycling through the extreme hands, with trick tables and a long par line.
struct ExtremeRun : WriterRun {
    explicit ExtremeRun(int boards) {
        std::vector<DealIndex> deals;
        for (int b = 0; b < boards; ++b) {
            const auto& h = kExtremeHands[static_cast<size_t>(b) % kExtremeHands.size()];
            deals.push_back(encodeDeal(holdingsFrom(h[0], h[1], h[2], h[3])));
        }
        setBoards(1, deals);
        // "NS 300, E 5Cx, W 5Dx" under every vulnerability.
        BoardPar longPar;
        longPar.fill(test::knownPar(300, {"E 5Cx", "W 5Dx"}));
        for (int b = 0; b < boards; ++b) {
            DdTable table{};
            for (size_t strain = 0; strain < 5; ++strain)
                table[strain] = {13, 0, 12, 1};
            set.setTrickTable(b, table);
            set.setBoardPar(b, longPar);
        }
        set.markAnalysed();
        context.solveDoubleDummy = true;
        context.site = kLongSite;
        context.event = kLongEvent;
        context.programFolder = KESTROVA_SOURCE_DIR;
        context.wkhtmltoxDLL = KESTROVA_WKHTMLTOX;
    }
};

TEST(HandRecordRender, ExtremeHandsStayInsideTheirBoxesInEveryLayout) {
    std::string script;
    {
        std::ifstream in(KESTROVA_MEASURE_SCRIPT);
        std::ostringstream text;
        text << in.rdbuf();
        script = text.str();
    }
    ASSERT_NE(script.find("LAYOUT CHECK"), std::string::npos);
    struct Case {
        const char* layout;
        const char* paper;
        bool ten;
        const char* language;
        int boards;
        int pageBoxes; // with 24 deals a page asked for
    };
    const Case cases[] = {
        {"6x4", "A4", false, "En", 25, 2},    {"6x4", "A4", true, "En", 25, 2},
        {"3x2", "A4", false, "En", 7, 2},     {"3x2", "A4", true, "De", 7, 2},
        {"1x1", "A4", false, "Es", 4, 4},     {"1x1", "A4", true, "Fr", 4, 4},
        {"6x4", "Letter", true, "Nl", 24, 1},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.layout) + "-" + c.paper + (c.ten ? "-ten" : "");
        SCOPED_TRACE(name);
        ExtremeRun r(c.boards);
        r.context.handRecord.layout = c.layout;
        r.context.handRecord.paper = c.paper;
        r.context.handRecord.tenInDigits = c.ten;
        r.context.handRecord.language = c.language;
        tell(writeHtml(r.context, r.paths, false), r.notifier);
        ASSERT_FALSE(r.paths[OutputFormatId::Html].empty());
        const std::string pdf = r.dir.file("measured.pdf");
        // The options the PDF step gives the program, and the measuring script.
        const Output render =
            run({"/usr/bin/wkhtmltopdf", "--quiet", "--enable-local-file-access", "--page-size",
                 paperSizeFor(r.context.handRecord), "--orientation", "Portrait", "--run-script",
                 script, r.paths[OutputFormatId::Html], pdf});
        ASSERT_EQ(render.status, 0) << render.text;
        // Kept for people to look at only when a folder is named.
        if (const char* folder = std::getenv("KESTROVA_SCREENSHOT_DIR"))
            std::filesystem::copy_file(
                pdf, std::string(folder) + "/hand-records-extreme-" + name + ".pdf",
                std::filesystem::copy_options::overwrite_existing);
        const std::string text = pdfText(pdf);
        EXPECT_NE(text.find("LAYOUT CHECK OK " + std::to_string(c.boards) + " deals"),
                  std::string::npos)
            << text.substr(std::min(text.find("LAYOUT CHECK"), text.size()));
        // One sheet a page box, and the script's report on a sheet of its own: a page box
        // taller than the paper would take two.
        EXPECT_EQ(pdfInfo(pdf, "Pages"), std::to_string(c.pageBoxes + 1));
        for (int page = 1; page <= c.pageBoxes; ++page) {
            SCOPED_TRACE("sheet " + std::to_string(page));
            // The heading whole, wherever its lines wrap.
            std::string sheet = pdfText(pdf, page);
            std::replace(sheet.begin(), sheet.end(), '\n', ' ');
            EXPECT_NE(sheet.find(kLongSite), std::string::npos) << sheet;
            EXPECT_NE(sheet.find(kLongEvent), std::string::npos) << sheet;
        }
    }
}

TEST(HandRecordRender, DayMonthAndSeatNamesOfEveryLanguageReadBack) {
    struct Case {
        const char* language;
        std::vector<std::string> words; // weekdays from Sunday, months, dealers N E S W,
                                        // vulnerabilities none, NS, EW, all
    };
    const Case cases[] = {
        {"En", {"Sunday",  "Monday",    "Tuesday",  "Wednesday", "Thursday", "Friday",  "Saturday",
                "January", "February",  "March",    "April",     "May",      "June",    "July",
                "August",  "September", "October",  "November",  "December", "North",   "East",
                "South",   "West",      "Love all", "N/S",       "E/W",      "Game all"}},
        {"De",
         {"Sonntag",
          "Montag",
          "Dienstag",
          "Mittwoch",
          "Donnerstag",
          "Freitag",
          "Samstag",
          "Januar",
          "Februar",
          "M\xC3\xA4rz",
          "April",
          "Mai",
          "Juni",
          "Juli",
          "August",
          "September",
          "Oktober",
          "November",
          "Dezember",
          "Nord",
          "Ost",
          "S\xC3\xBC"
          "d",
          "West",
          "Keiner",
          "N/S",
          "O/W",
          "Alle"}},
        {"Es",
         {"domingo",
          "lunes",
          "martes",
          "mi\xC3\xA9rcoles",
          "jueves",
          "viernes",
          "s\xC3\xA1"
          "bado",
          "enero",
          "febrero",
          "marzo",
          "abril",
          "mayo",
          "junio",
          "julio",
          "agosto",
          "septiembre",
          "octubre",
          "noviembre",
          "diciembre",
          "Norte",
          "Este",
          "Sur",
          "Oeste",
          "Nadie",
          "N/S",
          "E/O",
          "Todos"}},
        {"Fr",
         {"dimanche",
          "lundi",
          "mardi",
          "mercredi",
          "jeudi",
          "vendredi",
          "samedi",
          "janvier",
          "f\xC3\xA9vrier",
          "mars",
          "avril",
          "mai",
          "juin",
          "juillet",
          "ao\xC3\xBBt",
          "septembre",
          "octobre",
          "novembre",
          "d\xC3\xA9"
          "cembre",
          "Nord",
          "Est",
          "Sud",
          "Ouest",
          "Personne",
          "N/S",
          "E/O",
          "Tous"}},
        {"Nl", {"zondag",   "maandag",   "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag",
                "januari",  "februari",  "maart",   "april",    "mei",       "juni",    "juli",
                "augustus", "september", "oktober", "november", "december",  "Noord",   "Oost",
                "Zuid",     "West",      "Niemand", "N/Z",      "O/W",       "Allen"}},
    };
    static constexpr std::array<const char*, 8> kSeatLabels = {
        "dealern", "dealere", "dealers", "dealerw", "vulnone", "vulns", "vulew", "vulall"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        test::TempDir dir;
        // Every label on a line of its own, styled by the language sheet alone.
        std::ostringstream page;
        page << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset='utf-8'>\n"
             << "<link rel='stylesheet' href='" << KESTROVA_SOURCE_DIR << "css/KestrovaLang"
             << c.language << ".css'>\n</head>\n<body>\n";
        for (int d = 0; d < 7; ++d)
            page << "<p><span class='weekday" << d << "'></span></p>\n";
        for (int m = 1; m <= 12; ++m)
            page << "<p><span class = 'month" << m << "'></span></p>\n";
        for (const char* label : kSeatLabels)
            page << "<p><span class = '" << label << "'></span></p>\n";
        page << "</body>\n</html>\n";
        const std::string html = dir.file("labels.html");
        std::ofstream(html) << page.str();
        const std::string pdf = dir.file("labels.pdf");
        const Output render =
            run({"/usr/bin/wkhtmltopdf", "--quiet", "--enable-local-file-access", html, pdf});
        ASSERT_EQ(render.status, 0) << render.text;
        std::vector<std::string> words;
        std::istringstream lines(pdfText(pdf));
        for (std::string line; std::getline(lines, line);) {
            // The sheets put ", " after a German weekday and spaces around a month.
            const auto first = line.find_first_not_of(" ,\f");
            const auto last = line.find_last_not_of(" ,\f");
            if (first != std::string::npos)
                words.push_back(line.substr(first, last - first + 1));
        }
        EXPECT_EQ(words, c.words);
    }
}

TEST(HandRecordRender, PdfOnLetterPaperWithTheEventAndDateAsItsTitle) {
    struct Case {
        const char* paper;
        const char* pageSize;
        const char* event;
        const char* title;
    };
    const Case cases[] = {
        {"Letter", "612 x 792 pts (letter)", "Spring Pairs", "Spring Pairs 2020-05-17"},
        {"A4", "595 x 842 pts (A4)", "Coupe d'\xC3\x89t\xC3\xA9 (open)",
         "Coupe d'\xC3\x89t\xC3\xA9 (open) 2020-05-17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        ExtremeRun r(24);
        r.context.event = c.event;
        r.context.handRecord.paper = c.paper;
        tell(writeHtml(r.context, r.paths, true), r.notifier);
        EXPECT_TRUE(r.notifier.messages.empty());
        ASSERT_FALSE(r.paths[OutputFormatId::Pdf].empty());
        EXPECT_EQ(pdfInfo(r.paths[OutputFormatId::Pdf], "Page size"), c.pageSize);
        EXPECT_EQ(pdfInfo(r.paths[OutputFormatId::Pdf], "Pages"),
                  "1"); // the 24 boards fit the sheet
        EXPECT_EQ(pdfInfo(r.paths[OutputFormatId::Pdf], "Title"), c.title);
    }
}

TEST(PdfTitle, AnyTextSurvivesAndTheLastTitleSetIsTheOneRead) {
    test::TempDir dir;
    const std::string html = dir.file("page.html");
    std::ofstream(html) << "<!DOCTYPE html>\n<html><body><p>Board 1</p></body></html>\n";
    const std::string pdf = dir.file("page.pdf");
    ASSERT_EQ(run({"/usr/bin/wkhtmltopdf", "--quiet", html, pdf}).status, 0);
    // A character outside the basic plane, and a byte that is not UTF-8.
    ASSERT_TRUE(wk::setPdfTitle(pdf, "Pairs \xF0\x9F\x82\xA1 \xFF"));
    EXPECT_EQ(pdfInfo(pdf, "Title"), "Pairs \xF0\x9F\x82\xA1 \xEF\xBF\xBD");
    ASSERT_TRUE(wk::setPdfTitle(pdf, "Teams (final)"));
    EXPECT_EQ(pdfInfo(pdf, "Title"), "Teams (final)");
    EXPECT_EQ(pdfInfo(pdf, "Pages"), "1");
    EXPECT_NE(pdfText(pdf).find("Board 1"), std::string::npos);

    // A file this cannot follow is left as it was.
    const std::string other = dir.file("other.pdf");
    std::ofstream(other) << "%PDF-1.4\nno trailer here\n";
    EXPECT_FALSE(wk::setPdfTitle(other, "Pairs"));
    EXPECT_EQ(readFile(other), "%PDF-1.4\nno trailer here\n");
    EXPECT_FALSE(wk::setPdfTitle(dir.file("missing.pdf"), "Pairs"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.pdf")));
}

} // namespace
} // namespace kestrova
