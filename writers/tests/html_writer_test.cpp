#include "writers/html_writer.h"
#include "writers/par_contract.h"

#include "writer_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::Message;
using test::readFile;
using test::WriterRun;

std::vector<std::string> matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
        found.push_back((*it)[1].str());
    return found;
}

struct HtmlRun : WriterRun {
    HtmlRun() {
        context.programFolder = dir.file("program") + "/";
        context.wkhtmltoxDLL = dir.file("no-such-library.so");
    }
    std::string write() {
        tell(writeHtml(context, paths, false), notifier);
        return paths[OutputFormatId::Html].empty() ? std::string()
                                                   : readFile(paths[OutputFormatId::Html]);
    }
};

TEST(HtmlStylesheets, LinksFollowTheOptions) {
    struct Case {
        const char* printMedia;
        bool ten;
        std::vector<std::string> links;
        const char* paper = "A4";
    };
    const Case cases[] = {
        {"none", false, {"css/KestrovaLayout3x2.css", "css/KestrovaLangNl.css"}},
        {"Mono",
         false,
         {"css/KestrovaLayout3x2.css", "css/KestrovaLangNl.css", "css/KestrovaMonoLayout3x2.css"}},
        // Only the exact text "none" means no print-media sheet.
        {"None",
         true,
         {"css/KestrovaLayout3x2.css", "css/KestrovaLangNl.css", "css/KestrovaNoneLayout3x2.css",
          "css/Kestrova10.css"}},
        {"none",
         true,
         {"css/KestrovaLayout3x2.css", "css/KestrovaLangNl.css", "css/Kestrova10.css"}},
        // Letter paper adds its sheet after the print sheet; the ten sheet stays last.
        {"Mono",
         true,
         {"css/KestrovaLayout3x2.css", "css/KestrovaLangNl.css", "css/KestrovaMonoLayout3x2.css",
          "css/KestrovaPaperLetter.css", "css/Kestrova10.css"},
         "Letter"},
        {"none",
         false,
         {"css/KestrovaLayout3x2.css", "css/KestrovaLangNl.css", "css/KestrovaPaperLetter.css"},
         "Letter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.printMedia) + (c.ten ? " ten " : " ") + c.paper);
        HtmlRun run;
        run.setSampleBoards(1, 1);
        run.context.handRecord.layout = "3x2";
        run.context.handRecord.language = "Nl";
        run.context.handRecord.printMedia = c.printMedia;
        run.context.handRecord.tenInDigits = c.ten;
        run.context.handRecord.paper = c.paper;
        EXPECT_EQ(stylesheetList(run.context.handRecord), c.links);
        EXPECT_EQ(matches(run.write(),
                          "<link rel = 'stylesheet' type = 'text/css' href = '([^']*)'>\r\n"),
                  c.links);
    }
}

// A copy beside the page is the program's own whatever was there before: a copy cut short by a
// full disk (empty) or an old one must not leave the page unstyled or styled wrongly. (An
// organiser's edited copy is replaced too, which the earlier rule of never overwriting kept.)
TEST(HtmlStylesheets, CopyIsThePrograms) {
    const struct {
        const char* name;
        std::optional<std::string> before; // the copy beside the page before the write
    } cases[] = {{"missing", std::nullopt},
                 {"empty", ""},
                 {"different", "edited by the organiser"},
                 {"the same", "new KestrovaLangEn.css"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HtmlRun run;
        run.setSampleBoards(1, 2);
        run.context.handRecord.printMedia = "Mono";
        fs::create_directories(run.dir.path() / "program/css");
        for (const char* name : {"KestrovaLayout6x4.css", "KestrovaLangEn.css"})
            std::ofstream(run.dir.path() / "program/css" / name) << "new " << name;
        fs::create_directories(run.dir.path() / "css");
        if (c.before)
            std::ofstream(run.dir.path() / "css/KestrovaLangEn.css") << *c.before;

        const std::string page = run.write();
        EXPECT_NE(page.find("href = 'css/KestrovaMonoLayout6x4.css'"), std::string::npos);
        EXPECT_EQ(readFile(run.dir.file("css/KestrovaLayout6x4.css")), "new KestrovaLayout6x4.css");
        EXPECT_EQ(readFile(run.dir.file("css/KestrovaLangEn.css")), "new KestrovaLangEn.css");
        // A sheet missing from the program folder is linked all the same, and nothing is said.
        EXPECT_FALSE(fs::exists(run.dir.file("css/KestrovaMonoLayout6x4.css")));
        EXPECT_TRUE(run.notifier.messages.empty());
    }
}

TEST(HtmlStylesheets, CopyThatCannotBeWrittenFailsTheWriteAndNamesTheFile) {
    HtmlRun run;
    run.setSampleBoards(1, 1);
    fs::create_directories(run.dir.path() / "program/css");
    std::ofstream(run.dir.path() / "program/css/KestrovaLayout6x4.css") << "layout";
    std::ofstream(run.dir.path() / "css") << "a file where the folder belongs";
    const Outcome outcome = writeHtml(run.context, run.paths, false);
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.file, run.paths[OutputFormatId::Html]);
    EXPECT_EQ(outcome.notices, (std::vector<Notice>{{"Failed to copy stylesheet\n" +
                                                         run.dir.file("css/KestrovaLayout6x4.css") +
                                                         ": Not a directory",
                                                     "File error"}}));
    // The page itself is whole and can be opened.
    EXPECT_TRUE(fs::is_regular_file(run.paths[OutputFormatId::Html]));
}

TEST(HtmlPages, PageAndDealBoxesCountFromTheFirstWrittenBoard) {
    struct Case {
        const char* name;
        int first, from, to, perPage;
        int pages;
        std::vector<std::string> dealBoxes;
        const char* layout = "6x4";
    };
    const Case cases[] = {
        {"exact pages", 1, 1, 4, 2, 2, {"1", "2", "1", "2"}},
        {"partial last page", 1, 1, 5, 2, 3, {"1", "2", "1", "2", "1"}},
        {"one a page", 1, 1, 3, 1, 3, {"1", "1", "1"}},
        {"from above first", 10, 12, 14, 24, 1, {"1", "2", "3"}},
        // A page box never holds more boards than the layout prints on one sheet, so that
        // every sheet has its heading.
        {"3x2 at 24 a page", 1, 1, 8, 24, 2, {"1", "2", "3", "4", "5", "6", "1", "2"}, "3x2"},
        {"3x2 at 4 a page", 1, 1, 5, 4, 2, {"1", "2", "3", "4", "1"}, "3x2"},
        {"1x1 at 24 a page", 1, 1, 3, 24, 3, {"1", "1", "1"}, "1x1"},
        {"a layout not named rows x columns", 1, 1, 5, 24, 1, {"1", "2", "3", "4", "5"}, "Wide"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HtmlRun run;
        run.setSampleBoards(c.first, c.to - c.first + 1); // a board for every one written
        run.context.fromBoard = c.from;
        run.context.toBoard = c.to;
        run.context.handRecord.dealsPerPage = c.perPage;
        run.context.handRecord.layout = c.layout;
        const std::string page = run.write();
        EXPECT_EQ(matches(page, "<div class = 'dealbox(\\d+)'>").size(), c.dealBoxes.size());
        EXPECT_EQ(matches(page, "<div class = 'dealbox(\\d+)'>"), c.dealBoxes);
        EXPECT_EQ(matches(page, "(<div class = 'pagebox'>)").size(), static_cast<size_t>(c.pages));
        EXPECT_EQ(matches(page, "(<div class='mymark'>)").size(), static_cast<size_t>(c.pages));
        std::vector<std::string> boards;
        for (int b = c.from; b <= c.to; ++b)
            boards.push_back(std::to_string(b));
        EXPECT_EQ(matches(page, "<div class='boardno'>(\\d+)</div>"), boards);
        // Every box is closed before the body ends.
        EXPECT_EQ(matches(page, "(<div)").size(), matches(page, "(</div>)").size());
        EXPECT_NE(page.find("</div>\r\n</body>\r\n</html>\r\n"), std::string::npos);
    }
}

TEST(HtmlResults, CellsShowLevelsFromSevenTricksAndTricksBelow) {
    HtmlRun run;
    run.setBoards(1, {encodeDeal(test::exampleHoldings())});
    DdTable table{};
    table[3] = {7, 6, 13, 0}; // clubs: north 7, east 6, south 13, west 0
    table[4] = {12, 1, 12, 1};
    run.set.setTrickTable(0, table);
    run.set.markAnalysed();
    run.context.solveDoubleDummy = true;
    const std::string page = run.write();
    const std::vector<std::string> clubs = {"ddnclevel'>1", "ddsclevel'>7", "ddectricks'>6",
                                            "ddwctricks'>0"};
    EXPECT_EQ(matches(page, "<div class = '(dd[nsew]c[a-z]+'>\\d+)</div>"), clubs);
    EXPECT_NE(page.find("<div class = 'ddnorth'></div><div class = 'ddnclevel'>1</div>\r\n"
                        "<div class = 'ddndtricks'>0</div>\r\n"),
              std::string::npos);
    EXPECT_NE(page.find("<div class = 'ddwest'></div><div class = 'ddwctricks'>0</div>\r\n"),
              std::string::npos);
    EXPECT_NE(page.find("<div class = 'ddwntricks'>1</div>\r\n</div>\r\n\r\n</div>\r\n"),
              std::string::npos);
    // No par known, no par line.
    EXPECT_EQ(page.find("ddpar"), std::string::npos);
}

TEST(HtmlResults, BoxOnlyWhenTickedAndAnalysed) {
    struct Case {
        bool solve, valid;
        bool box;
    };
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false},
                         Case{false, false, false}}) {
        SCOPED_TRACE(std::to_string(c.solve) + std::to_string(c.valid));
        HtmlRun run;
        run.setSampleBoards(1, 2);
        for (int k = 0; k < 2; ++k)
            run.set.setTrickTable(k, DdTable{});
        if (c.valid)
            run.set.markAnalysed();
        run.context.solveDoubleDummy = c.solve;
        // The first board's par under its vulnerability (none); the second has none known.
        BoardPar first;
        first[0] = test::knownPar(620, {"4S="});
        run.set.setBoardPar(0, first);
        const std::string page = run.write();
        EXPECT_EQ(matches(page, "(<div class = 'ddbox'>)").size(), c.box ? 2u : 0u);
        // The par line belongs to the results box, and only where a par is known.
        EXPECT_EQ(matches(page, "<div class = 'ddpar'><span class = 'parword'></span>(.*?)</div>"),
                  c.box ? std::vector<std::string>{parLineHtml("NS 620, 4S=")}
                        : std::vector<std::string>{});
    }
}

TEST(HtmlResults, ParLineIsTheBoardsParUnderItsOwnVulnerability) {
    using test::knownPar;
    // Each board's par by vulnerability (none, NS, EW, all) differs, so that the wrong index or
    // the wrong board shows.
    const BoardPar pars[] = {
        {knownPar(420, {"NS 4S"}), knownPar(620, {"NS 45S"}), knownPar(1, {}), knownPar(2, {})},
        {knownPar(3, {}), knownPar(4, {}), knownPar(300, {"E 5Cx", "W 5Dx"}), knownPar(5, {})},
        {knownPar(6, {}), knownPar(7, {}), knownPar(8, {}), knownPar(-600, {"EW 3N"})},
    };
    struct Case {
        int firstBoard;
        bool known;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // Boards 2, 3, 4: North-South, East-West, all vulnerable.
        {2, true, {"NS 620, NS 4S", "NS 300, E 5Cx, W 5Dx", "EW 600, EW 3NT"}},
        // The same deals as boards 6, 7, 8: East-West, all, none.
        {6, true, {"NS 1", "NS 5", "NS 6"}},
        // Tables without a known par: the box, no par line.
        {2, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstBoard);
        HtmlRun run;
        run.setSampleBoards(c.firstBoard, 3);
        for (int k = 0; k < 3; ++k) {
            run.set.setTrickTable(k, DdTable{});
            if (c.known)
                run.set.setBoardPar(k, pars[k]);
        }
        run.set.markAnalysed();
        run.context.solveDoubleDummy = true;
        const std::string page = run.write();
        EXPECT_EQ(matches(page, "(<div class = 'ddbox'>)").size(), 3u);
        std::vector<std::string> expected;
        for (const std::string& line : c.lines)
            expected.push_back(parLineHtml(line));
        EXPECT_EQ(matches(page, "<div class = 'ddpar'><span class = 'parword'></span>(.*?)</div>"),
                  expected);
    }
}

TEST(HtmlResults, ParLineTakesItsSeatsAndStrainsFromTheLanguageSheet) {
    const std::string ns = "<span class = 'ddnorth'></span><span class = 'ddsouth'></span>";
    const std::string ew = "<span class = 'ddeast'></span><span class = 'ddwest'></span>";
    struct Case {
        std::string line, html;
    } cases[] = {
        {"NS 620, NS 4S", ns + " 620, " + ns + " 4<span class = 'ddspades'></span>"},
        {"EW 400, EW 3NT", ew + " 400, " + ew + " 3<span class = 'ddnt'></span>"},
        {"NS 300, E 5Cx, W 5Dx",
         ns + " 300, <span class = 'ddeast'></span> 5<span class = 'ddclubs'></span>x, "
              "<span class = 'ddwest'></span> 5<span class = 'dddiamonds'></span>x"},
        {"EW -1100, 6NTx-3", ew + " -1100, 6<span class = 'ddnt'></span>x-3"},
        {"NS 0", ns + " 0"},
        {"4H+1", "4<span class = 'ddhearts'></span>+1"},
        // Words that are neither seats nor contracts stay text, escaped.
        {"8S 4Z NSEW", "8S 4Z NSEW"},
        {"<b>&", "&lt;b&gt;&amp;"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parLineHtml(c.line), c.html) << c.line;
}

TEST(HtmlHands, VoidGivesAnEmptySuitAndPointsAreSummed) {
    HtmlRun run;
    run.setBoards(1, {encodeDeal(test::holdingsFrom(".AKQJT98.AKQJT9.", "AKQJT98..8765.AK",
                                                    "765432.765.432.Q", ".432..JT98765432"))});
    const std::string page = run.write();
    EXPECT_NE(page.find("<div class='northbox'>\r\n<div class='spadebox'></div><div "
                        "class='spadesuit'></div>\r\n<div class='heartbox'>"),
              std::string::npos);
    EXPECT_NE(page.find("<div class = 'pointsbox'>20<div class = 'ewpoints'><span class = "
                        "'westpoints'>1</span>17</div>2</div>\r\n\r\n"),
              std::string::npos);
    EXPECT_TRUE(run.notifier.messages.empty());
}

TEST(HtmlText, DeclaresUtf8AndEscapesMarkupInNames) {
    HtmlRun run;
    run.setSampleBoards(1, 1);
    run.context.site = "Caf\xC3\xA9 <b>";
    run.context.event = "Juniors <U25> & Seniors";
    run.context.title = "K&R";
    const std::string page = run.write();
    // The lang attribute is this issue's change of bytes: the language sheet's language.
    EXPECT_EQ(page.find("<html lang='en'>\r\n<head>\r\n<meta charset='utf-8'>\r\n<title>"),
              sizeof("<!DOCTYPE html>\r\n") - 1);
    EXPECT_NE(page.find("<title>Juniors &lt;U25&gt; &amp; Seniors</title>"), std::string::npos);
    EXPECT_NE(page.find("<p>Juniors &lt;U25&gt; &amp; Seniors</p>"), std::string::npos);
    EXPECT_NE(page.find("<p>Caf\xC3\xA9 &lt;b&gt;</p>"), std::string::npos);
    EXPECT_NE(page.find("</i> printed by K&amp;R</div>"), std::string::npos);
    EXPECT_EQ(page.find("<U25>"), std::string::npos);
}

TEST(HtmlText, LangAttributeComesFromTheLanguageSheetsName) {
    struct Case {
        const char* language;
        const char* html;
    };
    const Case cases[] = {
        {"Fr", "<html lang='fr'>"},
        {"pt-BR", "<html lang='pt-br'>"},
        // Anything but letters and hyphens gives no attribute rather than markup.
        {"Fr' onload='x", "<html>"},
        {"-De", "<html>"},
        {"", "<html>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        HtmlRun run;
        run.setSampleBoards(1, 1);
        run.context.handRecord.language = c.language;
        const std::string page = run.write();
        EXPECT_EQ(page.find(std::string(c.html) + "\r\n<head>"),
                  sizeof("<!DOCTYPE html>\r\n") - 1);
    }
}

TEST(HtmlText, DealerAndVulnerabilityAreLabelSpansForTheLanguageSheet) {
    HtmlRun run;
    run.setSampleBoards(1, 6);
    run.context.toBoard = 6;
    const std::string page = run.write();
    const std::vector<std::string> labels = {
        "dealern'></span><br><span class = 'vulnone", "dealere'></span><br><span class = 'vulns",
        "dealers'></span><br><span class = 'vulew",   "dealerw'></span><br><span class = 'vulall",
        "dealern'></span><br><span class = 'vulns",   "dealere'></span><br><span class = 'vulew"};
    EXPECT_EQ(matches(page, "<div class = 'dealvultext'><span class = '([a-z]+'></span><br><span "
                            "class = '[a-z]+)'></span></div></div>"),
              labels);
    EXPECT_EQ(page.find("North"), std::string::npos);
    EXPECT_EQ(page.find("Love all"), std::string::npos);
}

TEST(HtmlFailures, NoPageMeansNoStylesheetsAndNoPdf) {
    HtmlRun run;
    run.setSampleBoards(1, 1);
    run.context.outputBase = run.dir.file("missing/Club");
    run.paths[OutputFormatId::Pdf] = "earlier.pdf";
    tell(writeHtml(run.context, run.paths, true), run.notifier);
    EXPECT_EQ(run.notifier.messages, (std::vector<Message>{{"Failed to create HTML file\n" +
                                                                run.dir.file("missing/Club.html") +
                                                                ": No such file or directory",
                                                            "File error"}}));
    EXPECT_EQ(run.paths[OutputFormatId::Html], "");
    EXPECT_EQ(run.paths[OutputFormatId::Pdf], "earlier.pdf");
    EXPECT_FALSE(fs::exists(run.dir.file("missing")));
}

} // namespace
} // namespace kestrova
