// One of a bar's separators (the indexed set `Ln`): a vertical line one pixel
// wide in the application-workspace colour, placed and shown by the layout.
#pragma once

#include "navbar/trackpaneexport.h"

#include <QWidget>

namespace Trackpane {

class TRACKPANE_EXPORT SeparatorLine : public QWidget {
    Q_OBJECT
public:
    explicit SeparatorLine(QWidget* parent);

    // Places the line on column `x` from row `y1` to row `y2`, the last row
    // not drawn, as a line of the platform's drawing calls.
    void place(int x, int y1, int y2);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Trackpane
