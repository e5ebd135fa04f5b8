// f3D: the toolbar's commands — container and load navigation, the load
// list's selection, the step replay, the display options, the preset views, the wheel
// zoom and the camera read-out.
#include "viewer3d/f3d.h"

#include "platform/jet/recordset.h"
#include "render3d/draw3d.h"
#include "services/apperror.h"
#include "services/bfunction.h"
#include "services/procedure.h"
#include "viewer3d/stepwalk.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>

namespace {

// The counters are 16-bit numbers; a container of more loads than that
// fails as an overflow instead of wrapping round.
qint16 counter(long value) {
    if (value < -32768 || value > 32767)
        throw AppError(QStringLiteral("Overflow"));
    return static_cast<qint16>(value);
}

QString ofText(long position, long count) {
    return QString::number(position) + QStringLiteral(" di ") + QString::number(count);
}

bool pastLast(const std::shared_ptr<jet::Recordset>& rs) {
    return !rs || rs->EOF_();
}

} // namespace

// --- Containers ---------------------------------------------------------------

void f3D::showContainer(qint16 target, void (jet::Recordset::*move)()) {
    ContCurr = target;
    lblTotContainers->setText(ofText(ContCurr, rst3Dcontainer->RecordCount()));
    if (move)
        (rst3Dcontainer.get()->*move)();
    PosCurr = 1;
    VisualDatiContainer();
    m_draw->setDrawFinoA(1);
    CaricaContainerCorrente();
    cmd3dBoxInizio_Click();
}

void f3D::cmd3dContInizio_Click() {
    Procedure proc(QStringLiteral("f3D.cmd3dContInizio_Click"));
    proc.run([&] {
        proc.at(1000);
        if (pastLast(rst3Dcontainer))
            return;
        proc.at(1005);
        showContainer(1, &jet::Recordset::MoveFirst);
    });
}

void f3D::cmd3dContIndietro_Click() {
    Procedure proc(QStringLiteral("f3D.cmd3dContIndietro_Click"));
    proc.run([&] {
        proc.at(1000);
        if (pastLast(rst3Dcontainer))
            return;
        proc.at(1005);
        const qint16 target = counter(long(ContCurr) - 1);
        if (target < 1) {
            ContCurr = 1;
            return;
        }
        proc.at(1010);
        showContainer(target, &jet::Recordset::MovePrevious);
    });
}

void f3D::cmd3dContAvanti_Click() {
    Procedure proc(QStringLiteral("f3D.cmd3dContAvanti_Click"));
    proc.run([&] {
        proc.at(1000);
        if (pastLast(rst3Dcontainer))
            return;
        proc.at(1005);
        const long count = rst3Dcontainer->RecordCount();
        const qint16 target = counter(long(ContCurr) + 1);
        if (target > count) {
            ContCurr = counter(count);
            return;
        }
        proc.at(1010);
        showContainer(target, &jet::Recordset::MoveNext);
    });
}

void f3D::cmd3dContFine_Click() {
    Procedure proc(QStringLiteral("f3D.cmd3dContFine_Click"));
    proc.run([&] {
        proc.at(1000);
        if (pastLast(rst3Dcontainer))
            return;
        proc.at(1005);
        showContainer(counter(rst3Dcontainer->RecordCount()), &jet::Recordset::MoveLast);
    });
}

// --- Loads --------------------------------------------------------------------

void f3D::showCurrentLoad(bool resetStep) {
    lblTotPallet->setText(ofText(PosCurr, rst3Dpallet->RecordCount()));
    m_draw->setActiveStopView(false);
    if (resetStep)
        m_draw->setCurrentStopView(0);
    m_draw->setDrawFinoA(PosCurr);
    m_draw->DrawAll();
    VisualDatiPallet();
}

void f3D::cmd3dBoxInizio_Click() {
    Procedure proc(QStringLiteral("f3D.cmd3dBoxInizio_Click"));
    proc.run([&] {
        proc.at(1000);
        if (pastLast(rst3Dpallet))
            return;
        proc.at(1005);
        PosCurr = 1;
        rst3Dpallet->MoveFirst();
        showCurrentLoad(true);
    });
}

void f3D::cmd3dBoxIndietro_Click() {
    Procedure proc(QStringLiteral("f3D.cmd3dBoxIndietro_Click"));
    proc.run([&] {
        proc.at(1000);
        if (pastLast(rst3Dpallet))
            return;
        proc.at(1005);
        PosCurr = counter(long(PosCurr) - 1);
        if (PosCurr < 1) {
            PosCurr = 1;
            return;
        }
        proc.at(1010);
        rst3Dpallet->MovePrevious();
        showCurrentLoad(false);
    });
}

void f3D::cmd3dBoxAvanti_Click() {
    Procedure proc(QStringLiteral("f3D.cmd3dBoxAvanti_Click"));
    proc.run([&] {
        proc.at(1000);
        if (pastLast(rst3Dpallet))
            return;
        proc.at(1005);
        const long count = rst3Dpallet->RecordCount();
        PosCurr = counter(long(PosCurr) + 1);
        if (PosCurr > count) {
            PosCurr = counter(count);
            return;
        }
        proc.at(1010);
        rst3Dpallet->MoveNext();
        showCurrentLoad(false);
    });
}

void f3D::cmd3dBoxFine_Click() {
    Procedure proc(QStringLiteral("f3D.cmd3dBoxFine_Click"));
    proc.run([&] {
        proc.at(1000);
        if (pastLast(rst3Dpallet))
            return;
        proc.at(1005);
        PosCurr = counter(rst3Dpallet->RecordCount());
        rst3Dpallet->MoveLast();
        showCurrentLoad(false);
    });
}

void f3D::lst3Dpallet_Click() {
    Procedure proc(QStringLiteral("f3D.lst3Dpallet_Click"));
    proc.run([&] {
        proc.at(1000);
        const QList<QListWidgetItem*> selected = lst3Dpallet->selectedItems();
        if (selected.size() != 1 || pastLast(rst3Dpallet))
            return;
        PosCurr = counter(long(lst3Dpallet->row(selected.first())) + 1);
        // The load list and the recordset stay on the same load, so the
        // buttons and the step replay go on from the clicked one.
        proc.at(1005);
        rst3Dpallet->setAbsolutePosition(PosCurr);
        proc.at(1010);
        lblTotPallet->setText(ofText(PosCurr, rst3Dpallet->RecordCount()));
        m_draw->setDrawFinoA(PosCurr);
        m_draw->DrawAll();
        VisualDatiPallet();
    });
}

void f3D::cmdStepViewNext_Click() {
    Procedure proc(QStringLiteral("f3D.cmdStepViewNext_Click"));
    proc.run([&] {
        proc.at(1000);
        if (pastLast(rst3Dpallet))
            return;
        proc.at(1005);
        const qint32 shownStep = m_draw->CurrentStopView();
        m_draw->setCurrentStopView(0);
        proc.at(1010);
        jet::Recordset& p = *rst3Dpallet;
        const int column = p.fieldIndex(m_draw->LoadFromWidth() ? QStringLiteral("MG04_STEPVIEWY")
                                                                : QStringLiteral("MG04_STEPVIEWX"));
        const auto stepAt = [&](int position) {
            return bFunction::NVL(p.valueAt(position - 1, column), 0).toInt();
        };
        proc.at(1015);
        const long count = p.RecordCount();
        const StepWalk::Result walk = StepWalk::next(PosCurr, int(count), stepAt);
        p.setAbsolutePosition(walk.position);
        PosCurr = counter(walk.position);
        proc.at(1020);
        lblTotPallet->setText(ofText(PosCurr, count));
        m_draw->setCurrentStopView(walk.target != 0 ? walk.target : shownStep);
        proc.at(1025);
        m_draw->setActiveStopView(true);
        m_draw->setDrawFinoA(PosCurr);
        m_draw->DrawAll();
        VisualDatiPallet();
    });
}

// --- Display options and views ------------------------------------------------

void f3D::chkShowTextOnBox_Click() {
    Procedure proc(QStringLiteral("f3D.chkShowTextOnBox_Click"));
    proc.run([&] {
        proc.at(1000);
        m_draw->setShowTextOnBox(ticked(chkShowTextOnBox));
        m_draw->DrawAll();
    });
}

void f3D::chkMetro_Click() {
    Procedure proc(QStringLiteral("f3D.chkMetro_Click"));
    proc.run([&] {
        proc.at(1000);
        m_draw->setShowMeters(ticked(chkMetro));
        m_draw->DrawAll();
    });
}

void f3D::chkDrawOnlyLastBox_Click() {
    Procedure proc(QStringLiteral("f3D.chkDrawOnlyLastBox_Click"));
    proc.run([&] {
        proc.at(1000);
        m_draw->setShowOnlyLast(ticked(chkDrawOnlyLastBox));
        m_draw->DrawAll();
    });
}

void f3D::chkHighlightLast_Click() {
    Procedure proc(QStringLiteral("f3D.chkHighlightLast_Click"));
    proc.run([&] {
        proc.at(1000);
        m_draw->setHighlightsLast(ticked(chkHighlightLast));
        m_draw->DrawAll();
    });
}

void f3D::zoomView(qint16 side) {
    m_draw->ZoomAll(false, side);
}

void f3D::cmdZoomAll_Click() {
    Procedure proc(QStringLiteral("f3D.cmdZoomAll_Click"));
    proc.run([&] { zoomView(0); });
}

void f3D::cmdZoomFront_Click() {
    Procedure proc(QStringLiteral("f3D.cmdZoomFront_Click"));
    proc.run([&] { zoomView(1); });
}

void f3D::cmdZoomTop_Click() {
    Procedure proc(QStringLiteral("f3D.cmdZoomTop_Click"));
    proc.run([&] { zoomView(2); });
}

void f3D::cmdZoomLeft_Click() {
    Procedure proc(QStringLiteral("f3D.cmdZoomLeft_Click"));
    proc.run([&] { zoomView(3); });
}

void f3D::cmdZoomRight_Click() {
    Procedure proc(QStringLiteral("f3D.cmdZoomRight_Click"));
    proc.run([&] { zoomView(4); });
}

void f3D::wlMouse_WheelRotation(qint32 r) {
    Procedure proc(QStringLiteral("f3D.wlMouse_WheelRotation"));
    proc.run([&] {
        proc.at(1000);
        m_draw->zZoom = static_cast<float>(m_draw->zZoom + r / 2.0);
        m_draw->DrawAll();
    });
}

void f3D::Draw3D1_MoveScene(float ZoomX, float ZoomY, float ZoomZ, float RotationX, float RotationY,
                            float RotationZ) {
    Procedure proc(QStringLiteral("f3D.Draw3D1_MoveScene"));
    proc.run([&] {
        proc.at(1000);
        const QLocale locale;
        const auto text = [&](float v) {
            return locale.toString(double(v), 'g', 7);
        };
        txtZoomX->setText(text(ZoomX));
        txtZoomY->setText(text(ZoomY));
        txtZoomZ->setText(text(ZoomZ));
        txtRotationX->setText(text(RotationX));
        txtRotationY->setText(text(RotationY));
        txtRotationZ->setText(text(RotationZ));
    });
}
