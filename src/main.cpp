#include <QApplication>
#include <QMainWindow>

#include "startup/apptitle.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(AppTitle::title());
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
