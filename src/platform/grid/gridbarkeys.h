// GridBarKeys: the keys' way between the grids and the bar of buttons under
// them. Ctrl+Tab or Ctrl+Shift+Tab in a grid's cells moves the keys to the
// bar's first button that can be pressed, once an open cell editor has
// stored its text. On the bar, the key that brought them there goes on to
// the next grid over the bar in its direction, and the other key goes back
// to the grid they came from. So under one grid both keys lead back into
// it, and under two the walk goes round: grid, bar, other grid, bar.
#pragma once

#include <QObject>
#include <QPointer>

#include <cstddef>
#include <vector>

class DataGrid;
class QWidget;

class GridBarKeys : public QObject {
    Q_OBJECT

public:
    // Puts `grid` over `bar`. The grids over one bar take their turns in the
    // order they were put there; the walk lives as long as the bar.
    static void join(DataGrid* grid, QWidget* bar);

private:
    explicit GridBarKeys(QWidget* bar);

    // Ctrl+Tab (forward) or Ctrl+Shift+Tab in a grid's cells.
    void enter(DataGrid* grid, bool forward);
    // The same keys on the bar.
    void leave(bool forward);

    QWidget* m_bar;
    std::vector<QPointer<DataGrid>> m_grids;
    // The grid the keys came from into the bar and the way they went; a
    // button clicked before the keys ever came counts as reached forward
    // from the first grid.
    std::size_t m_from = 0;
    bool m_forward = true;
};
