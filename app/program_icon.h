#pragma once

#include <QIcon>

namespace kestrova {

// The program's own icon: windows, the About box and the desktop entry share it.
QIcon programIcon();

} // namespace kestrova
