#pragma once

namespace kestrova {

struct RunSession;
class ControlPanel;

// Brings every control whose state the run decides up to date: enabled or grey, and the HTML box
// ticked while PDF is. The one place that enables controls; the controller calls it after every
// command, after start-up and after the Settings dialog, and a command may call it mid-way when a
// control must be right while a message is on screen. Each control has its own line, so that a
// new rule (or a new state that greys things) goes in one place.
void updateControls(const RunSession& session, ControlPanel& panel);

} // namespace kestrova
