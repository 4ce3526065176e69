#include "run_program.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kestrova::wk {
namespace {

std::vector<std::string> childEnvironment(const std::vector<std::string>& overrides) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry(*e);
        bool replaced = false;
        for (const std::string& o : overrides) {
            const auto eq = o.find('=');
            if (entry.substr(0, eq + 1) == std::string_view(o).substr(0, eq + 1))
                replaced = true;
        }
        if (!replaced)
            env.emplace_back(entry);
    }
    env.insert(env.end(), overrides.begin(), overrides.end());
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> p;
    p.reserve(texts.size() + 1);
    for (std::string& t : texts)
        p.push_back(t.data());
    p.push_back(nullptr);
    return p;
}

class LineSplitter {
  public:
    explicit LineSplitter(const std::function<void(std::string_view)>& onLine) : onLine_(onLine) {}
    void feed(const char* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            if (data[i] == '\n' || data[i] == '\r')
                flush();
            else
                line_ += data[i];
        }
    }
    void flush() {
        while (!line_.empty() && (line_.back() == ' ' || line_.back() == '\t'))
            line_.pop_back();
        if (!line_.empty())
            onLine_(line_);
        line_.clear();
    }

  private:
    const std::function<void(std::string_view)>& onLine_;
    std::string line_;
};

} // namespace

int runProgram(const std::vector<std::string>& arguments,
               const std::vector<std::string>& environmentOverrides,
               const std::function<void(std::string_view line)>& onLine) {
    if (arguments.empty())
        return -1;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    std::vector<std::string> argv = arguments;
    std::vector<std::string> env = childEnvironment(environmentOverrides);
    auto argvPointers = pointers(argv);
    auto envPointers = pointers(env);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argvPointers.data(),
                                    envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return -1;
    }

    LineSplitter lines(onLine);
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            lines.feed(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    lines.flush();
    close(fds[0]);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace kestrova::wk
