#include "app/commands/background_fetch.h"

#include "app/request_window.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>

namespace kestrova {

namespace {

// How often the waiting window looks whether the answer is in.
constexpr int kLookMs = 10;

// What the request's thread and the window share; the thread keeps it alive after a cancel.
struct Shared {
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    HttpsAnswer answer;
};

} // namespace

BackgroundFetch::~BackgroundFetch() {
    for (std::thread& t : givenUp_)
        t.join();
}

HttpsAnswer BackgroundFetch::fetch(const HttpsRequest& request, const std::string& doing,
                                   QWidget* owner) {
    auto shared = std::make_shared<Shared>();
    HttpsRequest own = request;
    own.cancel = &shared->cancel;
    std::thread worker([shared, own] {
        shared->answer = fetchHttps(own);
        shared->done = true;
    });

    RequestWindow window(QString::fromStdString(doing), owner);
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (shared->done)
            loop.quit();
    });
    QObject::connect(&window, &RequestWindow::cancelRequested, &loop, &QEventLoop::quit);
    look.start(kLookMs);
    // A run without a window (a headless script) waits without showing one.
    if (owner != nullptr && owner->isVisible())
        window.show();
    // A quit of the whole program ends this loop too: the request is then given up as well.
    if (!shared->done)
        loop.exec();
    look.stop();
    window.hide();

    if (shared->done) {
        worker.join();
        return shared->answer;
    }
    shared->cancel = true;
    givenUp_.push_back(std::move(worker));
    HttpsAnswer answer;
    answer.opened = true;
    answer.cancelled = true;
    answer.failure = "cancelled";
    return answer;
}

} // namespace kestrova
