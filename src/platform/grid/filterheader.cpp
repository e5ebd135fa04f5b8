// Places the filter editors under the header's sections and keeps them
// there as sections resize, move, hide or scroll.
#include "platform/grid/filterheader.h"

#include <QEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

// Clicks on captions are ignored. The editors are placed again whenever a section resizes or moves
// or the header's geometry changes.
FilterHeader::FilterHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &QHeaderView::sectionResized, this, &FilterHeader::placeEditors);
    connect(this, &QHeaderView::sectionMoved, this, &FilterHeader::placeEditors);
    connect(this, &QHeaderView::geometriesChanged, this, &FilterHeader::placeEditors);
}

// The font's line height plus 8 pixels: a 16-pixel font gives 24.
int FilterHeader::editorHeight() const {
    return fontMetrics().height() + 8;
}

// Reserves or frees the bar's strip first, then shows or hides the editors in it.
void FilterHeader::setFilterBarVisible(bool visible) {
    m_filterBar = visible;
    updateGeometries();
    placeEditors();
}

void FilterHeader::setEditorCount(int count) {
    // Editors are removed and added only at the end of the list, so each editor's captured column
    // stays equal to its position.
    while (m_editors.size() > count)
        delete m_editors.takeLast();
    while (m_editors.size() < count) {
        const int column = int(m_editors.size());
        auto* editor = new QLineEdit(this);
        editor->setObjectName(QStringLiteral("FilterBarEditor"));
        editor->setFrame(false);
        // Filtered so that focus entering the editor can be reported as filterFocused.
        editor->installEventFilter(this);
        connect(editor, &QLineEdit::textEdited, this,
                [this, column] { emit filterEdited(column); });
        m_editors.append(editor);
    }
    placeEditors();
}

QString FilterHeader::filterText(int column) const {
    const QLineEdit* e = editor(column);
    return e ? e->text() : QString();
}

void FilterHeader::setFilterText(int column, const QString& text) {
    if (QLineEdit* e = editor(column)) {
        // Blocked so that setting the text from code emits none of the editor's signals.
        const QSignalBlocker block(e);
        e->setText(text);
    }
}

QSize FilterHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    // The extra height gives the view room for the bar under the captions.
    if (m_filterBar)
        size.setHeight(size.height() + editorHeight());
    return size;
}

void FilterHeader::updateGeometries() {
    // The bottom margin keeps the captions' viewport above the bar, and the editors sit in that
    // strip.
    setViewportMargins(0, 0, 0, m_filterBar ? editorHeight() : 0);
    QHeaderView::updateGeometries();
    placeEditors();
}

void FilterHeader::placeEditors() {
    const int height = editorHeight();
    for (int column = 0; column < m_editors.size(); ++column) {
        QLineEdit* e = m_editors[column];
        // An editor whose column has no section or whose section is hidden stays out of sight.
        const bool shown = m_filterBar && column < count() && !isSectionHidden(column);
        e->setVisible(shown);
        // With a section at 120 and 80 wide, a header 50 high and an editor 24 high, the editor
        // gets x 120, y 26, width 79 and height 23. The spare pixel leaves the section line
        // visible.
        if (shown)
            e->setGeometry(sectionViewportPosition(column), this->height() - height,
                           sectionSize(column) - 1, height - 1);
    }
}

bool FilterHeader::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // Only the editors have this filter; anything else gives -1 and is not reported.
        const int column = int(m_editors.indexOf(static_cast<QLineEdit*>(watched)));
        if (column >= 0)
            emit filterFocused(column);
    }
    // The event is passed on, so the editor still takes the focus.
    return QHeaderView::eventFilter(watched, event);
}
