// One run of the solver helper: started with an argument vector (never a shell), spoken to
// over one socket that is its standard input and output, and always reaped. Every read and
// write has a deadline, a dead helper reads as end of input, and writing to one never raises
// SIGPIPE, so the program neither hangs nor dies with the helper.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kestrova {

class HelperProcess {
  public:
    using Clock = std::chrono::steady_clock;

    // Starts `program` with `arguments` (argv[1]...); false when it cannot be started.
    bool start(const std::string& program, const std::vector<std::string>& arguments);
    ~HelperProcess() { finish(); }
    HelperProcess() = default;
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    bool running() const { return pid_ > 0; }

    // Called every few milliseconds while a read or write, or finish(), waits (the window paints
    // meanwhile); when it returns false the wait ends as at its deadline. Empty: the wait just
    // blocks.
    void setWhileWaiting(std::function<bool()> whileWaiting) {
        whileWaiting_ = std::move(whileWaiting);
    }
    pid_t pid() const { return pid_; }

    // False on end of input, an error or the deadline.
    bool writeAll(const void* data, std::size_t size, Clock::time_point deadline);
    bool readAll(void* data, std::size_t size, Clock::time_point deadline);
    template <typename T> bool readValue(T& value, Clock::time_point deadline) {
        return readAll(&value, sizeof value, deadline);
    }

    // Closes the helper's input (it ends on that), waits a moment for it, then kills it; reaps.
    void finish();
    // Kills the helper at once and reaps it: for one that has stopped answering.
    void abandon();

  private:
    bool waitReady(short events, Clock::time_point deadline);

    pid_t pid_ = -1;
    int socket_ = -1;
    std::function<bool()> whileWaiting_;
};

} // namespace kestrova
