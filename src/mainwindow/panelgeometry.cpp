#include "mainwindow/panelgeometry.h"

#include <QWidget>

namespace PanelGeometry {

void setLeft(QWidget* widget, int left) {
    widget->move(left, widget->y());
}

void setTop(QWidget* widget, int top) {
    widget->move(widget->x(), top);
}

bool setWidth(QWidget* widget, int width) {
    if (width < 0)
        return false;
    widget->resize(width, widget->height());
    return true;
}

bool setHeight(QWidget* widget, int height) {
    if (height < 0)
        return false;
    widget->resize(widget->width(), height);
    return true;
}

} // namespace PanelGeometry
