#include "writers/write_files.h"

#include "writer_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::Message;
using test::WriterRun;

using enum OutputFormatId;

OutputFormats formatsOf(std::initializer_list<OutputFormatId> ticked) {
    OutputFormats formats;
    for (const OutputFormatId id : ticked)
        formats[id] = true;
    return formats;
}

OutputFormats allFormats() {
    OutputFormats formats;
    for (const OutputFormat& format : outputFormats())
        formats[format.id] = true;
    return formats;
}

// Stands in for the HTML hand records: notes the call, and names files unless told to fail.
struct FakeHtml {
    bool fail = false;
    std::vector<bool> calls; // makePdf of each call

    HtmlWriter writer() {
        return [this](const WriteContext& context, OutputPaths& paths, bool makePdf) {
            calls.push_back(makePdf);
            Outcome outcome;
            outcome.note(makePdf ? "html+pdf" : "html", "fake");
            outcome.failed = fail;
            paths[Html] = fail ? "" : context.outputBase + ".html";
            if (makePdf && !fail)
                paths[Pdf] = context.outputBase + ".pdf";
            return outcome;
        };
    }
};

// Runs the write as the window does: each writer's messages shown as soon as it has run;
// `reported` sees the report at that moment, before the messages.
WriteReport write(WriterRun& run, const OutputFormats& formats, const HtmlWriter& html = {},
                  const std::function<void(const WriteReport&)>& reported = {}) {
    const auto written = [&](const WriteReport& report, const Outcome& outcome) {
        if (reported)
            reported(report);
        tell(outcome, run.notifier);
    };
    return writeFiles(run.context, formats, run.paths, written, html);
}

void expectButtons(const WriteReport& b, WriteOutcome pbn, WriteOutcome dlm, WriteOutcome dup,
                   WriteOutcome html, WriteOutcome pdf, WriteOutcome csv,
                   WriteOutcome lin = WriteOutcome::NotRun) {
    EXPECT_EQ(b[Pbn], pbn);
    EXPECT_EQ(b[Dlm], dlm);
    EXPECT_EQ(b[Dup], dup);
    EXPECT_EQ(b[Html], html);
    EXPECT_EQ(b[Pdf], pdf);
    EXPECT_EQ(b[Csv], csv);
    EXPECT_EQ(b[Lin], lin);
}

constexpr WriteOutcome U = WriteOutcome::NotRun;
constexpr WriteOutcome E = WriteOutcome::Written;
constexpr WriteOutcome D = WriteOutcome::Failed;

TEST(WriteFiles, NothingSelectedDoesNothing) {
    WriterRun run;
    run.setSampleBoards(1, 4);
    run.paths[Pbn] = "earlier.pbn";
    FakeHtml html;
    const OutputFormats none{};
    EXPECT_FALSE(none.any());
    const WriteReport buttons = write(run, none, html.writer());
    expectButtons(buttons, U, U, U, U, U, U);
    EXPECT_TRUE(html.calls.empty());
    EXPECT_TRUE(run.notifier.messages.empty());
    EXPECT_EQ(run.paths[Pbn], "earlier.pbn");
    EXPECT_TRUE(fs::is_empty(run.dir.path()));
}

TEST(WriteFiles, OrderAndFailuresThatDoNotStopTheRest) {
    // Every writer fails to create its file; each still runs, in the fixed order.
    WriterRun run;
    run.setSampleBoards(1, 4);
    run.context.outputBase = run.dir.file("missing/Club");
    run.paths = {"a.pbn", "a.dlm", "a.dup", "a.html", "a.pdf", "a.csv", "a.lin"};
    FakeHtml html;
    html.fail = true;
    const WriteReport buttons = write(run, allFormats(), html.writer());
    const auto createFailed = [&](const std::string& name, const std::string& extension) {
        return Message{"Failed to create " + name + " file\n" + run.context.outputBase + extension +
                           ": No such file or directory",
                       "File error"};
    };
    const std::vector<Message> expected = {createFailed("PBN", ".pbn"), createFailed("CSV", ".csv"),
                                           createFailed("LIN", ".lin"), createFailed("DLM", ".dlm"),
                                           createFailed("DUP", ".dup"), {"html+pdf", "fake"}};
    EXPECT_EQ(run.notifier.messages, expected);
    EXPECT_TRUE(buttons.failed);
    // The PDF path was never reached, so it still opens the earlier file.
    expectButtons(buttons, D, D, D, D, E, D, D);
    EXPECT_EQ(run.paths[Pdf], "a.pdf");
}

TEST(WriteFiles, EachFormatIsReportedBeforeTheNextWriterRuns) {
    // A later writer's message must find the earlier format already reported.
    WriterRun run;
    run.setSampleBoards(1, 4);
    FakeHtml html;
    std::vector<std::string> events;
    const auto reported = [&](const WriteReport& report) {
        std::string line;
        for (const OutputFormat& format : outputFormats()) {
            if (report[format.id] != U)
                line += std::string(format.scriptName) + (report[format.id] == E ? "+ " : "- ");
        }
        events.push_back(line + "after " + std::to_string(run.notifier.messages.size()));
    };
    const OutputFormats formats = formatsOf({Pbn, Html, Pdf, Csv});
    write(run, formats, html.writer(), reported);
    EXPECT_EQ(events, (std::vector<std::string>{"pbn+ after 0", "pbn+ csv+ after 0",
                                                "pbn+ html+ pdf+ csv+ after 0"}));
    EXPECT_EQ(run.notifier.messages, (std::vector<Message>{{"html+pdf", "fake"}}));
}

TEST(WriteFiles, OneFailureLeavesTheOthersWritten) {
    WriterRun run;
    run.setSampleBoards(1, 4);
    for (int n = 0; n <= 99; ++n) {
        char name[40];
        std::snprintf(name, sizeof name, n == 0 ? "2020-05-17 Club.pbn" : "2020-05-17 Club%02d.pbn",
                      n);
        std::ofstream(run.dir.file(name)) << "x";
    }
    const OutputFormats formats = formatsOf({Pbn, Dlm, Dup, Csv});
    const WriteReport buttons = write(run, formats);
    EXPECT_EQ(run.notifier.messages,
              (std::vector<Message>{{"Failed to find free filename for PBN", "File error"}}));
    EXPECT_TRUE(buttons.failed);
    expectButtons(buttons, D, E, E, U, U, E);
    EXPECT_EQ(run.paths[Pbn], "");
    for (const std::string* path : {&run.paths[Csv], &run.paths[Dlm], &run.paths[Dup]}) {
        EXPECT_TRUE(fs::is_regular_file(*path)) << *path;
        EXPECT_GT(fs::file_size(*path), 0u) << *path;
    }
}

TEST(WriteFiles, HtmlStepAndItsButtons) {
    struct Case {
        const char* name;
        bool html, pdf;
        std::vector<bool> calls;
        WriteOutcome htmlButton, pdfButton;
    };
    const Case cases[] = {
        {"pdf alone", false, true, {true}, E, E},
        {"html and pdf", true, true, {true}, E, E},
        {"html alone", true, false, {false}, E, U},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriterRun run;
        run.setSampleBoards(1, 2);
        FakeHtml html;
        OutputFormats formats{};
        formats[Html] = c.html;
        formats[Pdf] = c.pdf;
        const WriteReport buttons = write(run, formats, html.writer());
        EXPECT_EQ(html.calls, c.calls);
        expectButtons(buttons, U, U, U, c.htmlButton, c.pdfButton, U);
    }
}

TEST(WriteFiles, WithoutAnHtmlWriterTheHandRecordsAndTheirPdfAreWritten) {
    struct Case {
        const char* name;
        std::string library;
        std::vector<Message> messages;
        WriteOutcome pdfButton;
    };
    const Case cases[] = {
        {"library found", KESTROVA_WKHTMLTOX, {}, E},
        {"library missing",
         "/nonexistent/libwkhtmltox.so",
         {{"Failed to load wkhtmltox dll", "DLL error"}},
         D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriterRun run;
        run.setSampleBoards(1, 2);
        run.context.wkhtmltoxDLL = c.library;
        OutputFormats formats{};
        formats[Pdf] = true;
        formats[Csv] = true;
        const WriteReport buttons = write(run, formats);
        expectButtons(buttons, U, U, U, E, c.pdfButton, E);
        EXPECT_EQ(buttons.failed, c.pdfButton == D);
        EXPECT_EQ(run.paths[Html], run.dir.file("2020-05-17 Club.html"));
        EXPECT_TRUE(fs::is_regular_file(run.paths[Html]));
        EXPECT_EQ(run.paths[Pdf].empty(), c.pdfButton == D);
        if (!run.paths[Pdf].empty()) {
            EXPECT_EQ(test::readFile(run.paths[Pdf]).substr(0, 5), "%PDF-");
        }
        EXPECT_EQ(run.notifier.messages, c.messages);
    }
}

TEST(WriteFiles, SecondPbnWriteTakesTheNumberedName) {
    WriterRun run;
    run.setSampleBoards(1, 2);
    OutputFormats formats{};
    formats[Pbn] = true;
    expectButtons(write(run, formats), E, U, U, U, U, U);
    EXPECT_EQ(run.paths[Pbn], run.dir.file("2020-05-17 Club.pbn"));
    expectButtons(write(run, formats), E, U, U, U, U, U);
    EXPECT_EQ(run.paths[Pbn], run.dir.file("2020-05-17 Club01.pbn"));
    EXPECT_TRUE(fs::is_regular_file(run.paths[Pbn]));
    EXPECT_TRUE(run.notifier.messages.empty());
}

} // namespace
} // namespace kestrova
