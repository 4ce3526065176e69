// The set verifier on hostile input: a deal store file and one board file in one input. The first
// byte picks the board file's format (0 PBN, 1 DLM, 2 DUP, 3 CSV, 4 LIN, anything else none); the
// rest is the set, then a line "=====", then the board file.
#include "fuzz/fuzz_support.h"
#include "tools/set_verifier.h"

#include <string_view>

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static constexpr const char* kNames[] = {"f.pbn", "f.dlm", "f.dup", "f.csv", "f.lin"};
    const unsigned format = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto cut = rest.find("\n=====\n");
    const NamedBytes set{"set.ksv", std::string(rest.substr(0, cut))};
    std::vector<NamedBytes> files;
    if (format < 5)
        files.push_back({kNames[format], cut == std::string_view::npos
                                             ? std::string()
                                             : std::string(rest.substr(cut + 7))});

    const VerifyReport report = verifyContents(set, files);
    fuzz::require(report.lines.size() >= 3, "set, fingerprint and verdict lines");
    fuzz::require(report.lines.back().rfind("Verdict: ", 0) == 0, "the verdict ends the report");
    const bool matched = report.lines.back().rfind("Verdict: everything matches", 0) == 0;
    fuzz::require(matched == (report.status == VerifyStatus::Match), "verdict and status agree");
    return 0;
}
