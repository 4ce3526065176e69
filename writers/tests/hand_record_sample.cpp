// Writes a page of sample hand records, with trick tables and par lines filled in, and its PDF:
// for looking at the stylesheets and for timing the PDF step.
// Usage: kestrova_hand_record_sample <output base> <program folder> <layout> <language>
//        <deals per page> [boards] [print media] [ten 0|1]
#include "engine/deal_set.h"
#include "testsupport/recording_notifier.h"
#include "writer_fixture.h"
#include "writers/html_writer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    using namespace kestrova;
    if (argc < 6) {
        std::fprintf(stderr,
                     "usage: %s base programFolder layout language perPage [boards] "
                     "[printMedia] [ten]\n",
                     argv[0]);
        return 2;
    }
    test::RecordingNotifier notifier;
    DealSet set(notifier);
    const int boards = argc > 6 ? std::atoi(argv[6]) : 32;
    set.setTarget(boards);
    for (int k = 1; k <= boards; ++k)
        set.addDeal(test::sampleIndex(k));
    WriteContext context;
    context.dealSet = &set;
    for (int k = 0; k < boards; ++k) {
        DdTable table{};
        for (int strain = 0; strain < 5; ++strain) {
            const int ns = (k * 3 + strain * 5) % 14;
            table[static_cast<size_t>(strain)] = {ns, 13 - ns, ns, 13 - ns};
        }
        set.setTrickTable(k, table);
        // A short par line and a long one, the same under every vulnerability.
        BoardPar pars;
        pars.fill(k % 3 == 0 ? test::knownPar(620, {"NS 4S"})
                             : test::knownPar(300, {"E 5Cx", "W 5Dx"}));
        set.setBoardPar(k, pars);
    }
    set.markAnalysed();
    context.solveDoubleDummy = true;
    context.firstBoard = 1;
    context.fromBoard = 1;
    context.toBoard = boards;
    context.site = "Velmora Bridge Club";
    context.event = "Juniors <U25> & Seniors Spring Pairs";
    context.date = {2020, 5, 17, 0};
    context.outputBase = argv[1];
    context.programFolder = argv[2];
    context.handRecord.layout = argv[3];
    context.handRecord.language = argv[4];
    context.handRecord.dealsPerPage = std::atoi(argv[5]);
    context.handRecord.printMedia = argc > 7 ? argv[7] : "none";
    context.handRecord.tenInDigits = argc > 8 && std::atoi(argv[8]) != 0;
    context.wkhtmltoxDLL = context.programFolder + "dll/libwkhtmltox.so";
    OutputPaths paths;
    tell(writeHtml(context, paths, true), notifier);
    for (const auto& m : notifier.messages)
        std::printf("%s | %s\n", m.caption.c_str(), m.text.c_str());
    std::printf("%s\n%s\n", paths[OutputFormatId::Html].c_str(),
                paths[OutputFormatId::Pdf].c_str());
    return paths[OutputFormatId::Pdf].empty() ? 1 : 0;
}
