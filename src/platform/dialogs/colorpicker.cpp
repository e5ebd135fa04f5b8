// A palette pop-up of forty colours in the familiar office arrangement, plus
// the full colour dialog.
#include "platform/dialogs/colorpicker.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// Eight columns by five rows, as red, green, blue.
const QRgb kPalette[] = {
    0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399, 0x333333,
    0x800000, 0xFF6600, 0x808000, 0x008000, 0x008080, 0x0000FF, 0x666699, 0x808080,
    0xFF0000, 0xFF9900, 0x99CC00, 0x339966, 0x33CCCC, 0x3366FF, 0x800080, 0x969696,
    0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x00CCFF, 0x993366, 0xC0C0C0,
    0xFF99CC, 0xFFCC99, 0xFFFF99, 0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF,
};

// Fills a square with the colour and draws a grey one-pixel frame at size - 1, so its right and
// bottom edges fall inside the pixmap.
QIcon swatchIcon(const QColor& color, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(0, 0, size - 1, size - 1);
    return QIcon(pixmap);
}

} // namespace

// The program's value keeps red in the lowest byte, then green, then blue: 0x0080FF gives red 255,
// green 128, blue 0.
QColor ColorPicker::toQColor(int color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The inverse of toQColor: red 255, green 128, blue 0 gives 255 + 32768 = 33023 (0x80FF).
int ColorPicker::fromQColor(const QColor& color) {
    return color.red() + 256 * color.green() + 65536 * color.blue();
}

ColorPicker::ColorPicker(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ColorPicker"));
    m_button = new QToolButton(this);
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);

    m_popup = new QMenu(this);
    auto* panel = new QWidget(m_popup);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(3);
    int index = 0;
    for (QRgb rgb : kPalette) {
        // kPalette is written as 0xRRGGBB, the reverse byte order of the program's values, so
        // QColor reads it and fromQColor repacks it: 0x993300 gives 153 + 256 × 51 = 13209.
        const QColor color(rgb);
        auto* swatch = new QToolButton(panel);
        swatch->setAutoRaise(true);
        swatch->setIcon(swatchIcon(color, 14));
        swatch->setProperty("colorValue", fromQColor(color));
        swatch->setToolTip(color.name());
        // Only the colour shows: the tip names the swatch for the
        // desktop's accessibility layer.
        swatch->setAccessibleName(swatch->toolTip());
        // The lambda captures the swatch's colour, so a click picks it without reading the
        // colorValue property.
        connect(swatch, &QToolButton::clicked, this, [this, color] { pick(fromQColor(color)); });
        // Row index / 8 and column index % 8: swatch 13 sits at row 1, column 5, and the forty
        // swatches fill rows 0 to 4.
        grid->addWidget(swatch, index / 8, index % 8);
        m_swatches.append(swatch);
        ++index;
    }
    auto* more = new QPushButton(QStringLiteral("Altri colori..."), panel);
    // The menu is hidden before the modal colour dialog opens, which starts from the current
    // colour; a cancelled dialog returns an invalid colour, so the colour stays and clicked is not
    // emitted.
    connect(more, &QPushButton::clicked, this, [this] {
        m_popup->hide();
        const QColor chosen = QColorDialog::getColor(toQColor(m_color), this);
        if (chosen.isValid())
            pick(fromQColor(chosen));
    });
    // Row 5 is the first row under the palette; the button spans all eight columns.
    grid->addWidget(more, 5, 0, 1, 8);
    // The menu holds the whole panel as one widget action; InstantPopup opens it on any click of
    // the button.
    auto* action = new QWidgetAction(m_popup);
    action->setDefaultWidget(panel);
    m_popup->addAction(action);
    m_button->setMenu(m_popup);
    paintButton();
}

void ColorPicker::setColor(int color) {
    m_color = color;
    paintButton();
}

void ColorPicker::setDefaultColor(int color) {
    m_defaultColor = color;
}

void ColorPicker::showOver(const QRect& cell) {
    setGeometry(cell);
    raise();
    show();
    setFocus();
}

// Stores and repaints before emitting, so an owner answering clicked already reads the new
// colour().
void ColorPicker::pick(int color) {
    m_popup->hide();
    setColor(color);
    emit clicked();
}

void ColorPicker::paintButton() {
    // The swatch is at least 12 pixels tall and twice as wide as tall: a 30-pixel button gives a
    // 44 × 22 icon.
    const int side = qMax(12, m_button->height() - 8);
    m_button->setIconSize(QSize(side * 2, side));
    QPixmap pixmap(side * 2, side);
    pixmap.fill(toQColor(m_color));
    QPainter painter(&pixmap);
    painter.setPen(QColor(100, 100, 100));
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    m_button->setIcon(QIcon(pixmap));
}
