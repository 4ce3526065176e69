#include "tools/fingerprint_check.h"

#include "engine/sha256.h"
#include "tools/tests/verifier_fixture.h"
#include "writers/set_fingerprints.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>

namespace kestrova {
namespace {

using test::hasLine;
using test::readBytes;
using test::SetMaker;
using test::writeBytes;

const std::string kA(64, 'a');
const std::string kB = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(FingerprintCheck, LinesAreReadAsSha256sumWritesThem) {
    struct Case {
        std::string line;
        std::optional<FingerprintEntry> entry;
    } cases[] = {
        {kB + "  Club.pbn", FingerprintEntry{kB, "Club.pbn"}},
        {kB + " *Club.pbn", FingerprintEntry{kB, "Club.pbn"}}, // binary mode
        {kB + "  two  spaces.pbn", FingerprintEntry{kB, "two  spaces.pbn"}},
        {"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD  x",
         FingerprintEntry{kB, "x"}},
        {"\\" + kB + "  a\\\\b\\nc\\rd", FingerprintEntry{kB, "a\\b\nc\rd"}},
        {kB + "  a\\b", FingerprintEntry{kB, "a\\b"}}, // no leading backslash: taken as it is
        {"\\" + kB + "  a\\xb", std::nullopt},         // no such escape
        {"\\" + kB + "  ab\\", std::nullopt},          // an escape cut off
        {kB + " Club.pbn", std::nullopt},              // one space
        {kB + "  ", std::nullopt},                     // no name
        {kB.substr(1) + "  Club.pbn", std::nullopt},   // 63 digits
        {kB.substr(1) + "g  Club.pbn", std::nullopt},  // not hexadecimal
        {"SHA256 (Club.pbn) = " + kB, std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseFingerprintLine(c.line), c.entry) << c.line;
}

// The digests of a folder of three files, without touching the disk.
std::optional<std::string> fakeDigest(const std::string& path, std::string& failure) {
    static const std::map<std::string, std::string> files = {
        {"set/Club.ksv", kA}, {"set/Club.pbn", kB}, {"/elsewhere/Club.csv", kA}};
    const auto found = files.find(path);
    if (found == files.end()) {
        failure = "No such file or directory";
        return std::nullopt;
    }
    return found->second;
}

TEST(FingerprintCheck, EveryLineIsChecked) {
    struct Case {
        const char* what;
        std::string list;
        VerifyStatus status;
        int matched;
        std::vector<std::string> lines; // after "Fingerprints: set/Club.sha256"
    } cases[] = {
        {"good",
         kA + "  Club.ksv\n" + kB + "  Club.pbn\n" + kA + "  /elsewhere/Club.csv\n",
         VerifyStatus::Match,
         3,
         {"Club.ksv: ok", "Club.pbn: ok", "/elsewhere/Club.csv: ok"}},
        {"one file changed",
         kA + "  Club.ksv\n" + kA + "  Club.pbn\n",
         VerifyStatus::Difference,
         1,
         {"Club.ksv: ok", "Club.pbn: FINGERPRINT DIFFERS: the file's is " + kB}},
        {"missing file",
         kA + "  Club.ksv\n" + kA + "  Club.dlm\n",
         VerifyStatus::Unreadable,
         1,
         {"Club.ksv: ok", "Club.dlm: can't be read: No such file or directory"}},
        {"malformed line",
         kA + "  Club.ksv\nClub.pbn\n",
         VerifyStatus::Unreadable,
         1,
         {"Club.ksv: ok",
          "set/Club.sha256 line 2: not a fingerprint line (64 hexadecimal digits, two spaces, a "
          "file name): \"Club.pbn\""}},
        {"empty", "", VerifyStatus::Unreadable, 0, {"set/Club.sha256: holds no fingerprints"}},
    };
    for (const Case& c : cases) {
        const FingerprintCheck check = checkFingerprints({"set/Club.sha256", c.list}, fakeDigest);
        std::vector<std::string> lines = c.lines;
        lines.insert(lines.begin(), "Fingerprints: set/Club.sha256");
        EXPECT_EQ(check.lines, lines) << c.what;
        EXPECT_EQ(check.status, c.status) << c.what;
        EXPECT_EQ(check.matched, c.matched) << c.what;
    }
}

// A set written and fingerprinted as Write files does it, then checked by the verifier with its
// fingerprint file given, as it lies and after each kind of damage.
TEST(FingerprintCheck, TheVerifierChecksAWrittenSetsFingerprintFile) {
    struct Case {
        const char* what;
        void (*damage)(const std::vector<std::string>& files, const std::string& list);
        VerifyStatus status;
        std::string line;
    } cases[] = {
        {"as written", [](const std::vector<std::string>&, const std::string&) {},
         VerifyStatus::Match, "Club.dup: ok"},
        {"one byte of a board file changed",
         [](const std::vector<std::string>& files, const std::string&) {
             std::string dup = readBytes(files[3]);
             dup[40] = static_cast<char>(dup[40] ^ 0x01);
             writeBytes(files[3], dup);
         },
         VerifyStatus::Difference, "Club.dup: FINGERPRINT DIFFERS: the file's is "},
        {"a file missing",
         [](const std::vector<std::string>& files, const std::string&) {
             std::filesystem::remove(files[4]);
         },
         VerifyStatus::Unreadable, "Club.csv: can't be read: No such file or directory"},
        {"a malformed line",
         [](const std::vector<std::string>&, const std::string& list) {
             writeBytes(list, readBytes(list) + "Club.pbn OK\n");
         },
         VerifyStatus::Unreadable, "line 7: not a fingerprint line"},
    };
    for (const Case& c : cases) {
        SetMaker maker;
        maker.deal(8);
        const std::string set = maker.save("Club.ksv");
        std::vector<std::string> files = maker.writeFiles(1, 1, 8);
        files.insert(files.begin(), set); // store, pbn, dlm, dup, csv, lin
        const std::string list = maker.dir.file("Club.sha256");
        ASSERT_TRUE(writeFingerprintFile(list, files).ok());
        c.damage(files, list);

        const VerifyReport report = verifySet(set, {list});
        EXPECT_EQ(report.status, c.status) << c.what << "\n" << report.text();
        EXPECT_NE(report.text().find(c.line), std::string::npos) << c.what << "\n" << report.text();
        if (c.status == VerifyStatus::Match) {
            EXPECT_EQ(report.lines.back(),
                      "Verdict: everything matches (8 boards replayed from their dealing "
                      "records, 0 imported, 0 board files checked, 6 fingerprints matched).");
        }
    }
}

// The program takes the fingerprint file among its files and says so in its help.
TEST(FingerprintCheck, TheProgramChecksAFingerprintFileItIsGiven) {
    SetMaker maker;
    maker.deal(4);
    const std::string set = maker.save("Club.ksv");
    std::vector<std::string> files = maker.writeFiles(1, 1, 4);
    files.insert(files.begin(), set);
    const std::string list = maker.dir.file("Club.sha256");
    ASSERT_TRUE(writeFingerprintFile(list, files).ok());
    const auto run = [](const std::string& arguments, std::string& output) {
        const std::string command =
            std::string("'") + KESTROVA_VERIFY_PROGRAM + "' " + arguments + " 2>&1";
        std::FILE* out = ::popen(command.c_str(), "r");
        char buffer[4096];
        output.clear();
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
            output.append(buffer, got);
        const int status = ::pclose(out);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string output;
    EXPECT_EQ(run("'" + set + "' '" + files[1] + "' '" + list + "'", output), 0) << output;
    EXPECT_NE(output.find("Club.pbn (PBN): ok"), std::string::npos) << output;
    EXPECT_NE(output.find("Club.pbn: ok"), std::string::npos) << output;
    EXPECT_NE(output.find("1 board file checked, 6 fingerprints matched)."), std::string::npos)
        << output;
    EXPECT_EQ(run("--help", output), 0);
    EXPECT_NE(output.find("[SET.sha256]"), std::string::npos) << output;
}

} // namespace
} // namespace kestrova
