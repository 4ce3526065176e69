// Golden cases: a folder holding case.txt (the inputs of one write) and the expected output,
// expected.<ext> and expected_messages.txt. The tests compare against them; only
// regenerate_golden.sh rewrites them.
//
// case.txt, one setting per line ("#" starts a comment):
//   format pbn|dlm|dup|csv|html
//   first 1                      board number of the first deal
//   range 5 8                    fromBoard toBoard (default: every deal)
//   site <text> / event <text>   rest of the line, may be empty
//   date 2020 5 7 4              year month day day-of-week
//   solve 1 / ddvalid 1
//   deal N E S W                 four hands as "AKQJ.T98.765.432"
//   index E S W                  a deal by its index parts
//   tricks <20 numbers>          the last deal's table: strains S H D C NT, each N E S W
//   par <score> <contract>...    the last deal's par under its board's vulnerability: the
//                                score for North-South and the solver's contracts
//   layout 6x4 / language En / printmedia none / ten 1 / perpage 24   hand-record options
#pragma once

#include "engine/deal_set.h"
#include "testsupport/deal_builders.h"
#include "testsupport/file_text.h"
#include "testsupport/recording_notifier.h"
#include "testsupport/temp_dir.h"
#include "writers/board_conventions.h"
#include "writers/csv_writer.h"
#include "writers/dlm_writer.h"
#include "writers/dup_writer.h"
#include "writers/html_writer.h"
#include "writers/pbn_writer.h"
#include "writer_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrova::test {

struct GoldenCase {
    std::string format;
    int first = 1;
    int from = 0;
    int to = 0;
    bool rangeGiven = false;
    std::string site;
    std::string event;
    RunDate date;
    bool solve = false;
    bool ddValid = false;
    std::vector<DealIndex> deals;
    std::vector<DdTable> tables;
    std::vector<ParResult> pars; // by deal; unknown when not given
    HandRecordOptions handRecord;
};

inline GoldenCase loadGoldenCase(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    GoldenCase c;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const auto space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        std::istringstream values(rest);
        if (key == "format") {
            c.format = rest;
        } else if (key == "first") {
            values >> c.first;
        } else if (key == "range") {
            values >> c.from >> c.to;
            c.rangeGiven = true;
        } else if (key == "site") {
            c.site = rest;
        } else if (key == "event") {
            c.event = rest;
        } else if (key == "date") {
            values >> c.date.year >> c.date.month >> c.date.day >> c.date.dayOfWeek;
        } else if (key == "solve") {
            values >> c.solve;
        } else if (key == "ddvalid") {
            values >> c.ddValid;
        } else if (key == "deal") {
            std::string n, e, s, w;
            values >> n >> e >> s >> w;
            c.deals.push_back(encodeDeal(holdingsFrom(n, e, s, w)));
            c.tables.emplace_back();
            c.pars.emplace_back();
        } else if (key == "index") {
            DealIndex index;
            values >> index.east >> index.south >> index.west;
            if (!isValidIndex(index))
                throw std::runtime_error("bad index: " + line);
            c.deals.push_back(index);
            c.tables.emplace_back();
            c.pars.emplace_back();
        } else if (key == "tricks") {
            if (c.tables.empty())
                throw std::runtime_error("tricks before any deal");
            for (auto& strain : c.tables.back())
                for (auto& tricks : strain)
                    values >> tricks;
        } else if (key == "par") {
            if (c.pars.empty())
                throw std::runtime_error("par before any deal");
            int32_t score = 0;
            if (!(values >> score))
                throw std::runtime_error("bad values: " + line);
            std::vector<std::string> contracts;
            for (std::string contract; values >> contract;)
                contracts.push_back(contract);
            values.clear(); // the contracts end at the end of the line
            c.pars.back() = knownPar(score, contracts);
        } else if (key == "layout") {
            c.handRecord.layout = rest;
        } else if (key == "language") {
            c.handRecord.language = rest;
        } else if (key == "printmedia") {
            c.handRecord.printMedia = rest;
        } else if (key == "ten") {
            values >> c.handRecord.tenInDigits;
        } else if (key == "perpage") {
            values >> c.handRecord.dealsPerPage;
        } else {
            throw std::runtime_error("unknown setting: " + line);
        }
        const bool textValue = key == "site" || key == "event" || key == "format" ||
                               key == "layout" || key == "language" || key == "printmedia";
        if (values.fail() && !textValue)
            throw std::runtime_error("bad values: " + line);
    }
    if (c.deals.empty())
        throw std::runtime_error("no deals in " + file.string());
    if (!c.rangeGiven) {
        c.from = c.first;
        c.to = c.first + static_cast<int>(c.deals.size()) - 1;
    }
    return c;
}

struct GoldenOutput {
    std::string extension; // ".pbn"
    std::string file;      // the written bytes
    std::string messages;  // "caption | text" per line
};

inline GoldenOutput runGoldenCase(const GoldenCase& c) {
    TempDir dir;
    RecordingNotifier notifier;
    DealSet set(notifier);
    set.setTarget(static_cast<int>(c.deals.size()));
    for (const DealIndex& d : c.deals)
        set.addDeal(d);
    for (size_t k = 0; k < c.tables.size() && k < c.deals.size(); ++k) {
        set.setTrickTable(static_cast<int>(k), c.tables[k]);
        BoardPar par;
        par[static_cast<size_t>(vulnerabilityOf(c.first + static_cast<int>(k)))] = c.pars[k];
        set.setBoardPar(static_cast<int>(k), par);
    }
    if (c.ddValid)
        set.markAnalysed();

    WriteContext context;
    context.dealSet = &set;
    context.solveDoubleDummy = c.solve;
    context.firstBoard = c.first;
    context.fromBoard = c.from;
    context.toBoard = c.to;
    context.site = c.site;
    context.event = c.event;
    context.date = c.date;
    context.outputBase = dir.file("Club");
    context.programFolder = dir.file("program") + "/"; // no stylesheets to copy
    context.handRecord = c.handRecord;

    OutputPaths paths;
    GoldenOutput out;
    std::string* path = nullptr;
    if (c.format == "pbn") {
        tell(writePbn(context, paths), notifier);
        path = &paths[OutputFormatId::Pbn];
    } else if (c.format == "dlm") {
        tell(writeDlm(context, paths), notifier);
        path = &paths[OutputFormatId::Dlm];
    } else if (c.format == "dup") {
        tell(writeDup(context, paths), notifier);
        path = &paths[OutputFormatId::Dup];
    } else if (c.format == "csv") {
        tell(writeCsv(context, paths), notifier);
        path = &paths[OutputFormatId::Csv];
    } else if (c.format == "html") {
        tell(writeHtml(context, paths, false), notifier);
        path = &paths[OutputFormatId::Html];
    } else {
        throw std::runtime_error("unknown format " + c.format);
    }
    out.extension = "." + c.format;
    out.file = readFile(*path);
    for (const Message& m : notifier.messages)
        out.messages += m.caption + " | " + m.text + "\n";
    return out;
}

} // namespace kestrova::test
