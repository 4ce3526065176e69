// kestrova-dds: loads the solver library for one analysis or one version query and answers over
// standard input and output. The program never loads the library itself: a build of it crashes
// in its exit handlers once it has solved, so this process always ends with _exit.
#include "helper_protocol.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

using namespace kestrova;

// A write to a socket or pipe may take part of the buffer, so this loops until all of it is gone.
// An interrupted call is repeated; any other failure gives false, which the callers turn into exit
// code 1.
bool writeAll(const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// End of input in the middle of a value gives false just like an error. solve() takes that as the
// normal end where a board count is due, and as a failure where deals are due.
bool readAll(void* data, std::size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(STDIN_FILENO, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The raw bytes go out, so T must have the protocol's exact width; callers pass int32_t, not the
// enum.
template <typename T> bool writeValue(const T& value) {
    return writeAll(&value, sizeof value);
}

template <typename F> F bind(void* library, const char* name) {
    return reinterpret_cast<F>(::dlsym(library, name));
}

int version(void* library) {
    if (!library)
        return writeValue(int32_t{helper::kNoLibrary}) ? 0 : 1;
    auto getInfo = bind<solver::GetInfoFn>(library, "GetDDSInfo");
    if (!getInfo)
        return writeValue(int32_t{helper::kNoFunction}) ? 0 : 1;
    // Room beyond the record in case the library's is larger than the one we know.
    alignas(8) static char info[solver::kInfoSize * 4] = {};
    getInfo(info);
    const char* text = info + solver::kInfoVersionOffset;
    // The search covers 1204 - 12 = 1192 bytes, so a text without a terminator ends with the known
    // record.
    const auto length = static_cast<int32_t>(
        ::strnlen(text, static_cast<std::size_t>(solver::kInfoSize - solver::kInfoVersionOffset)));
    const bool ok = writeValue(int32_t{helper::kOk}) && writeValue(length) &&
                    writeAll(text, static_cast<std::size_t>(length));
    return ok ? 0 : 1;
}

int solve(void* library) {
    if (!library)
        return writeValue(int32_t{helper::kNoLibrary}) ? 0 : 1;
    auto calcAllTables = bind<solver::CalcAllTablesFn>(library, "CalcAllTables");
    if (!calcAllTables)
        return writeValue(int32_t{helper::kNoFunction}) ? 0 : 1;
    auto par = bind<solver::ParFn>(library, "Par");
    if (!writeValue(int32_t{helper::kOk}) || !writeValue(int32_t{par ? 1 : 0}))
        return 1;

    // Static to keep these large records off the stack: pars alone is 32 * 4 * 292 = 37376 bytes.
    // They live on from one request to the next, hence the clearing below.
    static solver::TableDeals deals;
    static solver::TablesResult results;
    static helper::BoardPar pars[helper::kBatchBoards][4];
    for (;;) {
        int32_t boards = 0;
        if (!readAll(&boards, sizeof boards) || boards <= 0 || boards > helper::kBatchBoards)
            return 0;
        std::memset(&deals, 0, sizeof deals);
        deals.count = boards;
        if (!readAll(deals.deals, static_cast<std::size_t>(boards) * sizeof(solver::TableDeal)))
            return 1;
        std::memset(&results, 0, sizeof results);
        std::memset(pars, 0, sizeof pars);
        // A zero keeps its strain, so all five are solved. Mode -1 asks for no par, which is why
        // the last argument may be null.
        int filter[solver::kStrains] = {0, 0, 0, 0, 0};
        const int32_t status = calcAllTables(&deals, -1, filter, &results, nullptr);
        if (status == solver::kStatusOk && par) {
            for (int b = 0; b < boards; ++b)
                for (int v = 0; v < 4; ++v)
                    pars[b][v].status =
                        par(&results.results[b], &pars[b][v].par, helper::kLibraryVulnerability[v]);
        }
        // The reply has full length even when solving failed, so its size follows from the board
        // count alone: one board gives 4 + 80 + 4 * 292 = 1252 bytes.
        if (!writeValue(status) ||
            !writeAll(results.results,
                      static_cast<std::size_t>(boards) * sizeof(solver::TableResults)) ||
            !writeAll(pars, static_cast<std::size_t>(boards) * sizeof pars[0]))
            return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        _exit(2);
    // RTLD_NOW makes an unresolved symbol fail here, not in the middle of solving. A null library
    // is passed on so that the failure is told over the protocol.
    void* library = ::dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
    const int code = std::strcmp(argv[1], "version") == 0 ? version(library)
                     : std::strcmp(argv[1], "solve") == 0 ? solve(library)
                                                          : 2;
    // Never run the library's exit handlers.
    _exit(code);
}
