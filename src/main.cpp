// BrimloDesk: the program starts through bMain::Main, which shows the splash
// window, prepares folders and databases and shows the main window; from then
// on the main window drives the program until it is closed.
#include <QApplication>

#include "startup/bmain.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (!bMain::Main())
        return 1;
    return app.exec();
}
