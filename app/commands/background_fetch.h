// Web requests off the window's thread: each runs on a thread of its own while the window goes
// on painting and answering, and the command that asked waits for it with the event loop
// running (a script's GetEntropy too, so it still gets its answer in order).
#pragma once

#include "app/commands/background_work.h"
#include "entropy/https_fetch.h"

#include <string>

class QWidget;

namespace kestrova {

class BackgroundFetch {
  public:
    // Carries out the request with the request window over owner, saying `doing`. Cancel there
    // (or the program quitting) gives an answer marked cancelled at once; the request itself
    // ends on its own thread.
    HttpsAnswer fetch(const HttpsRequest& request, const std::string& doing, QWidget* owner);

  private:
    // Waits, when it ends, for the requests that were given up; each ends within about a second
    // of its cancel.
    BackgroundWork work_;
};

} // namespace kestrova
