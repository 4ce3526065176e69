#include "trick_tables.h"

#include "engine/deal_set.h"
#include "engine/notifier.h"
#include "helper_process.h"
#include "helper_protocol.h"
#include "par_text.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace kestrova {

namespace {

using Clock = HelperProcess::Clock;

// Everything the analysis reads or changes in the deal set is in these four functions.
std::vector<int> unsolvedSlots(const DealSet& set) {
    std::vector<int> slots;
    for (int k = 0; k < set.count(); ++k) {
        if (!set.hasTrickTable(k))
            slots.push_back(k);
    }
    return slots;
}

void storeSolved(DealSet& set, int slot, const DdTable& table, const BoardPar& par) {
    set.setTrickTable(slot, table);
    set.setBoardPar(slot, par);
}

bool markValidity(DealSet& set) {
    set.markAnalysed();
    return set.ddValid();
}

solver::TableDeal tableDealOf(const DealSet& set, int slot) {
    const Holdings h = holdingsOf(set.deal(slot));
    solver::TableDeal deal{};
    for (int hand = 0; hand < kHands; ++hand)
        for (int suit = 0; suit < kSuits; ++suit)
            deal.cards[hand][suit] =
                h[static_cast<std::size_t>(hand)][static_cast<std::size_t>(suit)];
    return deal;
}

struct Solver {
    HelperProcess process;
    bool parAvailable = false;
};

// Starts the helper in solving mode: its state, or kNoLibrary when it cannot start or answer.
helper::State startSolver(Solver& solver, const DdRun& run) {
    if (!solver.process.start(run.helperPath, {"solve", run.ddsPath}))
        return helper::kNoLibrary;
    const auto deadline = Clock::now() + run.batchTimeout;
    int32_t state = helper::kNoLibrary;
    int32_t par = 0;
    if (!solver.process.readValue(state, deadline) ||
        (state == helper::kOk && !solver.process.readValue(par, deadline))) {
        solver.process.abandon();
        return helper::kNoLibrary;
    }
    if (state != helper::kOk)
        solver.process.finish();
    solver.parAvailable = par != 0;
    return static_cast<helper::State>(state);
}

struct BatchReply {
    int32_t status = 0;
    std::vector<solver::TableResults> tables;
    std::vector<helper::BoardPar> pars; // 4 per board
};

// One call of the solver; false when the helper fails to answer in time (it is then ended).
bool solveBatch(Solver& solver, const std::vector<solver::TableDeal>& deals,
                std::chrono::milliseconds timeout, BatchReply& reply) {
    const auto deadline = Clock::now() + timeout;
    const auto n = static_cast<int32_t>(deals.size());
    reply.tables.resize(deals.size());
    reply.pars.resize(deals.size() * 4);
    const bool ok =
        solver.process.writeAll(&n, sizeof n, deadline) &&
        solver.process.writeAll(deals.data(), deals.size() * sizeof deals[0], deadline) &&
        solver.process.readValue(reply.status, deadline) &&
        solver.process.readAll(reply.tables.data(), reply.tables.size() * sizeof reply.tables[0],
                               deadline) &&
        solver.process.readAll(reply.pars.data(), reply.pars.size() * sizeof reply.pars[0],
                               deadline);
    if (!ok)
        solver.process.abandon();
    return ok;
}

// A count outside 0 to 13 is no trick count: the table is wrong as a whole. Returns the first
// such count, or nothing.
std::optional<int32_t> impossibleCount(const solver::TableResults& r) {
    for (const auto& strain : r.tricks)
        for (const int32_t tricks : strain)
            if (tricks < 0 || tricks > 13)
                return tricks;
    return std::nullopt;
}

DdTable tableOf(const solver::TableResults& r) {
    DdTable t{};
    for (std::size_t strain = 0; strain < 5; ++strain)
        for (std::size_t hand = 0; hand < kHands; ++hand)
            t[strain][hand] = r.tricks[strain][hand];
    return t;
}

} // namespace

std::string DdProgress::text() const {
    const auto number = [this](int slot) { return std::to_string(firstBoard + slot); };
    const std::string of = firstBoard == 1 ? std::to_string(boards)
                           : boards == 1   ? number(0)
                                           : number(0) + " to " + number(boards - 1);
    if (firstSlot == lastSlot)
        return "Board " + number(firstSlot) + " of " + of;
    return "Boards " + number(firstSlot) + " to " + number(lastSlot) + " of " + of;
}

bool computeTrickTables(DealSet& set, Notifier& notifier, const DdRun& run) {
    const std::vector<int> slots = unsolvedSlots(set);
    if (slots.empty())
        return markValidity(set);

    // Declared before the solver, whose helper may still ask goOn as it is taken down.
    bool stopped = false;
    const auto goOn = [&] {
        if (!stopped && run.keepGoing && !run.keepGoing())
            stopped = true;
        return !stopped;
    };
    Solver solver;
    if (run.keepGoing)
        solver.process.setWhileWaiting(goOn);
    const auto stop = [&] {
        solver.process.abandon();
        return false;
    };
    const helper::State state = startSolver(solver, run);
    if (stopped)
        return stop();
    switch (state) {
    case helper::kOk:
        break;
    case helper::kNoFunction:
        notifier.message("Failed to find CalcAllTables function in DDS dll", "DLL error");
        return markValidity(set);
    default:
        notifier.message("Failed to load DDS dll", "DLL error");
        return markValidity(set);
    }

    BatchReply reply;
    for (std::size_t first = 0; first < slots.size(); first += helper::kBatchBoards) {
        const std::size_t last =
            std::min(slots.size(), first + static_cast<std::size_t>(helper::kBatchBoards));
        if (!goOn())
            return stop();
        if (run.progress)
            run.progress({slots[first], slots[last - 1], set.count(), run.firstBoard});
        std::vector<solver::TableDeal> deals;
        for (std::size_t i = first; i < last; ++i)
            deals.push_back(tableDealOf(set, slots[i]));

        // A helper that died on an earlier call is replaced for this one.
        const bool started = solver.process.running() || startSolver(solver, run) == helper::kOk;
        if (!started || !solveBatch(solver, deals, run.batchTimeout, reply) ||
            reply.status != solver::kStatusOk) {
            if (stopped)
                return stop();
            notifier.message("DD gone wrong", "DDS error");
            continue;
        }
        for (std::size_t i = first; i < last; ++i) {
            const std::size_t b = i - first;
            if (const auto tricks = impossibleCount(reply.tables[b])) {
                // That board stays unanalysed; the others of the call keep their tables.
                notifier.message("DD gone wrong: the table of board " +
                                     std::to_string(slots[i] + 1) + " holds " +
                                     std::to_string(*tricks) + " tricks, where a count is 0 to 13",
                                 "DDS error");
                continue;
            }
            BoardPar par;
            for (std::size_t v = 0; v < 4; ++v) {
                const helper::BoardPar& p = reply.pars[b * 4 + v];
                if (solver.parAvailable && p.status == solver::kStatusOk)
                    par[v] = parFromRecord(p.par);
            }
            storeSolved(set, slots[i], tableOf(reply.tables[b]), par);
        }
    }
    solver.process.finish();
    return markValidity(set);
}

std::string ddsVersionLine(const std::string& helperPath, const std::string& ddsPath,
                           const std::function<bool()>& whileWaiting) {
    HelperProcess process;
    process.setWhileWaiting(whileWaiting);
    if (!process.start(helperPath, {"version", ddsPath}))
        return "DDS DLL Not Found";
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    int32_t state = helper::kNoLibrary;
    if (!process.readValue(state, deadline) || state == helper::kNoLibrary)
        return "DDS DLL Not Found";
    int32_t length = 0;
    if (state != helper::kOk || !process.readValue(length, deadline) || length < 0 ||
        length > solver::kInfoSize)
        return "DDS version string not found";
    std::string text(static_cast<std::size_t>(length), '\0');
    if (!process.readAll(text.data(), text.size(), deadline))
        return "DDS version string not found";
    // At most 59 characters, never cutting one in two.
    std::size_t characters = 0;
    std::size_t end = 0;
    for (; end < text.size(); ++end) {
        const auto byte = static_cast<unsigned char>(text[end]);
        if ((byte & 0xC0) != 0x80 && ++characters > 59)
            break;
    }
    text.resize(end);
    return "DDS " + text;
}

} // namespace kestrova
