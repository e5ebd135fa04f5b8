// The titled panel: see recttitle.h.
#include "drawing/recttitle.h"

#include "drawing/bpaint.h"
#include "drawing/propertybag.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace Gleamforms {

namespace {

// Maps any width to 1 or 2: 3 gives 2, 0 and -5 give 1, and 1 and 2 are kept.
qint16 clampWidth(qint16 value) {
    return value > 2 ? 2 : (value <= 0 ? 1 : value);
}

// Only the palette is set here. The labels show the Window colour because the constructor turns on
// auto fill, so the panel's back colour appears behind the text.
void colourLabel(QLabel* label, OleColor back, OleColor text) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, bPaint::toQColor(back));
    palette.setColor(QPalette::WindowText, bPaint::toQColor(text));
    label->setPalette(palette);
}

} // namespace

RectTitle::RectTitle(QWidget* parent) : QWidget(parent) {
    // The labels are children of the panel, so Qt deletes them with it.
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblDescr = new QLabel(this);
    lblDescr->setObjectName(QStringLiteral("lblDescr"));
    lblDescr->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescr->setWordWrap(true);
    // Without auto fill the labels would be transparent and their Window colour from colourLabel
    // would never show.
    for (QLabel* label : {lblTitle, lblDescr})
        label->setAutoFillBackground(true);

    // Both fonts start from the parent passed to the constructor, or a default QFont without one.
    // Only family and size change; every other attribute of the container's font is kept.
    QFont title = containerFont();
    title.setFamily(QStringLiteral("Open Sans Semibold"));
    title.setPointSizeF(18);
    lblTitle->setFont(title);
    QFont descr = containerFont();
    descr.setFamily(QStringLiteral("Open Sans"));
    descr.setPointSizeF(8);
    lblDescr->setFont(descr);
    resize(218, 99);
}

// Every setter except the two text setters goes through here. The signal is emitted before the
// layout runs.
void RectTitle::changed(const char* name) {
    emit PropertyChanged(QString::fromLatin1(name));
    Disegna();
}

void RectTitle::setBorderColorUP(OleColor value) {
    BorderColorUP_ = value;
    changed("BorderColorUP");
}
void RectTitle::setBorderColorDW(OleColor value) {
    BorderColorDW_ = value;
    changed("BorderColorDW");
}
void RectTitle::setBorderColorSX(OleColor value) {
    BorderColorSX_ = value;
    changed("BorderColorSX");
}
void RectTitle::setBorderColorDX(OleColor value) {
    BorderColorDX_ = value;
    changed("BorderColorDX");
}
void RectTitle::setTitleColor(OleColor value) {
    TitleColor_ = value;
    changed("TitleColor");
}
void RectTitle::setDescrColor(OleColor value) {
    DescrColor_ = value;
    changed("DescrColor");
}
// Same path as changed: the signal, then a full layout through Disegna.
void RectTitle::setTextTitle(const QString& value) {
    TextTitle_ = value;
    emit PropertyChanged(QStringLiteral("TextTitle"));
    update();
    Disegna();
}
void RectTitle::setTextDescr(const QString& value) {
    TextDescr_ = value;
    emit PropertyChanged(QStringLiteral("TextDescr"));
    update();
    Disegna();
}
void RectTitle::setUseBorderColorAll(bool value) {
    UseBorderColorAll_ = value;
    changed("UseBorderColorAll");
}
void RectTitle::setUseBorderSizeAll(bool value) {
    UseBorderSizeAll_ = value;
    changed("UseBorderSizeAll");
}
void RectTitle::setBackColor(OleColor value) {
    BackColor_ = value;
    changed("BackColor");
}
void RectTitle::setBorderColor(OleColor value) {
    BorderColor_ = value;
    changed("BorderColor");
}
void RectTitle::setBorderSize(qint16 value) {
    BorderSize_ = clampWidth(value);
    changed("BorderSize");
}
void RectTitle::setBorderSizeUP(qint16 value) {
    BorderSizeUP_ = clampWidth(value);
    changed("BorderSizeUP");
}
void RectTitle::setBorderSizeDW(qint16 value) {
    BorderSizeDW_ = clampWidth(value);
    changed("BorderSizeDW");
}
void RectTitle::setBorderSizeSX(qint16 value) {
    BorderSizeSX_ = clampWidth(value);
    changed("BorderSizeSX");
}
void RectTitle::setBorderSizeDX(qint16 value) {
    BorderSizeDX_ = clampWidth(value);
    changed("BorderSizeDX");
}
void RectTitle::setViewBorderAll(bool value) {
    ViewBorderAll_ = value;
    changed("ViewBorderAll");
}
void RectTitle::setViewBorderUP(bool value) {
    ViewBorderUP_ = value;
    changed("ViewBorderUP");
}
void RectTitle::setViewBorderDW(bool value) {
    ViewBorderDW_ = value;
    changed("ViewBorderDW");
}
void RectTitle::setViewBorderSX(bool value) {
    ViewBorderSX_ = value;
    changed("ViewBorderSX");
}
void RectTitle::setViewBorderDX(bool value) {
    ViewBorderDX_ = value;
    changed("ViewBorderDX");
}
QFont RectTitle::FontTitle() const {
    return lblTitle->font();
}
void RectTitle::setFontTitle(const QFont& value) {
    lblTitle->setFont(value);
    changed("FontTitle");
}
QFont RectTitle::FontDescr() const {
    return lblDescr->font();
}
void RectTitle::setFontDescr(const QFont& value) {
    lblDescr->setFont(value);
    changed("FontDescr");
}

// Called by every setter and by show, resize and press. Texts and colours are applied before any
// geometry, so the title's sizeHint already reflects the new caption when its height is taken.
void RectTitle::Disegna() {
    update();
    // The title label sizes its height to its caption, as an auto-sizing
    // label does.
    lblTitle->setText(TextTitle_);
    lblDescr->setText(TextDescr_);
    // paintEvent fills the panel with this colour. Until the first layout, the initial
    // surfaceColour_ is used instead of BackColor.
    surfaceColour_ = BackColor_;
    colourLabel(lblTitle, BackColor_, TitleColor_);
    colourLabel(lblDescr, BackColor_, DescrColor_);

    // r and bt are the last column and row. At 218 × 99, r is 217 and bt is 98, and the title
    // spans 207 pixels from x 5 to 211; panels narrower than 11 pixels get width 0.
    const int r = width() - 1;
    const int bt = height() - 1;
    const int titleWidth = std::max(0, r - 10);

    // With UseBorderSizeAll, all four lines take BorderSize; otherwise each takes its own width.
    // Colours follow UseBorderColorAll the same way.
    LnUP_.Width = UseBorderSizeAll_ ? BorderSize_ : BorderSizeUP_;
    LnDW_.Width = UseBorderSizeAll_ ? BorderSize_ : BorderSizeDW_;
    LnSX_.Width = UseBorderSizeAll_ ? BorderSize_ : BorderSizeSX_;
    LnDX_.Width = UseBorderSizeAll_ ? BorderSize_ : BorderSizeDX_;
    LnUP_.Colour = UseBorderColorAll_ ? BorderColor_ : BorderColorUP_;
    LnDW_.Colour = UseBorderColorAll_ ? BorderColor_ : BorderColorDW_;
    LnSX_.Colour = UseBorderColorAll_ ? BorderColor_ : BorderColorSX_;
    LnDX_.Colour = UseBorderColorAll_ ? BorderColor_ : BorderColorDX_;

    // u is the top line's width. The title is moved down by u only when the top line is shown, so
    // with the defaults (no ViewBorderAll, no ViewBorderUP) it sits at y 0.
    const int u = UseBorderSizeAll_ ? BorderSize_ : BorderSizeUP_;
    int titleTop = 0;
    if (ViewBorderAll_) {
        LnUP_.Visible = LnDW_.Visible = LnSX_.Visible = LnDX_.Visible = true;
        titleTop = u;
    } else {
        titleTop = ViewBorderUP_ ? u : 0;
        LnUP_.Visible = ViewBorderUP_;
        LnDW_.Visible = ViewBorderDW_;
        LnSX_.Visible = ViewBorderSX_;
        LnDX_.Visible = ViewBorderDX_;
    }
    // The height comes from the label's sizeHint after setText, so a larger FontTitle pushes the
    // description further down.
    lblTitle->setGeometry(5, titleTop, titleWidth, lblTitle->sizeHint().height());

    // With the top line shown, the description gives up BorderSize whatever
    // UseBorderSizeAll says; otherwise the top line's own width.
    int d = 0;
    if (ViewBorderAll_)
        d = UseBorderSizeAll_ ? BorderSize_ : BorderSizeUP_;
    else
        d = ViewBorderUP_ ? BorderSize_ : BorderSizeUP_;
    // The description starts right under the title, at the title's x and width. Its height runs to
    // the last row minus d and never goes below 0.
    const int descrTop = lblTitle->y() + lblTitle->height();
    lblDescr->setGeometry(lblTitle->x(), descrTop, lblTitle->width(),
                          std::max(0, bt - descrTop - d));

    // s is the left line's width, which sets the x of the left line.
    const int s = UseBorderSizeAll_ ? BorderSize_ : BorderSizeSX_;
    // The top line sits on row u-1, so a 2-pixel top line fills rows 0 and 1. The bottom and right
    // lines sit on the last row and column and grow inward. Horizontal lines run from -1 to r+1,
    // and the painter clips the extra pixel at each end.
    LnUP_.p1 = QPointF(-1, u - 1);
    LnUP_.p2 = QPointF(r + 1, u - 1);
    LnDW_.p1 = QPointF(-1, bt);
    LnDW_.p2 = QPointF(r + 1, bt);
    LnSX_.p1 = QPointF(s - 1, 0);
    LnSX_.p2 = QPointF(s - 1, bt);
    LnDX_.p1 = QPointF(r, 0);
    LnDX_.p2 = QPointF(r, bt);
}

void RectTitle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect(), bPaint::toQColor(surfaceColour_));
    // Invisible lines are skipped entirely.
    for (const LineElement* line : {&LnUP_, &LnDW_, &LnSX_, &LnDX_}) {
        if (!line->Visible)
            continue;
        // The ends are put in order with min and max, so p1 and p2 may be given either way round.
        const int x1 = qRound(std::min(line->p1.x(), line->p2.x()));
        const int x2 = qRound(std::max(line->p1.x(), line->p2.x()));
        const int y1 = qRound(std::min(line->p1.y(), line->p2.y()));
        const int y2 = qRound(std::max(line->p1.y(), line->p2.y()));
        // Widths come unclamped from the bag. Zero or below still paints 1 pixel, and a stored 5
        // paints 5 rows.
        const int thickness = std::max<int>(1, line->Width);
        const QColor colour = bPaint::toQColor(line->Colour);
        // Both ends belong to the line; its width grows towards the inside.
        if (y1 == y2)
            painter.fillRect(x1, y1 - thickness + 1, x2 - x1 + 1, thickness, colour);
        else
            painter.fillRect(x1 - thickness + 1, y1, thickness, y2 - y1 + 1, colour);
    }
}

// Lays out again once the panel is shown, which is what applies properties loaded by
// ReadProperties.
void RectTitle::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Disegna();
}

// Every size change recomputes r, bt, the label geometry and the line ends.
void RectTitle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Disegna();
}

// The base handler is not called and the event stays accepted, so the press is not passed on to
// the parent.
void RectTitle::mousePressEvent(QMouseEvent*) {
    Disegna();
}

// Used both for the constructor's label fonts and as the default font in the bag.
QFont RectTitle::containerFont() const {
    return parentWidget() ? parentWidget()->font() : QFont();
}

// Both fonts default to the container's font, so a label font equal to it is left out of the bag.
void RectTitle::WriteProperties(QVariantMap& bag) const {
    using namespace PropertyBag;
    write(bag, "FontTitle", QVariant::fromValue(lblTitle->font()),
          QVariant::fromValue(containerFont()));
    write(bag, "FontDescr", QVariant::fromValue(lblDescr->font()),
          QVariant::fromValue(containerFont()));
    writeColour(bag, "BorderColor", BorderColor_, 0);
    writeColour(bag, "BackColor", BackColor_, 0xE0E0E0u);
    write(bag, "BorderSize", BorderSize_, qint16(2));
    write(bag, "ViewBorderAll", ViewBorderAll_, false);
    write(bag, "ViewBorderUP", ViewBorderUP_, false);
    write(bag, "ViewBorderDW", ViewBorderDW_, true);
    write(bag, "ViewBorderSX", ViewBorderSX_, false);
    write(bag, "ViewBorderDX", ViewBorderDX_, false);
    write(bag, "UseBorderSizeAll", UseBorderSizeAll_, false);
    write(bag, "BorderSizeUP", BorderSizeUP_, qint16(1));
    write(bag, "BorderSizeDW", BorderSizeDW_, qint16(2));
    write(bag, "BorderSizeSX", BorderSizeSX_, qint16(1));
    write(bag, "BorderSizeDX", BorderSizeDX_, qint16(1));
    write(bag, "UseBorderColorAll", UseBorderColorAll_, false);
    writeColour(bag, "BorderColorUP", BorderColorUP_, 0);
    writeColour(bag, "BorderColorDW", BorderColorDW_, 0);
    writeColour(bag, "BorderColorSX", BorderColorSX_, 0);
    writeColour(bag, "BorderColorDX", BorderColorDX_, 0);
    write(bag, "TextTitle", TextTitle_, QStringLiteral("Title"));
    write(bag, "TextDescr", TextDescr_, QStringLiteral("Description"));
    writeColour(bag, "TitleColor", TitleColor_, 0);
    writeColour(bag, "DescrColor", DescrColor_, 0);
}

// Only the fields and label fonts are set: no PropertyChanged is raised and Disegna is not called.
// Widths are not clamped, so a stored 3 stays 3 until a setter clamps it.
void RectTitle::ReadProperties(const QVariantMap& bag) {
    using namespace PropertyBag;
    lblTitle->setFont(readFont(bag, "FontTitle", containerFont()));
    lblDescr->setFont(readFont(bag, "FontDescr", containerFont()));
    BorderColor_ = readColour(bag, "BorderColor", 0);
    BackColor_ = readColour(bag, "BackColor", 0xE0E0E0u);
    BorderSize_ = readShort(bag, "BorderSize", 2);
    ViewBorderAll_ = readBool(bag, "ViewBorderAll", false);
    ViewBorderUP_ = readBool(bag, "ViewBorderUP", false);
    ViewBorderDW_ = readBool(bag, "ViewBorderDW", true);
    ViewBorderSX_ = readBool(bag, "ViewBorderSX", false);
    ViewBorderDX_ = readBool(bag, "ViewBorderDX", false);
    UseBorderSizeAll_ = readBool(bag, "UseBorderSizeAll", false);
    BorderSizeUP_ = readShort(bag, "BorderSizeUP", 1);
    BorderSizeDW_ = readShort(bag, "BorderSizeDW", 2);
    BorderSizeSX_ = readShort(bag, "BorderSizeSX", 1);
    BorderSizeDX_ = readShort(bag, "BorderSizeDX", 1);
    UseBorderColorAll_ = readBool(bag, "UseBorderColorAll", false);
    BorderColorUP_ = readColour(bag, "BorderColorUP", 0);
    BorderColorDW_ = readColour(bag, "BorderColorDW", 0);
    BorderColorSX_ = readColour(bag, "BorderColorSX", 0);
    BorderColorDX_ = readColour(bag, "BorderColorDX", 0);
    TextTitle_ = readText(bag, "TextTitle", QStringLiteral("Title"));
    TextDescr_ = readText(bag, "TextDescr", QStringLiteral("Description"));
    TitleColor_ = readColour(bag, "TitleColor", 0);
    DescrColor_ = readColour(bag, "DescrColor", 0);
}

} // namespace Gleamforms
