// Work that must not hold the window up (a save) runs on a thread of its own while the window goes
// on painting and answering; the command that started it waits with the event loop running, the
// progress window showing what is done and offering Cancel.
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QWidget;

namespace kestrova {

// What the work and the window share while it runs.
struct WorkProgress {
    std::atomic<bool> cancel{false};
    std::atomic<int64_t> done{0};
    std::atomic<int64_t> total{0}; // 0 while the size is not known
};

class BackgroundWork {
  public:
    BackgroundWork() = default;
    // Waits for work that was given up; it ends soon after its cancel.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Runs work on its own thread with the progress window over owner (caption and doing), its
    // bar following done of total. True once the work has ended. Cancel there (or the program
    // quitting) before the end returns false at once: progress.cancel is then set, and the work,
    // which must look at it now and then, ends on its own thread. Whatever the work touches must be
    // its own (captured by value or shared), as it can outlive the command.
    bool run(std::function<void(WorkProgress& progress)> work, const QString& caption,
             const QString& doing, QWidget* owner);

  private:
    std::vector<std::thread> givenUp_;
};

} // namespace kestrova
