#include "app/program_icon.h"

#include <QPixmap>

namespace kestrova {

QIcon programIcon() {
    // Read as PNG by name: an icon left to find its file's format has Qt load every image format
    // plugin to ask each, at every start.
    QIcon icon;
    icon.addPixmap(QPixmap(QStringLiteral(":/kestrova/kestrova.png"), "PNG"));
    return icon;
}

} // namespace kestrova
