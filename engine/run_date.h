#pragma once

#include <cstdint>

namespace kestrova {

// The date a run is held on, as the date picker gives it.
struct RunDate {
    uint16_t year = 2000;
    uint16_t month = 1;
    uint16_t day = 1;
    uint16_t dayOfWeek = 0; // 0 Sunday .. 6 Saturday
};

} // namespace kestrova
