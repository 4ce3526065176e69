#pragma once

#include <csignal>
#include <sys/resource.h>

namespace kestrova::test {

// While it lives, no file of this process can grow past `bytes`: a write beyond fails with EFBIG
// (SIGXFSZ is ignored meanwhile). A full disk in small, and unlike permissions it holds for root.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &previousAction_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        sigaction(SIGXFSZ, &previousAction_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit previous_{};
    struct sigaction previousAction_ {};
};

// For a child between fork and exec (async-signal-safe): no file it writes can grow past
// `bytes`, and SIGXFSZ is back at its default (ending the process), whatever the parent had, so
// only what the program itself does at its start decides between an error and a kill.
inline void limitChildFileSize(rlim_t bytes) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(SIGXFSZ, &byDefault, nullptr);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace kestrova::test
