/*
 * Starts a child process with a socket as its standard input and output, moves bytes to and from
 * it under a deadline, and reaps it. start() leaves the process id and this end of the socket in
 * the object. writeAll() and readAll() loop over waitReady(), which polls in slices so that a
 * callback can run or stop the wait. finish() and abandon() set both fields back to -1, so calling
 * them again does no harm.
 */
#include "helper_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kestrova {

bool HelperProcess::start(const std::string& program, const std::vector<std::string>& arguments) {
    finish();
    int fds[2];
    // Both ends close on exec, but the copies made on descriptors 0 and 1 do not carry that flag
    // and survive in the helper. This process closes fds[1] after the spawn: if it kept that end
    // open, the helper's death would not show as end of input.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return false;

    std::vector<std::string> args;
    args.push_back(program);
    args.insert(args.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of args, so args must stay unchanged until the spawn is
    // done.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // Nothing else of ours leaks into the helper.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // The helper starts with default handling of these whatever the program has set.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all;
    sigemptyset(&all);
    for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&all, sig);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return false;
    }
    pid_ = pid;
    socket_ = fds[0];
    return true;
}

namespace {
// Often enough that a window painting meanwhile never looks stuck.
constexpr long long kWaitSliceMs = 10;
} // namespace

bool HelperProcess::waitReady(short events, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Whole milliseconds are counted, so less than one left is already the deadline.
        if (left <= 0)
            return false;
        pollfd p{socket_, events, 0};
        // Without a callback a long wait is cut into minutes, which also keeps the value within
        // poll's int; a ten minute deadline takes about ten rounds.
        const long long slice = whileWaiting_ ? kWaitSliceMs : 60000;
        const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, slice)));
        if (n < 0 && errno != EINTR)
            return false;
        if (n > 0)
            return true; // ready, or hung up: the read or write that follows tells which
        if (whileWaiting_ && !whileWaiting_())
            return false;
    }
}

bool HelperProcess::writeAll(const void* data, std::size_t size, Clock::time_point deadline) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        if (socket_ < 0 || !waitReady(POLLOUT, deadline))
            return false;
        // A ready socket may have room for less than size. A blocking send would wait for the rest
        // beyond the deadline, so this one takes what fits and the loop polls again.
        const ssize_t n = ::send(socket_, p, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool HelperProcess::readAll(void* data, std::size_t size, Clock::time_point deadline) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        if (socket_ < 0 || !waitReady(POLLIN, deadline))
            return false;
        const ssize_t n = ::recv(socket_, p, size, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void HelperProcess::abandon() {
    if (pid_ > 0)
        ::kill(pid_, SIGKILL);
    finish();
}

// The socket is closed before the wait because end of input is what makes an idle helper leave its
// request loop.
void HelperProcess::finish() {
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
    if (pid_ <= 0)
        return;
    // A helper told to stop ends at once; one that does not is killed.
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        // Zero means still running. An error other than an interruption, such as no such child,
        // leaves nothing to reap.
        if (r == pid_ || (r < 0 && errno != EINTR))
            break;
        // Stopped meanwhile, or out of time: killed.
        if (Clock::now() >= deadline || (whileWaiting_ && !whileWaiting_())) {
            ::kill(pid_, SIGKILL);
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pid_ = -1;
}

} // namespace kestrova
