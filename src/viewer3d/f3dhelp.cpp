// f3D: the help button, which opens the viewer's help page over the viewer.
#include "viewer3d/f3d.h"

#include "mainwindow/fhelp.h"
#include "services/procedure.h"
#include "startup/bmain.h"

void f3D::cmdHelp_Click() {
    Procedure proc(QStringLiteral("f3D.cmdHelp_Click"));
    proc.run([&] {
        proc.at(1000);
        fHelp help(this);
        help.ChangeTitle(QStringLiteral("Guida"));
        help.LoadPage(bMain::sPathHelp + QStringLiteral("Anteprima3D.htm"));
        help.exec();
    });
}
