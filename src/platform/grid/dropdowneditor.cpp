// The drop-down editor: its list, and the wait for rows read apart.
#include "platform/grid/dropdowneditor.h"

#include "platform/grid/dropdowngrid.h"
#include "platform/grid/recordsetmodel.h"
#include "platform/jet/recordset.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

namespace {

// The least width of a drop-down list, whatever its columns.
constexpr int kListMinimumWidth = 360;

} // namespace

DropDownEditor::DropDownEditor(const DropDownGrid& dropDown, QWidget* parent)
    : QComboBox(parent), m_rows(dropDown.model()), m_list(new QTableView(this)) {
    setEditable(true);
    // A typed text is the cell's value, in the list or not; the list shows
    // another table's rows and never takes new ones.
    setInsertPolicy(QComboBox::NoInsert);
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->horizontalHeader()->setStretchLastSection(true);
    setView(m_list);
    setModel(m_rows);
    m_rows->setCaptions(dropDown.captions());
    setModelColumn(qMax(0, dropDown.listColumn()));
    fitListToColumns();

    // Connected after the combo box's own: it has taken the first row's text
    // by the time this runs.
    connect(m_rows, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_keptText = currentText(); });
    connect(m_rows, &QAbstractItemModel::modelReset, this, &DropDownEditor::rowsShown);
    connect(m_rows, &RecordsetModel::readApartFailed, this, [this] {
        m_listAsked = false;
        updateNotice();
    });

    if (parent) {
        m_notice = new QLabel(QStringLiteral("Lettura delle righe in corso..."), parent);
        m_notice->setObjectName(QStringLiteral("DropDownReadingNotice"));
        m_notice->setStyleSheet(QStringLiteral("QLabel#DropDownReadingNotice { background: "
                                               "#ffffe1; color: #2d3540; border: 1px solid "
                                               "#767676; padding: 2px 6px; }"));
        m_notice->hide();
    }
}

DropDownEditor::~DropDownEditor() {
    delete m_notice;
}

bool DropDownEditor::rowsBeingRead() const {
    const jet::Recordset* rows = m_rows->recordset();
    return rows && rows->rowsBeingRead();
}

bool DropDownEditor::saysRowsAreBeingRead() const {
    return m_notice && !m_notice->isHidden();
}

void DropDownEditor::showPopup() {
    if (rowsBeingRead()) {
        m_listAsked = true;
        updateNotice();
        return;
    }
    QComboBox::showPopup();
}

void DropDownEditor::rowsShown() {
    const QString text = m_keptText;
    // An empty cell names no entry: no need to walk every row for it.
    setCurrentIndex(text.isEmpty() ? -1 : findText(text));
    setEditText(text);
    fitListToColumns();
    updateNotice();
    if (m_listAsked && !rowsBeingRead()) {
        m_listAsked = false;
        // Opened once the hand-over that brought the rows has ended: the
        // recordset is still telling its other models.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isVisible())
                    QComboBox::showPopup();
            },
            Qt::QueuedConnection);
    }
}

void DropDownEditor::updateNotice() {
    if (!m_notice)
        return;
    const bool reading = isVisible() && rowsBeingRead();
    if (reading)
        placeNotice();
    m_notice->setVisible(reading);
}

void DropDownEditor::placeNotice() {
    const QWidget* area = m_notice->parentWidget();
    m_notice->adjustSize();
    const QRect cell = geometry();
    // Under the cell, or over it where the grid ends first.
    int top = cell.bottom() + 1;
    if (top + m_notice->height() > area->height())
        top = qMax(0, cell.top() - m_notice->height());
    const int left = qMax(0, qMin(cell.left(), area->width() - m_notice->width()));
    m_notice->move(left, top);
    m_notice->raise();
}

void DropDownEditor::fitListToColumns() {
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->resizeColumnsToContents();
    int width = 2 * m_list->frameWidth() + m_list->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < m_list->model()->columnCount(); ++column)
        width += m_list->columnWidth(column);
    m_list->setMinimumWidth(qMax(kListMinimumWidth, width));
}

void DropDownEditor::moveEvent(QMoveEvent* event) {
    QComboBox::moveEvent(event);
    updateNotice();
}

void DropDownEditor::resizeEvent(QResizeEvent* event) {
    QComboBox::resizeEvent(event);
    updateNotice();
}

void DropDownEditor::showEvent(QShowEvent* event) {
    QComboBox::showEvent(event);
    updateNotice();
}

void DropDownEditor::hideEvent(QHideEvent* event) {
    QComboBox::hideEvent(event);
    updateNotice();
}
