#include "writers/set_fingerprints.h"

#include "engine/sha256.h"
#include "writer_fixture.h"
#include "writers/write_files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::WriterRun;

const std::string kAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// The lines sha256sum 9.1 writes for these names (checked against it by hand): names with a
// backslash, a line feed or a carriage return are escaped and the line starts with a backslash.
TEST(SetFingerprints, LinesAreThoseOfSha256sum) {
    struct Case {
        std::string name;
        std::string line;
    } cases[] = {
        {"Club.pbn", kAbc + "  Club.pbn\n"},
        {"2020-05-17 Club night.pbn", kAbc + "  2020-05-17 Club night.pbn\n"},
        {"a\\b.pbn", "\\" + kAbc + "  a\\\\b.pbn\n"},
        {"a\nb.pbn", "\\" + kAbc + "  a\\nb.pbn\n"},
        {"a\rb.pbn", "\\" + kAbc + "  a\\rb.pbn\n"},
        {"*star.pbn", kAbc + "  *star.pbn\n"},
        {"caf\xc3\xa9.pbn", kAbc + "  caf\xc3\xa9.pbn\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fingerprintLine(kAbc, c.name), c.line) << c.name;
}

// The files of one write are taken in the order the writers finish, each once; a format that
// failed makes the set not whole.
TEST(SetFingerprints, SetFilesFollowTheWritersInTheirOrder) {
    constexpr WriteOutcome U = WriteOutcome::NotRun;
    constexpr WriteOutcome E = WriteOutcome::Written;
    constexpr WriteOutcome D = WriteOutcome::Failed;
    OutputPaths paths;
    for (const OutputFormat& format : outputFormats())
        paths[format.id] = std::string("s").append(format.extension);
    // pbn, dlm, dup, html, pdf, csv, lin after each writer in turn.
    using Step = std::array<WriteOutcome, kOutputFormatCount>;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> files;
        bool whole;
    } cases[] = {
        {"all seven",
         {{E, U, U, U, U, U, U},
          {E, U, U, U, U, E, U},
          {E, U, U, U, U, E, E},
          {E, E, U, U, U, E, E},
          {E, E, E, U, U, E, E},
          {E, E, E, E, E, E, E}},
         {"s.ksv", "s.pbn", "s.csv", "s.lin", "s.dlm", "s.dup", "s.html", "s.pdf"},
         true},
        {"page alone", {{U, U, U, E, U, U, U}}, {"s.ksv", "s.html"}, true},
        {"CSV failed", {{E, U, U, U, U, U, U}, {E, U, U, U, U, D, U}}, {"s.ksv", "s.pbn"}, false},
        {"PDF failed", {{U, U, U, E, D, U, U}}, {"s.ksv", "s.html"}, false},
    };
    for (const Case& c : cases) {
        SetFiles files("s.ksv");
        for (const Step& s : c.steps) {
            WriteReport report;
            report.values = s;
            files.follow(report, paths);
        }
        EXPECT_EQ(files.files(), c.files) << c.what;
        EXPECT_EQ(files.whole(), c.whole) << c.what;
    }
}

// The real writers write a set; its fingerprint file is written; sha256sum is run on it.
struct WrittenSet {
    explicit WrittenSet(const std::string& stem) {
        run.setSampleBoards(1, 8);
        run.context.outputBase = run.dir.file(stem);
        store = run.context.outputBase + ".ksv";
        test::writeFile(store, "the deal store file\n");
        SetFiles setFiles(store);
        const auto written = [&](const WriteReport& sofar, const Outcome& told) {
            setFiles.follow(sofar, run.paths);
            tell(told, run.notifier);
        };
        // A page and its PDF of fixed bytes: the real ones need the stylesheets and wkhtmltopdf.
        const HtmlWriter html = [](const WriteContext& context, OutputPaths& paths, bool makePdf) {
            paths[OutputFormatId::Html] = context.outputBase + ".html";
            test::writeFile(paths[OutputFormatId::Html], "<html></html>\r\n");
            if (makePdf) {
                paths[OutputFormatId::Pdf] = context.outputBase + ".pdf";
                test::writeFile(paths[OutputFormatId::Pdf], "%PDF-1.4\n");
            }
            return Outcome{};
        };
        OutputFormats every;
        every.values.fill(true);
        report = writeFiles(run.context, every, run.paths, written, html);
        files = setFiles.files();
        outcome = fingerprintSet(run.context.outputBase, setFiles, report);
        fingerprints = fingerprintFilePath(run.context.outputBase);
    }

    // sha256sum -c in the set's folder, as whoever checks a published set runs it.
    int check() const {
        const std::string command = "cd '" + run.dir.path().string() + "' && sha256sum -c '" +
                                    fs::path(fingerprints).filename().string() +
                                    "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status));
        return WEXITSTATUS(status);
    }

    WriterRun run;
    std::string store;
    WriteReport report;
    std::vector<std::string> files;
    Outcome outcome;
    std::string fingerprints;
};

TEST(SetFingerprints, Sha256sumPassesOnTheSetAndFailsAfterOneByteChanges) {
    for (const std::string stem : {"2020-05-17 Club", "Club\\night", "Club\nnight"}) {
        SCOPED_TRACE(stem);
        WrittenSet set(stem);
        ASSERT_FALSE(set.report.failed) << set.run.notifier.messages.size() << " messages";
        ASSERT_TRUE(set.outcome.ok()) << set.outcome.notices.front().text;
        const auto name = [&](const char* extension) {
            return fingerprintLine(
                sha256Hex(test::readFile(set.run.context.outputBase + extension)),
                stem + extension);
        };
        // The deal store file first, then the writers' order: PBN, CSV, LIN, DLM, DUP, page, PDF.
        EXPECT_EQ(test::readFile(set.fingerprints), name(".ksv") + name(".pbn") + name(".csv") +
                                                        name(".lin") + name(".dlm") + name(".dup") +
                                                        name(".html") + name(".pdf"));
        EXPECT_EQ(set.check(), 0);

        std::string dlm = test::readFile(set.run.paths[OutputFormatId::Dlm]);
        dlm[dlm.size() / 2] = static_cast<char>(dlm[dlm.size() / 2] ^ 0x01);
        test::writeFile(set.run.paths[OutputFormatId::Dlm], dlm);
        EXPECT_NE(set.check(), 0);
    }
}

TEST(SetFingerprints, AFailedWriteGetsNoFingerprintFile) {
    WriterRun run;
    run.setSampleBoards(1, 4);
    const std::string store = run.context.outputBase + ".ksv";
    test::writeFile(store, "set\n");
    // PBN written, CSV failed: the fingerprints would vouch for a set without its CSV file.
    SetFiles files(store);
    WriteReport report;
    report[OutputFormatId::Pbn] = WriteOutcome::Written;
    report[OutputFormatId::Csv] = WriteOutcome::Failed;
    report.failed = true;
    run.paths[OutputFormatId::Pbn] = run.context.outputBase + ".pbn";
    test::writeFile(run.paths[OutputFormatId::Pbn], "pbn\n");
    files.follow(report, run.paths);
    const Outcome outcome = fingerprintSet(run.context.outputBase, files, report);
    EXPECT_TRUE(outcome.failed);
    const std::string path = run.context.outputBase + ".sha256";
    ASSERT_EQ(outcome.notices.size(), 1u);
    EXPECT_EQ(
        outcome.notices[0],
        (Notice{"Fingerprint file not written: not every file of the set was written\n" + path,
                "File error"}));
    EXPECT_FALSE(fs::exists(path));
}

// A fingerprint file that can't be saved, or a listed file that can't be read, fails naming the
// file and the reason, and leaves no fingerprint file behind.
TEST(SetFingerprints, FailuresNameTheFileAndTheReason) {
    test::TempDir dir;
    const std::string store = dir.file("Club.ksv");
    test::writeFile(store, "set\n");
    const std::string blocked = dir.file("Blocked.sha256");
    fs::create_directory(blocked); // a folder where the file should go
    struct Case {
        std::string fingerprints;
        std::vector<std::string> files;
        std::string message;
    } cases[] = {
        {blocked, {store}, "Failed to create fingerprint file\n" + blocked + ": Is a directory"},
        {dir.file("Club.sha256"),
         {store, dir.file("Club.pbn")},
         "Failed to create fingerprint file\n" + dir.file("Club.sha256") + ": " +
             dir.file("Club.pbn") + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = writeFingerprintFile(c.fingerprints, c.files);
        EXPECT_TRUE(outcome.failed);
        ASSERT_EQ(outcome.notices.size(), 1u);
        EXPECT_EQ(outcome.notices[0], (Notice{c.message, "File error"}));
    }
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_FALSE(fs::exists(dir.file("Club.sha256")));
}

} // namespace
} // namespace kestrova
