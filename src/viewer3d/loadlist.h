// The entries of the viewer's load list: one per load of the shown container,
// in loading order, each drawn as a square in the load's colour with its
// running number, a gap, and a text block of four lines — the box code in
// bold, the sizes, the position and the destination. Codes and destinations
// are drawn as plain text, whatever characters they hold. Each entry carries
// the scene item's key as its tag.
#pragma once

#include <QString>
#include <QStyledItemDelegate>

struct cItem;
class QListWidgetItem;

namespace LoadList {

// Data roles of an entry.
enum Role {
    OrderRole = Qt::UserRole + 1, // running number, int
    ColourRole,                   // the load's colour as "#RRGGBB"
    CodeRole,                     // box code
    SizesRole,                    // "Ln. L Lr. W Al. H"
    PositionRole,                 // "X: x Y: y Z: z"
    DestinationRole,              // "Dest: " + destination
    TagRole,                      // the scene item's key
};

struct Entry {
    qint32 order = 0;
    QString colour;
    QString code;
    QString sizes;
    QString position;
    QString destination;
    QString tag;
};

// The entry of a scene item; `colourHtml` is the item's colour as
// "#RRGGBB", `destination` the load's destination (empty for none).
// Numbers are written in the shortest form with the locale's decimal
// separator and no grouping (1200 gives 1200, 12.5 gives 12,5 in Italian).
Entry makeEntry(const cItem& item, const QString& colourHtml, const QString& destination);

// A number as the entry writes it.
QString number(double value);

// Stores the entry in a list item, and reads it back.
void store(QListWidgetItem& item, const Entry& entry);
Entry read(const QListWidgetItem& item);

// Draws the entries: the colour square with the number, the gap and the
// text block; a selected entry gets the selection colour behind its text.
class Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace LoadList
