// Golden cases: a folder holding case.txt (the inputs of one write) and the expected output,
// expected.<ext> and expected_messages.txt. The tests compare against them; only
// regenerate_golden.sh rewrites them.
//
// case.txt, one setting per line ("#" starts a comment):
//   format pbn|dlm|dup|csv
//   first 1                      board number of the first deal
//   range 5 8                    fromBoard toBoard (default: every deal)
//   site <text> / event <text>   rest of the line, may be empty
//   date 2020 5 7 4              year month day day-of-week
//   solve 1 / ddvalid 1
//   deal N E S W                 four hands as "AKQJ.T98.765.432"
//   index E S W                  a deal by its index parts
//   tricks <20 numbers>          the last deal's table: strains S H D C NT, each N E S W
#pragma once

#include "engine/deal_set.h"
#include "testsupport/deal_builders.h"
#include "testsupport/file_text.h"
#include "testsupport/recording_notifier.h"
#include "testsupport/temp_dir.h"
#include "writers/csv_writer.h"
#include "writers/dlm_writer.h"
#include "writers/dup_writer.h"
#include "writers/pbn_writer.h"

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
        } else if (key == "index") {
            DealIndex index;
            values >> index.east >> index.south >> index.west;
            if (!isValidIndex(index))
                throw std::runtime_error("bad index: " + line);
            c.deals.push_back(index);
            c.tables.emplace_back();
        } else if (key == "tricks") {
            if (c.tables.empty())
                throw std::runtime_error("tricks before any deal");
            for (auto& strain : c.tables.back())
                for (auto& tricks : strain)
                    values >> tricks;
        } else {
            throw std::runtime_error("unknown setting: " + line);
        }
        if (values.fail() && key != "site" && key != "event" && key != "format")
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
    for (size_t k = 0; k < c.tables.size() && k < c.deals.size(); ++k)
        set.setTrickTable(static_cast<int>(k), c.tables[k]);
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

    OutputPaths paths;
    GoldenOutput out;
    std::string* path = nullptr;
    if (c.format == "pbn") {
        writePbn(context, paths, notifier);
        path = &paths.pbn;
    } else if (c.format == "dlm") {
        writeDlm(context, paths, notifier);
        path = &paths.dlm;
    } else if (c.format == "dup") {
        writeDup(context, paths, notifier);
        path = &paths.dup;
    } else if (c.format == "csv") {
        writeCsv(context, paths, notifier);
        path = &paths.csv;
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
