#pragma once

namespace kestrova {

// Whether the C key is held down at this moment, whichever window has the keyboard focus:
// the X server's keymap where the display is X11; false on any other display or none.
bool cKeyDownNow();

} // namespace kestrova
