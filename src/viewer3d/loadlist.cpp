#include "viewer3d/loadlist.h"

#include "render3d/citem.h"

#include <QListWidgetItem>
#include <QLocale>
#include <QPainter>

namespace LoadList {

namespace {

// Sizes of an entry in pixels: a 55 x 55 square, a 5-pixel gap, one pixel
// of padding all round.
constexpr int kSquare = 55;
constexpr int kGap = 5;
constexpr int kPadding = 1;
constexpr int kNumberPointSize = 18;

} // namespace

QString number(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', QLocale::FloatingPointShortest);
}

Entry makeEntry(const cItem& item, const QString& colourHtml, const QString& destination) {
    Entry e;
    e.order = item.Order;
    e.colour = colourHtml;
    e.code = item.Code;
    e.sizes = QStringLiteral("Ln. ") + number(item.L) + QStringLiteral(" Lr. ") + number(item.W) +
              QStringLiteral(" Al. ") + number(item.H);
    e.position = QStringLiteral("X: ") + number(item.X) + QStringLiteral(" Y: ") + number(item.Y) +
                 QStringLiteral(" Z: ") + number(item.Z);
    e.destination = QStringLiteral("Dest: ") + destination;
    e.tag = item.key;
    return e;
}

void store(QListWidgetItem& item, const Entry& e) {
    item.setData(OrderRole, e.order);
    item.setData(ColourRole, e.colour);
    item.setData(CodeRole, e.code);
    item.setData(SizesRole, e.sizes);
    item.setData(PositionRole, e.position);
    item.setData(DestinationRole, e.destination);
    item.setData(TagRole, e.tag);
    // What assistive tools and keyboard search read.
    item.setText(QString::number(e.order) + u' ' + e.code);
}

Entry read(const QListWidgetItem& item) {
    Entry e;
    e.order = item.data(OrderRole).toInt();
    e.colour = item.data(ColourRole).toString();
    e.code = item.data(CodeRole).toString();
    e.sizes = item.data(SizesRole).toString();
    e.position = item.data(PositionRole).toString();
    e.destination = item.data(DestinationRole).toString();
    e.tag = item.data(TagRole).toString();
    return e;
}

void Delegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                     const QModelIndex& index) const {
    painter->save();
    const QRect cell = option.rect.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());

    const QRect square(cell.left(), cell.top() + (cell.height() - kSquare) / 2, kSquare, kSquare);
    painter->fillRect(square, QColor(index.data(ColourRole).toString()));
    painter->setPen(QColor(0xDD, 0xDD, 0xDD));
    painter->drawRect(square.adjusted(0, 0, -1, -1));
    QFont numberFont = option.font;
    numberFont.setPixelSize(kNumberPointSize * 4 / 3);
    painter->setFont(numberFont);
    painter->setPen(Qt::black);
    painter->drawText(square, Qt::AlignCenter, index.data(OrderRole).toString());

    const QRect text(square.right() + 1 + kGap, cell.top(), cell.right() - square.right() - kGap,
                     cell.height());
    const QColor ink =
        selected ? option.palette.highlightedText().color() : option.palette.text().color();
    painter->setPen(ink);
    QFont bold = option.font;
    bold.setBold(true);
    const QFontMetrics plainMetrics(option.font);
    const QFontMetrics boldMetrics(bold);
    const int lineHeight = qMax(plainMetrics.height(), boldMetrics.height());
    int y = text.top() + (text.height() - 4 * lineHeight) / 2;
    const auto line = [&](const QString& s, const QFont& font) {
        painter->setFont(font);
        const QFontMetrics m(font);
        painter->drawText(QRect(text.left(), y, text.width(), lineHeight),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          m.elidedText(s, Qt::ElideRight, text.width()));
        y += lineHeight;
    };
    line(index.data(CodeRole).toString(), bold);
    line(index.data(SizesRole).toString(), option.font);
    line(index.data(PositionRole).toString(), option.font);
    line(index.data(DestinationRole).toString(), option.font);
    painter->restore();
}

QSize Delegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    QFont bold = option.font;
    bold.setBold(true);
    const int lineHeight = qMax(QFontMetrics(option.font).height(), QFontMetrics(bold).height());
    const int height = qMax(kSquare, 4 * lineHeight) + 2 * kPadding;
    return {option.rect.width(), height};
}

} // namespace LoadList
