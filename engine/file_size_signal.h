#pragma once

namespace kestrova {

// Called first by every program of ours: a write past the file-size limit (ulimit -f) then fails
// with EFBIG, which the save reports like a full disk, instead of SIGXFSZ ending the program with
// the file cut short.
void ignoreFileSizeSignal();

} // namespace kestrova
