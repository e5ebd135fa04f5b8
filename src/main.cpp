// BrimloDesk: the program starts through bMain::Main, which shows the splash
// window, prepares folders and databases and shows the main window; from then
// on the main window drives the program until it is closed.
#include <QApplication>

#include "mainwindow/fmain.h"
#include "render3d/render3dprogramreports.h"
#include "services/windowfilewait.h"
#include "startup/bmain.h"
#include "startup/qttexts.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QtTexts::installItalian(app);
    // The splash and every window after it keep answering while a database
    // file that another program holds is waited for.
    WindowFileWait::install();
    // The 3D views report through the program's own boxes from the start.
    Render3DProgramReports::install();
    if (!bMain::Main())
        return 1;
    // A close that came while the program was starting has ended it.
    if (fMain::Existing()->Terminated())
        return 0;
    return app.exec();
}
