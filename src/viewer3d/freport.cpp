#include "viewer3d/freport.h"

#include "platform/report/reportpreview.h"
#include "services/resumenext.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

fReport::fReport(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("fReport"));
    setWindowTitle(QStringLiteral("Stampa"));
    setWindowIcon(QApplication::windowIcon());
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
    font.setPointSizeF(8.25);
    setFont(font);

    PRT = new ReportPreview(this);
    PRT->setObjectName(QStringLiteral("PRT"));

    // 12450 x 9000 twips, in the middle of the screen.
    resize(830, 600);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), size());
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
}

void fReport::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

void fReport::Form_Resize() {
    ResumeNext skip;
    skip.step([&] { PRT->setGeometry(0, 0, width(), height()); });
}
