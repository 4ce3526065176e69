// The PDF step against the real wkhtmltopdf program, through our libwkhtmltox.so.
#include "writers/pdf_converter.h"

#include "engine/leftovers.h"
#include "engine/safe_file.h"
#include "writer_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::Message;
using test::readFile;

struct PdfRun {
    PdfRun() {
        context.outputBase = dir.file("Club");
        context.wkhtmltoxDLL = KESTROVA_WKHTMLTOX;
    }
    // A page of its own, optionally linking a stylesheet that is not there.
    std::string page(const std::string& name, bool missingStylesheet = false) {
        const std::string path = dir.file(name);
        std::ofstream(path, std::ios::binary)
            << "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset='utf-8'>\r\n"
            << (missingStylesheet ? "<link rel = 'stylesheet' href = 'css/Missing.css'>\r\n" : "")
            << "</head>\r\n<body><p>Board 1</p></body>\r\n</html>\r\n";
        return path;
    }
    void convert(const std::string& pagePath) {
        paths[OutputFormatId::Html] = pagePath;
        tell(convertToPdf(context, paths, logs), notifier);
    }
    bool isPdf(const std::string& path) const { return readFile(path).rfind("%PDF-", 0) == 0; }

    test::TempDir dir;
    test::RecordingNotifier notifier;
    WriteContext context;
    OutputPaths paths;
    PdfLogs logs;
};

TEST(PdfPath, ReplacesWhatFollowsTheLastDot) {
    EXPECT_EQ(pdfPathFor("/out/Name.html"), "/out/Name.pdf");
    EXPECT_EQ(pdfPathFor("/out/2020-05-17 Club07.html"), "/out/2020-05-17 Club07.pdf");
    EXPECT_EQ(pdfPathFor("/out/v1.2/Club.html"), "/out/v1.2/Club.pdf");
}

// The temporary PDF carries its owner's id like the safe save's files, so the start-up cleanup
// of an ended run's leftovers takes it too.
TEST(PdfTemporary, NamedForItsOwnerAndRemovedAsALeftover) {
    test::TempDir dir;
    const std::string temp = makeTempPdf(dir.file("Club.pdf"));
    ASSERT_FALSE(temp.empty());
    const fs::path path = fs::u8path(temp);
    EXPECT_EQ(path.parent_path(), dir.path());
    const std::string name = path.filename().string();
    const std::string prefix = ownedNamePrefix(kReplacementTempPrefix);
    ASSERT_EQ(name.size(), prefix.size() + 6 + 4) << name;
    EXPECT_EQ(name.substr(0, prefix.size()), prefix);
    EXPECT_EQ(name.substr(name.size() - 4), ".pdf");
    EXPECT_TRUE(fs::is_regular_file(path));
    // Its last change long before this process started: the id counts as given again.
    const timespec longAgo[2] = {{978307200, 0}, {978307200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, temp.c_str(), longAgo, 0), 0);
    std::ofstream(dir.file("Club.pdf")) << "kept";
    EXPECT_EQ(removeLeftovers(dir.path().string(), kReplacementTempPrefix, LeftoverKind::File), 1);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(readFile(dir.file("Club.pdf")), "kept");
}

TEST(PdfConversion, PageGivesThePdfOfItsNameAndQuietRunsKeepOldLogs) {
    PdfRun run;
    std::ofstream(run.dir.file("ClubpdfErrors.txt")) << "old errors";
    std::ofstream(run.dir.file("ClubpdfWarnings.txt")) << "old warnings";
    // An existing PDF of the numbered name is simply replaced.
    std::ofstream(run.dir.file("Name07.pdf")) << "stale";
    for (const char* name : {"Name", "Name07"}) {
        SCOPED_TRACE(name);
        run.convert(run.page(std::string(name) + ".html"));
        EXPECT_EQ(run.paths[OutputFormatId::Pdf], run.dir.file(std::string(name) + ".pdf"));
        EXPECT_TRUE(run.isPdf(run.paths[OutputFormatId::Pdf]));
        EXPECT_EQ(run.logs.errors, "");
        EXPECT_EQ(run.logs.warnings, "");
    }
    EXPECT_TRUE(run.notifier.messages.empty());
    EXPECT_EQ(readFile(run.dir.file("ClubpdfErrors.txt")), "old errors");
    EXPECT_EQ(readFile(run.dir.file("ClubpdfWarnings.txt")), "old warnings");
}

TEST(PdfConversion, WarningsOnlyWriteTheWarningLogAndTheNextRunStartsEmpty) {
    PdfRun run;
    run.convert(run.page("Name.html", true));
    EXPECT_TRUE(run.notifier.messages.empty());
    EXPECT_TRUE(run.isPdf(run.dir.file("Name.pdf")));
    const std::string expected =
        "Failed to load file://" + run.dir.file("css/Missing.css") + " (ignore)\r\n";
    EXPECT_EQ(run.logs.warnings, expected);
    EXPECT_EQ(readFile(run.dir.file("ClubpdfWarnings.txt")), expected);
    EXPECT_FALSE(fs::exists(run.dir.file("ClubpdfErrors.txt")));

    run.convert(run.page("Other.html"));
    EXPECT_EQ(run.logs.warnings, "");
    EXPECT_EQ(run.logs.errors, "");
    EXPECT_EQ(readFile(run.dir.file("ClubpdfWarnings.txt")), expected);
}

// The path is emptied, not kept: its "Open" button must not offer a PDF that was never made.
TEST(PdfConversion, FailedConversionReportsTheCodeEmptiesThePathAndLogsTheErrors) {
    PdfRun run;
    std::ofstream(run.dir.file("Gone.pdf")) << "earlier pdf";
    run.paths[OutputFormatId::Pdf] = run.dir.file("Gone.pdf");
    run.convert(run.dir.file("Gone.html"));
    ASSERT_EQ(run.notifier.messages.size(), 1u);
    EXPECT_EQ(run.notifier.messages[0].caption, "Pdf creation error");
    // The code, then the file and the library's first error.
    const std::string head = "0\n" + run.dir.file("Gone.pdf") + ": ";
    EXPECT_EQ(run.notifier.messages[0].text.substr(0, head.size()), head);
    EXPECT_EQ(run.notifier.messages[0].text.substr(head.size()),
              run.logs.errors.substr(0, run.logs.errors.find("\r\n")));
    EXPECT_EQ(run.paths[OutputFormatId::Pdf], "");
    // An earlier PDF of that name stays whole, and no part of a new one is left anywhere.
    EXPECT_EQ(readFile(run.dir.file("Gone.pdf")), "earlier pdf");
    for (const auto& entry : fs::directory_iterator(run.dir.path()))
        EXPECT_NE(entry.path().filename().string().rfind(".kestrova-", 0), 0u) << entry.path();
    const std::string errors = readFile(run.dir.file("ClubpdfErrors.txt"));
    EXPECT_NE(errors.find("Failed loading page"), std::string::npos) << errors;
    EXPECT_EQ(errors, run.logs.errors);
    EXPECT_EQ(errors.substr(errors.size() - 2), "\r\n");
    EXPECT_EQ(errors.find('\n'), errors.find("\r\n") + 1);
}

TEST(PdfConversion, LogThatCannotBeCreatedIsReported) {
    PdfRun run;
    run.context.outputBase = run.dir.file("missing/Club");
    run.convert(run.page("Name.html", true));
    EXPECT_EQ(
        run.notifier.messages,
        (std::vector<Message>{{"Failed to create pdf error log file\n" + run.context.outputBase +
                                   "pdfWarnings.txt: No such file or directory",
                               "File error"}}));
    EXPECT_TRUE(run.isPdf(run.dir.file("Name.pdf")));
}

TEST(PdfConversion, LibraryProblemsLeaveThePdfPathAsItWas) {
    struct Case {
        const char* name;
        std::string library;
        std::string message;
    };
    const Case cases[] = {
        {"missing library", "/nonexistent/libwkhtmltox.so", "Failed to load wkhtmltox dll"},
        {"empty path", "", "Failed to load wkhtmltox dll"},
        {"not a library", KESTROVA_TEST_DATA "/pbn_tricks/case.txt",
         "Failed to load wkhtmltox dll"},
        {"function missing", KESTROVA_WKHTMLTOX_INCOMPLETE,
         "Failed to find a required function in wkhtmltox dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfRun run;
        run.context.wkhtmltoxDLL = c.library;
        run.paths[OutputFormatId::Pdf] = "earlier.pdf";
        run.logs.warnings = "from the last run\r\n";
        run.convert(run.page("Name.html", true));
        EXPECT_EQ(run.notifier.messages, (std::vector<Message>{{c.message, "DLL error"}}));
        EXPECT_EQ(run.paths[OutputFormatId::Pdf], "earlier.pdf");
        EXPECT_FALSE(fs::exists(run.dir.file("Name.pdf")));
        EXPECT_FALSE(fs::exists(run.dir.file("ClubpdfWarnings.txt")));
    }
}

} // namespace
} // namespace kestrova
