// f3D: the window's life — its one instance, loading, layout, the mouse-help
// panel and unloading.
#include "viewer3d/f3d.h"

#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "render3d/draw3d.h"
#include "services/procedure.h"
#include "services/resumenext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QWheelEvent>

namespace {

QPointer<f3D> g_instance;

// Qt reports the wheel in eighths of a degree, 120 to a notch; the viewer
// counts 2 to a notch.
constexpr int kAnglePerUnit = 60;

} // namespace

// The owner counts only when this call creates the viewer; later calls return the existing one and
// ignore `owner`.
f3D* f3D::Instance(QWidget* owner) {
    if (!g_instance)
        g_instance = new f3D(owner);
    return g_instance;
}

// Returns null after Release() or after the viewer was deleted any other way, since the QPointer
// clears itself when its object is destroyed.
f3D* f3D::Existing() {
    return g_instance;
}

// Deleting a null QPointer does nothing, so a second Release() is harmless. A viewer still loaded
// is unloaded by its destructor.
void f3D::Release() {
    delete g_instance;
}

// connectControls needs the widgets that buildControls creates, so it runs second. Settings and
// mode texts wait for the first Draw3D1() call.
f3D::f3D(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("f3D"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    setWindowIcon(QApplication::windowIcon());
    buildControls();
    connectControls();
}

// m_unloaded is set once done() has unloaded the viewer, so the settings are saved and the
// connection closed only once.
f3D::~f3D() {
    if (m_loaded && !m_unloaded)
        Form_Unload();
}

// m_loaded is set before Form_Load runs, so a Draw3D1() call made while loading returns the view
// without loading again.
Draw3D* f3D::Draw3D1() {
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    return m_draw;
}

// Settings come first: the MouseVisible they restore decides which mouse panel shows. The mode
// texts are set before ResizePicInfo, so the info box is measured on the final text.
void f3D::Form_Load() {
    Procedure proc(QStringLiteral("f3D.Form_Load"));
    proc.run([&] {
        proc.at(1000);
        LoadAllFormSetting(this);
        proc.at(1005);
        picMouse->setVisible(MouseVisible != 0);
        picMouseMini->setVisible(MouseVisible == 0);
        proc.at(1010);
        // ResizePicInfo makes picInfo 10 pixels larger than the label each way, so this leaves a
        // 5-pixel margin on every side.
        lblInfo->move(5, 5);
        proc.at(1015);
        applyModeTexts();
        proc.at(1020);
        ResizePicInfo();
        Form_Resize();
    });
}

// Any other mode leaves the caption and the label text as they are. adjustSize refits the label to
// whichever text it now has.
void f3D::applyModeTexts() {
    if (TipoVisualizzazione == 0) {
        setWindowTitle(QStringLiteral("Anteprima 3D dell'ottimizzazione"));
        lblInfo->setText(QStringLiteral("Ottimizzazione corrente"));
    } else if (TipoVisualizzazione == 1) {
        setWindowTitle(QStringLiteral("Visualizzazione 3D del Piano di Carico"));
        lblInfo->setText(QStringLiteral("Piano di Carico"));
    }
    lblInfo->adjustSize();
}

// For example, a 120×14 label gives a 130×24 box. rqd is stretched over the whole box and rqd2
// over the 200×125 mouse panel.
void f3D::ResizePicInfo() {
    Procedure proc(QStringLiteral("f3D.ResizePicInfo"));
    proc.run([&] {
        proc.at(1000);
        lblInfo->adjustSize();
        picInfo->resize(lblInfo->width() + 10, lblInfo->height() + 10);
        proc.at(1005);
        rqd->setGeometry(0, 0, picInfo->width(), picInfo->height());
        rqd2->setGeometry(0, 0, picMouse->width(), picMouse->height());
    });
}

void f3D::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The print draws its pictures at a size of its own; the layout follows
    // the window when the print is over.
    if (!m_printing)
        Form_Resize();
}

// Traced for a 1040×532 window: the view is 835×441 and the list is 205×441 at x=835. The toolbar
// goes to y=441. The print bar goes to (282, 243), and the mouse panel to (635, 316).
void f3D::Form_Resize() {
    // Each placement that cannot be made (a window smaller than the list or
    // the toolbar) is skipped and the next one runs; nothing is reported.
    ResumeNext skip;
    // The throw is what makes ResumeNext skip a step: a window too small for the list or the
    // toolbar leaves them where they were.
    const auto require = [](bool ok) {
        if (!ok)
            throw std::invalid_argument("Invalid procedure call or argument");
    };
    const QSize inner = size();
    skip.step([&] { pic3D->setGeometry(0, 0, inner.width(), inner.height()); });
    // Read back after pic3D is placed. The list keeps the width it was built with, because each
    // placement reuses its current width.
    const int listWidth = lst3Dpallet->width();
    const int toolbarHeight = pic3DToolbar->height();
    const int viewWidth = pic3D->width() - listWidth;
    const int viewHeight = pic3D->height() - toolbarHeight;
    skip.step([&] {
        require(viewWidth >= 0 && viewHeight >= 0);
        lst3Dpallet->setGeometry(viewWidth, 0, listWidth, viewHeight);
    });
    skip.step([&] {
        require(viewWidth >= 0 && viewHeight >= 0);
        m_draw->setGeometry(0, 0, viewWidth, viewHeight);
        m_draw->DrawAll();
    });
    // Uses the view's actual height, so if the view step was skipped, the toolbar sits under the
    // view's old height.
    skip.step(
        [&] { pic3DToolbar->setGeometry(0, m_draw->height(), pic3D->width(), toolbarHeight); });
    skip.step([&] {
        prgStampa3D->move((pic3D->width() - listWidth - prgStampa3D->width()) / 2,
                          (pic3D->height() - prgStampa3D->height()) / 2);
    });
    // Both panels are placed at the view's bottom-right corner, whichever of them is visible.
    for (QWidget* panel : {picMouse, static_cast<QWidget*>(picMouseMini)})
        skip.step([&] {
            panel->move(m_draw->width() - panel->width(), m_draw->height() - panel->height());
        });
    skip.clear();
}

// The 0 is stored as the MouseVisible property when the settings are saved, so the next opening
// starts with the panel closed.
void f3D::imgCloseMouse_Click() {
    Procedure proc(QStringLiteral("f3D.imgCloseMouse_Click"));
    proc.run([&] {
        proc.at(1000);
        picMouse->hide();
        picMouseMini->show();
        MouseVisible = 0;
    });
}

void f3D::picMouseMini_Click() {
    Procedure proc(QStringLiteral("f3D.picMouseMini_Click"));
    proc.run([&] {
        proc.at(1000);
        picMouse->show();
        picMouseMini->hide();
        MouseVisible = 1;
    });
}

// Only the close icon, the mini icon and the drawing surface have this filter installed. A
// left-button release on the two labels acts as their click and is consumed.
bool f3D::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == imgCloseMouse) {
            imgCloseMouse_Click();
            return true;
        }
        if (watched == picMouseMini) {
            picMouseMini_Click();
            return true;
        }
    }
    if (event->type() == QEvent::Wheel && watched == m_draw->picDraw()) {
        // Whole units of the wheel; a touch pad's small steps add up.
        m_wheelRemainder += static_cast<QWheelEvent*>(event)->angleDelta().y();
        // At 60 per unit, a 120 notch gives 2 units. Touch-pad steps of 40 give 0 and then 1, with
        // 20 kept. Division truncates toward zero, so -90 gives -1 and keeps -30.
        const int units = m_wheelRemainder / kAnglePerUnit;
        m_wheelRemainder -= units * kAnglePerUnit;
        if (units != 0)
            wlMouse_WheelRotation(units);
        // The wheel is consumed even when no whole unit is reached, so the drawing surface never
        // scrolls on its own.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void f3D::closeEvent(QCloseEvent* event) {
    if (m_printing) {
        m_closeAfterPrint = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Unloading before QDialog::done means the settings are saved and the connection closed by the
// time exec() returns to the dispatcher, which then calls Release().
void f3D::done(int result) {
    // Closing while the print runs would pull its recordsets away: the close
    // waits for the print to end.
    if (m_printing) {
        m_closeAfterPrint = true;
        return;
    }
    if (m_loaded && !m_unloaded)
        Form_Unload();
    QDialog::done(result);
    // Runs after QDialog::done has hidden the viewer.
    giveOwnerBack();
}

// Does nothing when there is no owner or its window is hidden. Only the minimised bit is cleared,
// so an owner that was maximised comes back maximised.
void f3D::giveOwnerBack() {
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible())
        return;
    if (owner->isMinimized())
        owner->setWindowState(owner->windowState() & ~Qt::WindowMinimized);
    owner->raise();
    owner->activateWindow();
}

void f3D::Form_Unload() {
    // Never cancelled; every step runs whatever the one before did.
    m_unloaded = true;
    // m_unloaded was set before any step, so a step that fails can never cause the unload to run
    // again from the destructor.
    ResumeNext skip;
    skip.step([&] { SaveAllFormSetting(this); });
    skip.step([&] { ChiudiConnessione(); });
    // The recordsets are dropped after the connection is closed; reset releases only this object's
    // share of them.
    rst3Dpallet.reset();
    rst3Dcontainer.reset();
    skip.clear();
}
