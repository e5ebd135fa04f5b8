// RectTitle, the titled panel: a flat container that shows a title above a
// description and up to four border lines (top, bottom, left, right), each
// with its own colour, width (1 or 2 pixels) and visibility, or one colour
// and one width for all four. Every property write, and the panel's show,
// resize and click, lay it out again through Disegna. It raises no events.
#pragma once

#include "drawing/gleamformsexport.h"
#include "drawing/olecolor.h"

#include <QFont>
#include <QPointF>
#include <QVariantMap>
#include <QWidget>

class QLabel;

namespace Gleamforms {

// A line element of the panel, drawn by the panel itself. A line `Width`
// pixels wide covers the `Width` rows (columns) that end on its coordinate,
// so it never reaches outside the panel.
struct LineElement {
    QPointF p1;
    QPointF p2;
    qint16 Width = 1;
    OleColor Colour = 0;
    bool Visible = false;
};

class GLEAMFORMS_EXPORT RectTitle : public QWidget {
    Q_OBJECT
    Q_PROPERTY(uint BorderColorUP READ BorderColorUP WRITE setBorderColorUP)
    Q_PROPERTY(uint BorderColorDW READ BorderColorDW WRITE setBorderColorDW)
    Q_PROPERTY(uint BorderColorSX READ BorderColorSX WRITE setBorderColorSX)
    Q_PROPERTY(uint BorderColorDX READ BorderColorDX WRITE setBorderColorDX)
    Q_PROPERTY(uint TitleColor READ TitleColor WRITE setTitleColor)
    Q_PROPERTY(uint DescrColor READ DescrColor WRITE setDescrColor)
    Q_PROPERTY(QString TextTitle READ TextTitle WRITE setTextTitle)
    Q_PROPERTY(QString TextDescr READ TextDescr WRITE setTextDescr)
    Q_PROPERTY(bool UseBorderColorAll READ UseBorderColorAll WRITE setUseBorderColorAll)
    Q_PROPERTY(bool UseBorderSizeAll READ UseBorderSizeAll WRITE setUseBorderSizeAll)
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(uint BorderColor READ BorderColor WRITE setBorderColor)
    Q_PROPERTY(qint16 BorderSize READ BorderSize WRITE setBorderSize)
    Q_PROPERTY(qint16 BorderSizeUP READ BorderSizeUP WRITE setBorderSizeUP)
    Q_PROPERTY(qint16 BorderSizeDW READ BorderSizeDW WRITE setBorderSizeDW)
    Q_PROPERTY(qint16 BorderSizeSX READ BorderSizeSX WRITE setBorderSizeSX)
    Q_PROPERTY(qint16 BorderSizeDX READ BorderSizeDX WRITE setBorderSizeDX)
    Q_PROPERTY(bool ViewBorderAll READ ViewBorderAll WRITE setViewBorderAll)
    Q_PROPERTY(bool ViewBorderUP READ ViewBorderUP WRITE setViewBorderUP)
    Q_PROPERTY(bool ViewBorderDW READ ViewBorderDW WRITE setViewBorderDW)
    Q_PROPERTY(bool ViewBorderSX READ ViewBorderSX WRITE setViewBorderSX)
    Q_PROPERTY(bool ViewBorderDX READ ViewBorderDX WRITE setViewBorderDX)
    Q_PROPERTY(QFont FontTitle READ FontTitle WRITE setFontTitle)
    Q_PROPERTY(QFont FontDescr READ FontDescr WRITE setFontDescr)

public:
    // A newly placed panel (218 × 99 pixels): the defaults, the title in the
    // container's font as "Open Sans Semibold" 18 points, the description
    // in it as "Open Sans" 8 points.
    explicit RectTitle(QWidget* parent = nullptr);

    // Each write stores the value, raises PropertyChanged and lays out.
    // The five widths take 1 or 2: above 2 becomes 2, 0 or below becomes 1.
    OleColor BorderColorUP() const { return BorderColorUP_; }
    void setBorderColorUP(OleColor value);
    OleColor BorderColorDW() const { return BorderColorDW_; }
    void setBorderColorDW(OleColor value);
    OleColor BorderColorSX() const { return BorderColorSX_; }
    void setBorderColorSX(OleColor value);
    OleColor BorderColorDX() const { return BorderColorDX_; }
    void setBorderColorDX(OleColor value);
    OleColor TitleColor() const { return TitleColor_; }
    void setTitleColor(OleColor value);
    OleColor DescrColor() const { return DescrColor_; }
    void setDescrColor(OleColor value);
    QString TextTitle() const { return TextTitle_; }
    void setTextTitle(const QString& value);
    QString TextDescr() const { return TextDescr_; }
    void setTextDescr(const QString& value);
    bool UseBorderColorAll() const { return UseBorderColorAll_; }
    void setUseBorderColorAll(bool value);
    bool UseBorderSizeAll() const { return UseBorderSizeAll_; }
    void setUseBorderSizeAll(bool value);
    OleColor BackColor() const { return BackColor_; }
    void setBackColor(OleColor value);
    OleColor BorderColor() const { return BorderColor_; }
    void setBorderColor(OleColor value);
    qint16 BorderSize() const { return BorderSize_; }
    void setBorderSize(qint16 value);
    qint16 BorderSizeUP() const { return BorderSizeUP_; }
    void setBorderSizeUP(qint16 value);
    qint16 BorderSizeDW() const { return BorderSizeDW_; }
    void setBorderSizeDW(qint16 value);
    qint16 BorderSizeSX() const { return BorderSizeSX_; }
    void setBorderSizeSX(qint16 value);
    qint16 BorderSizeDX() const { return BorderSizeDX_; }
    void setBorderSizeDX(qint16 value);
    bool ViewBorderAll() const { return ViewBorderAll_; }
    void setViewBorderAll(bool value);
    bool ViewBorderUP() const { return ViewBorderUP_; }
    void setViewBorderUP(bool value);
    bool ViewBorderDW() const { return ViewBorderDW_; }
    void setViewBorderDW(bool value);
    bool ViewBorderSX() const { return ViewBorderSX_; }
    void setViewBorderSX(bool value);
    bool ViewBorderDX() const { return ViewBorderDX_; }
    void setViewBorderDX(bool value);
    // The fonts live in the labels: reading returns the label's font.
    QFont FontTitle() const;
    void setFontTitle(const QFont& value);
    QFont FontDescr() const;
    void setFontDescr(const QFont& value);

    // Applies every property and lays out the labels and lines.
    void Disegna();

    // The four line elements as the last layout left them.
    const LineElement& LnUP() const { return LnUP_; }
    const LineElement& LnDW() const { return LnDW_; }
    const LineElement& LnSX() const { return LnSX_; }
    const LineElement& LnDX() const { return LnDX_; }

    // The property bag: every key with its default (the fonts default to
    // the container's font), as stored (no clamping); loading lays nothing
    // out until the panel is shown.
    void WriteProperties(QVariantMap& bag) const;
    void ReadProperties(const QVariantMap& bag);

signals:
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void changed(const char* name);
    QFont containerFont() const;

    OleColor BorderColorUP_ = 0;
    OleColor BorderColorDW_ = 0;
    OleColor BorderColorSX_ = 0;
    OleColor BorderColorDX_ = 0;
    OleColor TitleColor_ = 0;
    OleColor DescrColor_ = 0;
    QString TextTitle_ = QStringLiteral("Title");
    QString TextDescr_ = QStringLiteral("Description");
    bool UseBorderColorAll_ = false;
    bool UseBorderSizeAll_ = false;
    OleColor BackColor_ = 0xE0E0E0u;
    OleColor BorderColor_ = 0;
    qint16 BorderSize_ = 2;
    qint16 BorderSizeUP_ = 1;
    qint16 BorderSizeDW_ = 2;
    qint16 BorderSizeSX_ = 1;
    qint16 BorderSizeDX_ = 1;
    bool ViewBorderAll_ = false;
    bool ViewBorderUP_ = false;
    bool ViewBorderDW_ = true;
    bool ViewBorderSX_ = false;
    bool ViewBorderDX_ = false;

    QLabel* lblTitle = nullptr;
    QLabel* lblDescr = nullptr;
    LineElement LnUP_;
    LineElement LnDW_;
    LineElement LnSX_;
    LineElement LnDX_;
    OleColor surfaceColour_ = 0xFFDEC6u;
};

} // namespace Gleamforms
