#include "app/commands/background_fetch.h"

#include <memory>

namespace kestrova {

HttpsAnswer BackgroundFetch::fetch(const HttpsRequest& request, const std::string& doing,
                                   QWidget* owner) {
    // The answer is the request's own: a request given up may still finish after this returns.
    auto answer = std::make_shared<HttpsAnswer>();
    const bool ended = work_.run(
        [request, answer](WorkProgress& progress) {
            HttpsRequest own = request;
            own.cancel = &progress.cancel;
            *answer = fetchHttps(own);
        },
        QStringLiteral("Get Entropy"), QString::fromStdString(doing), owner);
    if (ended)
        return *answer;
    HttpsAnswer cancelled;
    cancelled.opened = true;
    cancelled.cancelled = true;
    cancelled.failure = "cancelled";
    return cancelled;
}

} // namespace kestrova
