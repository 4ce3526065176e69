// Write files against a file-size limit, the small form of a full disk: each format either leaves
// its whole file or nothing new, says which file failed and why, and the others still run.
#include "writers/write_files.h"

#include "testsupport/file_size_limit.h"
#include "writer_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::Message;
using test::readFile;
using test::WriterRun;

constexpr int kBoards = 8;
const std::string kSheets[] = {"css/KestrovaLayout6x4.css", "css/KestrovaLangEn.css"};

struct LimitRun : WriterRun {
    LimitRun() {
        setSampleBoards(1, kBoards);
        context.programFolder = dir.file("program") + "/";
        context.wkhtmltoxDLL = KESTROVA_WKHTMLTOX;
        fs::create_directories(dir.path() / "program/css");
        for (const std::string& sheet : kSheets)
            test::writeFile(context.programFolder + sheet, ".sheet { color: black; }\n");
    }
    WriteReport writeAll() {
        OutputFormats formats;
        for (const OutputFormat& format : outputFormats())
            formats[format.id] = true;
        return writeFiles(context, formats, paths,
                          [this](const WriteReport&, const Outcome& o) { tell(o, notifier); });
    }
};

bool isWholePdf(const std::string& content) {
    const auto end = content.rfind("%%EOF");
    return content.rfind("%PDF-", 0) == 0 && end != std::string::npos &&
           content.find_first_not_of("\r\n", end + 5) == std::string::npos;
}

TEST(WriteFilesUnderASizeLimit, EachFileIsWholeOrAbsentAndEveryFailureIsTold) {
    // What each format writes with room enough, by its name in the script's spelling.
    std::map<std::string, std::string> reference;
    {
        LimitRun run;
        const WriteReport report = run.writeAll();
        ASSERT_FALSE(report.failed);
        ASSERT_TRUE(run.notifier.messages.empty());
        for (const OutputFormat& format : outputFormats())
            reference[std::string(format.scriptName)] = readFile(run.paths[format.id]);
    }
    ASSERT_TRUE(isWholePdf(reference["pdf"]));
    // The limits: nothing at all, then exactly each text file's size, then room for all.
    std::set<size_t> limits = {0};
    for (const auto& [name, content] : reference)
        if (name != "pdf")
            limits.insert(content.size());
    // The converter's output may differ by a few bytes between runs: no row may sit near it.
    for (const size_t limit : limits)
        ASSERT_GT(std::max(limit, reference["pdf"].size()) -
                      std::min(limit, reference["pdf"].size()),
                  1024u);
    limits.insert(std::max(reference["pdf"].size(), reference["html"].size()) + 65536);

    for (const size_t limit : limits) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        LimitRun run;
        // Earlier files of the same names, and a stylesheet copy an earlier full disk left empty.
        std::map<std::string, std::string> earlier;
        for (const OutputFormat& format : outputFormats()) {
            const std::string path = run.context.outputBase + std::string(format.extension);
            earlier[path] = "earlier " + std::string(format.name) + "\r\n";
        }
        fs::create_directories(run.dir.path() / "css");
        earlier[run.dir.file(kSheets[1])] = "";
        for (const auto& [path, content] : earlier)
            test::writeFile(path, content);

        WriteReport report;
        {
            test::FileSizeLimit sizeLimit(limit);
            report = run.writeAll();
        }

        for (const auto& [path, content] : earlier) {
            if (path != run.dir.file(kSheets[1])) {
                EXPECT_EQ(readFile(path), content) << path;
            }
        }
        bool anyFailed = false;
        for (const OutputFormat& format : outputFormats()) {
            const std::string name(format.scriptName);
            const std::string path = run.context.outputBase + "01" + std::string(format.extension);
            const std::string& whole = reference[name];
            // The PDF is made from the page: it needs room for both.
            const bool fits =
                whole.size() <= limit && (name != "pdf" || reference["html"].size() <= limit);
            SCOPED_TRACE(name);
            anyFailed = anyFailed || !fits;
            if (fits) {
                EXPECT_EQ(report[format.id], WriteOutcome::Written);
                EXPECT_EQ(run.paths[format.id], path);
                if (name == "pdf") {
                    EXPECT_TRUE(isWholePdf(readFile(path)));
                } else {
                    EXPECT_EQ(readFile(path), whole);
                }
            } else {
                EXPECT_EQ(report[format.id], WriteOutcome::Failed);
                EXPECT_EQ(run.paths[format.id], "");
                EXPECT_FALSE(fs::exists(path));
            }
        }
        EXPECT_EQ(report.failed, anyFailed);
        // The board files' messages in the order of the write; each names its file and why.
        std::vector<Message> expected;
        for (OutputFormatId id : {OutputFormatId::Pbn, OutputFormatId::Csv, OutputFormatId::Lin,
                                  OutputFormatId::Dlm, OutputFormatId::Dup}) {
            const OutputFormat& format = outputFormat(id);
            if (reference[std::string(format.scriptName)].size() > limit)
                expected.push_back({"Failed to write " + std::string(format.name) + " file\n" +
                                        run.context.outputBase + "01" +
                                        std::string(format.extension) + ": File too large",
                                    "File error"});
        }
        const auto messages = run.notifier.messages;
        const auto pageMessages =
            std::find_if(messages.begin(), messages.end(), [](const Message& m) {
                return m.text.find(".html") != std::string::npos ||
                       m.text.find(".pdf") != std::string::npos;
            });
        EXPECT_EQ(std::vector<Message>(messages.begin(), pageMessages), expected);
        const std::string page = run.context.outputBase + "01.html";
        if (reference["html"].size() > limit) {
            EXPECT_NE(std::find(run.notifier.messages.begin(), run.notifier.messages.end(),
                                Message{"Failed to write HTML file\n" + page + ": File too large",
                                        "File error"}),
                      run.notifier.messages.end());
        } else if (reference["pdf"].size() > limit) {
            // Converted, then refused by the limit: the message names the PDF.
            const std::string pdf = run.context.outputBase + "01.pdf";
            EXPECT_TRUE(std::any_of(
                run.notifier.messages.begin(), run.notifier.messages.end(),
                [&](const Message& m) { return m.text.find(pdf) != std::string::npos; }));
        }
        if (reference["html"].size() <= limit) {
            for (const std::string& sheet : kSheets) {
                EXPECT_EQ(readFile(run.dir.file(sheet)), ".sheet { color: black; }\n") << sheet;
            }
        }
        // Nothing left empty or half-written, no temporary file left over.
        for (const auto& entry : fs::recursive_directory_iterator(run.dir.path())) {
            const std::string path = entry.path().string();
            if (!entry.is_regular_file() || earlier.count(path) != 0)
                continue;
            EXPECT_GT(entry.file_size(), 0u) << path;
            EXPECT_NE(entry.path().filename().string().rfind(".kestrova-", 0), 0u) << path;
        }
    }
}

} // namespace
} // namespace kestrova
