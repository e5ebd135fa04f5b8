// fCalcolaPezzi: the pallet preview — the empty pallet of the entered size,
// the four step buttons, the wheel zoom and the buttons' state around a
// computation.
#include "calculator/fcalcolapezzi.h"

#include "calculator/countrequest.h"
#include "render3d/draw3d.h"
#include "services/procedure.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The preview reads the pallet fields as the computation does; a field that
// reads as no number draws as 0.
float sizeOf(const QLineEdit* field) {
    return float(PiecesRequest::readSize(field->text()).value_or(0));
}

} // namespace

void fCalcolaPezzi::AzzeraVista3D() {
    Procedure proc(QStringLiteral("fCalcolaPezzi.AzzeraVista3D"));
    proc.run([&] {
        proc.at(1000);
        Draw3D1->Items()->Clear();
        proc.at(1005);
        Draw3D1->setShowTextOnBox(false);
        Draw3D1->setLoadFromWidth(true);
        // Pallet mode: the load space is open at the top and stands on its base.
        Draw3D1->setLoadFromTop(true);
        Draw3D1->setLoadRightToLeft(false);
        Draw3D1->setShowMeters(false);
        Draw3D1->setHighlightsLast(false);
        proc.at(1010);
        Draw3D1->setContainerL(sizeOf(txtLungPallet));
        Draw3D1->setContainerW(sizeOf(txtLargPallet));
        Draw3D1->setContainerH(sizeOf(txtAltPallet) - sizeOf(txtSpessPallet));
        Draw3D1->setContainerSpess(sizeOf(txtSpessPallet));
        proc.at(1015);
        Draw3D1->setVisible(false);
        // The second fit starts from the first one's camera and settles it.
        Draw3D1->ZoomAll(false);
        Draw3D1->ZoomAll(false);
        Draw3D1->yZoom -= 0.17f;
        Draw3D1->setVisible(true);
        proc.at(1020);
        Draw3D1->DrawAll();
    });
}

void fCalcolaPezzi::StatoPulsantiCalcolaPezzi(bool bAbilita) {
    Procedure proc(QStringLiteral("fCalcolaPezzi.StatoPulsantiCalcolaPezzi"));
    proc.run([&] {
        proc.at(1000);
        QCoreApplication::processEvents();
        proc.at(1005);
        for (QPushButton* b :
             {cmdAvanti, cmdIndietro, cmdInizio, cmdFine, cmdCalcola, cmdSalvaNumPezzi})
            b->setEnabled(bAbilita);
        proc.at(1010);
        QCoreApplication::processEvents();
    });
}

void fCalcolaPezzi::cmdInizio_Click() {
    Procedure proc(QStringLiteral("fCalcolaPezzi.cmdInizio_Click"));
    proc.run([&] {
        proc.at(1000);
        nPosPezzo = 1;
        Draw3D1->setDrawFinoA(1);
        Draw3D1->DrawAll();
    });
}

void fCalcolaPezzi::cmdIndietro_Click() {
    Procedure proc(QStringLiteral("fCalcolaPezzi.cmdIndietro_Click"));
    proc.run([&] {
        proc.at(1000);
        nPosPezzo -= 1;
        if (nPosPezzo < 1) {
            nPosPezzo = 1;
            return;
        }
        proc.at(1005);
        Draw3D1->setDrawFinoA(float(nPosPezzo));
        Draw3D1->DrawAll();
    });
}

void fCalcolaPezzi::cmdAvanti_Click() {
    Procedure proc(QStringLiteral("fCalcolaPezzi.cmdAvanti_Click"));
    proc.run([&] {
        proc.at(1000);
        nPosPezzo += 1;
        if (nPosPezzo > nTotPezzi) {
            nPosPezzo = nTotPezzi;
            return;
        }
        proc.at(1005);
        Draw3D1->setDrawFinoA(float(nPosPezzo));
        Draw3D1->DrawAll();
    });
}

void fCalcolaPezzi::cmdFine_Click() {
    Procedure proc(QStringLiteral("fCalcolaPezzi.cmdFine_Click"));
    proc.run([&] {
        proc.at(1000);
        if (nTotPezzi != 0) {
            nPosPezzo = nTotPezzi;
            Draw3D1->setDrawFinoA(float(nTotPezzi));
        }
        proc.at(1005);
        Draw3D1->DrawAll();
    });
}

void fCalcolaPezzi::wlMouse_WheelRotation(int rotation) {
    Procedure proc(QStringLiteral("fCalcolaPezzi.wlMouse_WheelRotation"));
    proc.run([&] {
        proc.at(1000);
        Draw3D1->zZoom += float(rotation) / 2.0f;
        Draw3D1->DrawAll();
    });
}
