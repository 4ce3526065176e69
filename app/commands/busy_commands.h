// While a web request runs, the window goes on; the commands that would meddle with the request
// or with what it fills (the pool, the sources, the set, the settings, the scripts, Exit) wait.
#pragma once

#include <vector>

namespace kestrova {

class ControlPanel;
struct AppState;

// Whether command `id` must wait while the run is busy.
bool conflictsWhileBusy(int id);

// Sets state.busy and greys the conflicting commands that are enabled; returns those, for
// endBusy to enable again.
std::vector<int> beginBusy(AppState& state, ControlPanel& panel);
void endBusy(AppState& state, ControlPanel& panel, const std::vector<int>& greyed);

} // namespace kestrova
