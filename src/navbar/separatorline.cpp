// A separator line of the bars: see separatorline.h.
#include "navbar/separatorline.h"

#include <QPainter>

namespace Trackpane {

SeparatorLine::SeparatorLine(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(1, 1);
}

void SeparatorLine::place(int x, int y1, int y2) {
    setGeometry(x, y1, 1, qMax(1, y2 - y1));
}

void SeparatorLine::paintEvent(QPaintEvent*) {
    // The application-workspace system colour has no palette role of its
    // own; Dark is the role nearest to it.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
}

} // namespace Trackpane
