#include "app/commands/background_work.h"

#include "app/request_window.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace kestrova {

namespace {

// How often the waiting window looks how far the work is.
constexpr int kLookMs = 10;

struct Shared {
    WorkProgress progress;
    std::atomic<bool> finished{false};
};

} // namespace

BackgroundWork::~BackgroundWork() {
    for (std::thread& t : givenUp_)
        t.join();
}

bool BackgroundWork::run(std::function<void(WorkProgress& progress)> work, const QString& caption,
                         const QString& doing, QWidget* owner) {
    auto shared = std::make_shared<Shared>();
    std::thread worker([shared, work = std::move(work)] {
        work(shared->progress);
        shared->finished = true;
    });

    RequestWindow window(doing, owner, caption);
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        window.setProgress(shared->progress.done, shared->progress.total);
        if (shared->finished)
            loop.quit();
    });
    QObject::connect(&window, &RequestWindow::cancelRequested, &loop, &QEventLoop::quit);
    look.start(kLookMs);
    // A run without a window (a headless script) waits without showing one.
    if (owner != nullptr && owner->isVisible())
        window.show();
    // A quit of the whole program ends this loop too: the work is then given up as well.
    if (!shared->finished && !window.cancelled())
        loop.exec();
    look.stop();
    window.hide();

    // Work that ended before the Cancel was heard has done what it did: its outcome counts.
    if (shared->finished) {
        worker.join();
        return true;
    }
    shared->progress.cancel = true;
    givenUp_.push_back(std::move(worker));
    return false;
}

} // namespace kestrova
