// The program's own start: the main window created with the real settings store, program folder
// and seed readings, shown, and the program ending once it is on screen.
#include "app/main_window.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kestrova::MainWindow window;
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
