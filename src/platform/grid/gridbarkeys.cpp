// The keys' way between the grids and their bar: see gridbarkeys.h.
#include "platform/grid/gridbarkeys.h"

#include "platform/grid/datagrid.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTableView>

#include <algorithm>

namespace {

// Shortcuts, because an open cell editor and the view both take Ctrl+Tab for
// the next cell before the grid could see it; each is live while the keys
// are in `owner` or its children.
template <class Slot>
void onKeys(const QKeySequence& keys, QWidget* owner, QObject* context, Slot slot) {
    auto* shortcut = new QShortcut(keys, owner);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, context, slot);
}

const QKeySequence kForward(Qt::CTRL | Qt::Key_Tab);
const QKeySequence kBack(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab);

} // namespace

GridBarKeys::GridBarKeys(QWidget* bar) : QObject(bar), m_bar(bar) {
    onKeys(kForward, bar, this, [this] { leave(true); });
    onKeys(kBack, bar, this, [this] { leave(false); });
}

void GridBarKeys::join(DataGrid* grid, QWidget* bar) {
    auto* keys = bar->findChild<GridBarKeys*>(QString(), Qt::FindDirectChildrenOnly);
    if (!keys)
        keys = new GridBarKeys(bar);
    keys->m_grids.emplace_back(grid);
    onKeys(kForward, grid, keys, [keys, grid] { keys->enter(grid, true); });
    onKeys(kBack, grid, keys, [keys, grid] { keys->enter(grid, false); });
}

void GridBarKeys::enter(DataGrid* grid, bool forward) {
    if (!grid->commitOpenEditor())
        return;
    // The bar's first button in the window's focus order that the keys can
    // reach: hidden and disabled buttons are passed over.
    for (QWidget* w = m_bar->nextInFocusChain(); w && w != m_bar; w = w->nextInFocusChain()) {
        if (m_bar->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            m_from = std::size_t(std::find(m_grids.begin(), m_grids.end(), grid) - m_grids.begin());
            m_forward = forward;
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void GridBarKeys::leave(bool forward) {
    const std::size_t count = m_grids.size();
    const std::size_t step = forward == m_forward ? (forward ? 1 : count - 1) : 0;
    if (DataGrid* grid = m_grids[(m_from + step) % count])
        grid->view()->setFocus(Qt::TabFocusReason);
}
