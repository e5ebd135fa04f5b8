// Moving and sizing one edge of a control at a time, as the panel layout and
// the splitter bars do: each call changes one of Left, Top, Width, Height and
// keeps the others. A width or height below zero is refused and leaves the
// control as it was (the call returns false).
#pragma once

class QWidget;

namespace PanelGeometry {

void setLeft(QWidget* widget, int left);
void setTop(QWidget* widget, int top);
bool setWidth(QWidget* widget, int width);
bool setHeight(QWidget* widget, int height);

} // namespace PanelGeometry
