#include "engine/sha256.h"
#include "tools/tests/verifier_fixture.h"
#include "writers/set_fingerprints.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>

namespace kestrova {
namespace {

using test::hasLine;
using test::hasLineContaining;
using test::readBytes;
using test::SetMaker;
using test::writeBytes;

TEST(SetVerifier, OneDealingVerifies) {
    SetMaker maker;
    maker.deal(8);
    const std::string path = maker.save("one.ksv");

    const auto report = verifySet(path, {});
    EXPECT_EQ(report.status, VerifyStatus::Match) << report.text();
    EXPECT_EQ(report.exitCode(), 0);
    EXPECT_TRUE(hasLine(report, "Record 1 (line 10): dealing of 8 boards, boards 1 to 8: ok"))
        << report.text();
    // The fingerprint is the file's own, in the form sha256sum --tag prints.
    EXPECT_TRUE(hasLine(report, "SHA256 (" + path + ") = " + sha256Hex(readBytes(path))));
    EXPECT_EQ(report.lines.back(), "Verdict: everything matches (8 boards replayed from their "
                                   "dealing records, 0 imported, 0 board files checked).");
}

TEST(SetVerifier, SeveralDealingsWithAnImportBetweenVerify) {
    SetMaker other(7);
    other.deal(6);
    const std::string otherPath = other.save("other.ksv");

    SetMaker maker;
    maker.deal(4);
    maker.deal(3);
    maker.importFrom(otherPath, 5);
    maker.deal(2);
    ASSERT_EQ(maker.set.count(), 14);
    const std::string path = maker.save("mixed.ksv");

    const auto report = verifySet(path, {});
    EXPECT_EQ(report.status, VerifyStatus::Match) << report.text();
    EXPECT_TRUE(hasLineContaining(report, "dealing of 4 boards, boards 1 to 4: ok"));
    EXPECT_TRUE(hasLineContaining(report, "dealing of 3 boards, boards 5 to 7: ok"));
    EXPECT_TRUE(hasLineContaining(report, "import of 5 boards from " + otherPath +
                                              ", boards 8 to 12: imported"))
        << report.text();
    EXPECT_TRUE(hasLineContaining(report, "dealing of 2 boards, boards 13 to 14: ok"));
    EXPECT_EQ(report.lines.back(), "Verdict: everything matches (9 boards replayed from their "
                                   "dealing records, 5 imported, 0 board files checked).");
}

TEST(SetVerifier, BoardFilesWrittenFromTheSetVerify) {
    struct Case {
        int first, from, to;
        const char* dlmLine;
        const char* linLine;
    };
    // Board numbers above 99 make the DLM file renumber, and the check must follow it; LIN keeps
    // the numbers.
    const Case cases[] = {
        {1, 1, 12, "ok, boards 1 to 12", "ok, boards 1 to 12"},
        {1, 3, 7, "ok, boards 3 to 7", "ok, boards 3 to 7"},
        {100, 100, 111, "ok, boards 100 to 111, printed as 4 to 15", "ok, boards 100 to 111"},
        {17, 20, 28, "ok, boards 20 to 28", "ok, boards 20 to 28"},
    };
    SetMaker maker;
    maker.deal(12);
    const std::string path = maker.save("files.ksv");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const auto files = maker.writeFiles(c.first, c.from, c.to);
        VerifyOptions options{c.first, c.from, c.to};
        const auto report = verifySet(path, files, options);
        EXPECT_EQ(report.status, VerifyStatus::Match) << report.text();
        EXPECT_TRUE(hasLine(report, files[1] + " (DLM): " + c.dlmLine)) << report.text();
        EXPECT_TRUE(hasLineContaining(report, files[0] + " (PBN): ok"));
        EXPECT_TRUE(hasLineContaining(report, files[2] + " (DUP): ok"));
        EXPECT_TRUE(hasLineContaining(report, files[3] + " (CSV): ok"));
        EXPECT_TRUE(hasLine(report, files[4] + " (LIN): " + c.linLine)) << report.text();
    }
}

TEST(SetVerifier, BoardFilesBesideTheSetAreFound) {
    SetMaker maker;
    maker.deal(2);
    const std::string path = maker.save("club.night.ksv");
    EXPECT_TRUE(setFilesBeside(path).empty());
    const auto files = maker.writeFiles(1, 1, 2);
    EXPECT_EQ(setFilesBeside(path), files);
    maker.writeFiles(1, 1, 2); // numbered 01: left alone
    EXPECT_EQ(setFilesBeside(path), files);
    EXPECT_EQ(verifySet(path, setFilesBeside(path)).status, VerifyStatus::Match);

    // The fingerprint file Write files puts beside the set comes last and is checked too.
    std::vector<std::string> fingerprinted = files;
    fingerprinted.insert(fingerprinted.begin(), path);
    const std::string fingerprints = maker.dir.file("club.night.sha256");
    ASSERT_TRUE(writeFingerprintFile(fingerprints, fingerprinted).ok());
    std::vector<std::string> beside = files;
    beside.push_back(fingerprints);
    EXPECT_EQ(setFilesBeside(path), beside);
    const VerifyReport report = verifySet(path, setFilesBeside(path));
    EXPECT_EQ(report.status, VerifyStatus::Match) << report.text();
    EXPECT_NE(
        report.lines.back().find(std::to_string(fingerprinted.size()) + " fingerprints matched"),
        std::string::npos)
        << report.text();
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines)
        text += l + "\n";
    return text;
}

// One card of the board moves to another hand and one back: still a deal, a different one.
std::string withOneCardChanged(const std::string& boardLine) {
    std::istringstream in(boardLine);
    DealIndex index;
    in >> index.east >> index.south >> index.west;
    Deal deal = decodeDeal(index);
    int north = -1, east = -1;
    for (int c = 0; c < kCards; ++c) {
        if (deal[c] == North && north < 0)
            north = c;
        if (deal[c] == East && east < 0)
            east = c;
    }
    std::swap(deal[north], deal[east]);
    return DealSet::numberText(encodeDeal(holdingsOf(deal)));
}

TEST(SetVerifier, ChangedSetsGiveTheirLineAndExitCode) {
    SetMaker maker;
    maker.deal(4);
    maker.deal(2);
    const std::string path = maker.save("changed.ksv");
    const std::string original = readBytes(path);
    const auto lines = linesOf(original);
    // Lines: 1 count, 2-7 boards, 8 record "4", 9-12 words, 13 state, 14 record "2", 15-16, 17.
    ASSERT_EQ(lines.size(), 17u);

    struct Case {
        const char* name;
        std::string text;
        VerifyStatus status;
        std::string expected;
    };
    auto with = [&](int line, const std::string& text) {
        auto changed = lines;
        changed[static_cast<size_t>(line - 1)] = text;
        return joined(changed);
    };
    auto swapped = lines;
    std::swap(swapped[2], swapped[3]);
    const uint64_t state = std::stoull(lines[12]);
    const Case cases[] = {
        {"one card changed", with(3, withOneCardChanged(lines[2])), VerifyStatus::Difference,
         "Record 1 (line 8): dealing of 4 boards, boards 1 to 4: board 2 differs: the file holds"},
        {"two boards swapped", joined(swapped), VerifyStatus::Difference,
         "Record 1 (line 8): dealing of 4 boards, boards 1 to 4: board 2 differs"},
        {"generator state changed", with(13, std::to_string(state + 1)), VerifyStatus::Difference,
         "Record 1 (line 8): dealing of 4 boards, boards 1 to 4: board"},
        {"entropy word changed", replaced(original, lines[15], " 1 2 3"), VerifyStatus::Difference,
         "Record 2 (line 14): dealing of 2 boards, boards 5 to 6: board"},
        {"truncated in the boards", original.substr(0, original.find(lines[4])),
         VerifyStatus::Unreadable, "line 5: the file ends before board 4 of 6"},
        {"truncated in a record", original.substr(0, original.find(lines[11])),
         VerifyStatus::Unreadable, "line 12: the dealing record of line 8 ends before its board 4"},
        {"cut before the state", original.substr(0, original.find(lines[16])),
         VerifyStatus::Unreadable,
         "line 17: the dealing record of line 14 ends before its generator state"},
        {"last record lost", joined({lines.begin(), lines.begin() + 13}), VerifyStatus::Difference,
         "boards 5 to 6: no record of the log tells how they came to be"},
        {"board out of range", with(2, "635013559600          0        0"),
         VerifyStatus::Unreadable, "line 2: board 1 has a part outside its range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(maker.dir.file("case.ksv"), c.text);
        const auto report = verifySet(maker.dir.file("case.ksv"), {});
        EXPECT_EQ(report.status, c.status) << report.text();
        EXPECT_TRUE(hasLineContaining(report, c.expected)) << report.text();
    }
}

// Each board file loses one board, gains one, or says something else about one.
TEST(SetVerifier, ChangedBoardFilesGiveTheirLine) {
    SetMaker maker;
    maker.deal(6);
    const std::string path = maker.save("set.ksv");
    const auto files = maker.writeFiles(1, 1, 6);
    const std::string pbn = readBytes(files[0]);
    const std::string dlm = readBytes(files[1]);
    const std::string dup = readBytes(files[2]);
    const std::string csv = readBytes(files[3]);
    const std::string lin = readBytes(files[4]);

    const auto pbnBlock3 = pbn.substr(pbn.find("[Event", pbn.find("[Board \"2\"]")),
                                      pbn.find("[Event", pbn.find("[Board \"3\"]")) -
                                          pbn.find("[Event", pbn.find("[Board \"2\"]")));
    const auto csvLines = linesOf(csv);
    const auto dlmBoard3 = dlm.substr(dlm.find("Board 03="), 38);
    const auto linLines = linesOf(lin);
    // Board 3 (dealt by south, 1; east-west vulnerable, e) with its last hand, east's, left out
    // as BBO's own files do.
    const std::string linBoard3 = linLines[2];
    const std::string linBoard3ThreeHands =
        linBoard3.substr(0, linBoard3.rfind(',', linBoard3.find("|rh|"))) +
        linBoard3.substr(linBoard3.find("|rh|"));
    // South's first card written twice.
    const size_t southFirst = linBoard3.find("|md|1S") + 6;
    const std::string linBoard3CardTwice =
        linBoard3.substr(0, southFirst + 1) + linBoard3.substr(southFirst);

    struct Case {
        const char* name;
        const char* extension;
        std::string text;
        VerifyStatus status;
        std::string expected;
    };
    const Case cases[] = {
        {"PBN board missing", ".pbn", replaced(pbn, pbnBlock3, ""), VerifyStatus::Difference,
         "(PBN): board 3 is missing (the file's 3rd board is board 4 (line "},
        {"PBN board too many", ".pbn", pbn + pbnBlock3, VerifyStatus::Difference,
         "(PBN): board 3 (line 53) is more than the file should hold"},
        {"PBN dealer", ".pbn", replaced(pbn, "[Dealer \"S\"]", "[Dealer \"N\"]"),
         VerifyStatus::Difference, "(PBN): board 3 (line 21): dealer N, should be S"},
        {"PBN vulnerability", ".pbn", replaced(pbn, "[Vulnerable \"EW\"]", "[Vulnerable \"NS\"]"),
         VerifyStatus::Difference, "(PBN): board 3 (line 21): vulnerability NS, should be EW"},
        {"PBN deal from another hand", ".pbn", replaced(pbn, "[Deal \"S:", "[Deal \"N:"),
         VerifyStatus::Difference,
         "(PBN): board 3 (line 21): the Deal tag starts with N, not with the dealer"},
        {"PBN card given twice", ".pbn", replaced(pbn, "[Deal \"N:A", "[Deal \"N:AA"),
         VerifyStatus::Unreadable, "case.pbn line 40: expected a deal such as"},
        {"CSV board missing", ".csv",
         joined({csvLines[0], csvLines[1], csvLines[2], csvLines[4], csvLines[5], csvLines[6]}),
         VerifyStatus::Difference, "(CSV): board 3 is missing (the file's 3rd board is board 4"},
        {"CSV boards swapped", ".csv",
         joined({csvLines[0], csvLines[1], csvLines[3], csvLines[2], csvLines[4], csvLines[5],
                 csvLines[6]}),
         VerifyStatus::Difference, "(CSV): board 3 (line 3) stands where board 2 belongs"},
        {"LIN board missing", ".lin",
         joined({linLines[0], linLines[1], linLines[3], linLines[4], linLines[5]}),
         VerifyStatus::Difference, "(LIN): board 3 is missing (the file's 3rd board is board 4"},
        {"LIN dealer", ".lin", replaced(lin, linBoard3, replaced(linBoard3, "|md|1", "|md|3")),
         VerifyStatus::Difference, "(LIN): board 3 (line 3): dealer N, should be S"},
        {"LIN vulnerability", ".lin",
         replaced(lin, linBoard3, replaced(linBoard3, "|sv|e|", "|sv|n|")),
         VerifyStatus::Difference, "(LIN): board 3 (line 3): vulnerability NS, should be EW"},
        {"LIN east left out", ".lin", replaced(lin, linBoard3, linBoard3ThreeHands),
         VerifyStatus::Match, "(LIN): ok, boards 1 to 6"},
        {"LIN card given twice", ".lin", replaced(lin, linBoard3, linBoard3CardTwice),
         VerifyStatus::Unreadable, "case.lin line 3: expected a hand such as"},
        {"DLM board missing", ".dlm", replaced(dlm, dlmBoard3 + "\r\n", ""),
         VerifyStatus::Difference, "(DLM): board 3 is missing (the file's 3rd board is board 4"},
        {"DLM checksum", ".dlm", replaced(dlm, dlmBoard3, dlmBoard3.substr(0, 35) + "999"),
         VerifyStatus::Difference, "(DLM): board 3 (line 16): checksum 999 should be"},
        {"DUP record missing", ".dup", dup.substr(0, 2 * 156) + dup.substr(3 * 156),
         VerifyStatus::Difference, "(DUP): the file holds 5 records, boards 1 to 6 need 6"},
        {"DUP records swapped", ".dup",
         dup.substr(0, 156) + dup.substr(2 * 156, 156) + dup.substr(156, 156) + dup.substr(3 * 156),
         VerifyStatus::Difference, "(DUP): board 2 (record 2): the deal differs: "},
        {"DUP size", ".dup", dup.substr(1), VerifyStatus::Unreadable,
         "its size, 935 bytes, is not a whole number of 156-byte records"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = maker.dir.file(std::string("case") + c.extension);
        writeBytes(file, c.text);
        const auto report = verifySet(path, {file});
        EXPECT_EQ(report.status, c.status) << report.text();
        EXPECT_TRUE(hasLineContaining(report, c.expected)) << report.text();
    }
}

// The board files say their numbers; the Verify dialog reads the first from them.
TEST(SetVerifier, FirstBoardComesFromTheBoardFiles) {
    SetMaker maker;
    maker.deal(3);
    const std::string path = maker.save("set.ksv");
    EXPECT_EQ(firstBoardInFiles({}), std::nullopt);
    EXPECT_EQ(firstBoardInFiles({maker.dir.file("nowhere.pbn"), path}), std::nullopt);
    const auto files = maker.writeFiles(7, 7, 9);
    ASSERT_EQ(files.size(), 5u);
    for (const auto& file : files)
        EXPECT_EQ(firstBoardInFiles({file}), 7) << file;
    EXPECT_EQ(verifySet(path, files, {*firstBoardInFiles(files), 0, 0}).exitCode(), 0);
    // A range written from the middle of the set starts later; the lowest file wins.
    const auto later = maker.writeFiles(7, 8, 9);
    EXPECT_EQ(firstBoardInFiles({later[0], files[1]}), 7);
}

TEST(SetVerifier, FilesThatCannotBeReadAreNamed) {
    SetMaker maker;
    maker.deal(2);
    const std::string path = maker.save("set.ksv");
    const std::string missing = maker.dir.file("nowhere.pbn");

    auto report = verifySet(maker.dir.file("nowhere.ksv"), {});
    EXPECT_EQ(report.exitCode(), 2);
    EXPECT_TRUE(hasLine(report, maker.dir.file("nowhere.ksv") + ": cannot be opened"));

    report = verifySet(path, {missing});
    EXPECT_EQ(report.exitCode(), 2);
    EXPECT_TRUE(hasLine(report, missing + ": cannot be opened"));
    EXPECT_EQ(report.lines.back(), "Verdict: NOT VERIFIED: a file could not be read.");

    report = verifySet(path, {path});
    EXPECT_EQ(report.exitCode(), 2);
    EXPECT_TRUE(hasLineContaining(report, "not a board file the program writes"));

    // A pipe as the set or as a board file is refused before the open, which would wait for a
    // writer; so is a device.
    const std::string pipe = maker.dir.file("pipe.pbn");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    report = verifySet(pipe, {});
    EXPECT_EQ(report.exitCode(), 2);
    EXPECT_TRUE(hasLine(report, pipe + ": is not a regular file"));
    report = verifySet(path, {pipe, "/dev/zero"});
    EXPECT_EQ(report.exitCode(), 2);
    EXPECT_TRUE(hasLine(report, pipe + ": is not a regular file"));
    EXPECT_TRUE(hasLine(report, "/dev/zero: is not a regular file"));

    // A range the set does not hold.
    report = verifySet(path, {}, {1, 1, 3});
    EXPECT_EQ(report.exitCode(), 0) << "no board file, no range to check";
    const auto files = maker.writeFiles(1, 1, 2);
    report = verifySet(path, files, {1, 1, 3});
    EXPECT_EQ(report.exitCode(), 2);
    EXPECT_TRUE(hasLineContaining(report, "The board range 1 to 3 is not within the set's"));
}

} // namespace
} // namespace kestrova
