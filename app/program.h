#pragma once

namespace kestrova {

// The whole program from its command line: the window, a headless script run, or the help and
// version texts. Returns the process's exit status.
int runProgram(int argc, char** argv);

} // namespace kestrova
