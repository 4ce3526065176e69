#include "app/program_icon.h"

namespace kestrova {

QIcon programIcon() {
    return QIcon(QStringLiteral(":/kestrova/kestrova.png"));
}

} // namespace kestrova
