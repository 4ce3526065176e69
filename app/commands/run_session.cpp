#include "app/commands/run_session.h"

namespace kestrova {

void RunSession::refreshSetFlags() {
    const int count = deals.count();
    state.hasDeals = count > 0;
    state.setComplete = state.hasDeals && count == state.boardCount;
    state.dealsUnsaved = state.setComplete && !setSaved();
}

} // namespace kestrova
