#pragma once

#include <fstream>

namespace kestrova::test {

// A process id no process can have: one past the largest the kernel hands out.
inline long unusedPid() {
    long largest = 4194304; // the kernel's ceiling, when the setting cannot be read
    std::ifstream("/proc/sys/kernel/pid_max") >> largest;
    return largest + 1;
}

} // namespace kestrova::test
