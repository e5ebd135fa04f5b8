// Splitter: divides an area of the form into two panels separated by a bar
// the user can drag, and lays two widgets of the form over the panels:
// FirstObject before the bar, SecondObject after it. Horizontal puts the
// panels side by side, Vertical stacks them. Minimum panel sizes bound the
// bar; FixPanel chooses the panel that keeps its size when the splitter is
// resized; LockFirstPanel pins the first panel and stops dragging. While the
// bar is dragged, Splitting reports the two panels' shares in per cent.
//
// The objects are placed in the coordinates of their own parent, measured
// from its top-left corner, so they line up with the panels when the
// splitter stands at that corner. Everything is in pixels.
#pragma once

#include "drawing/gleamformsexport.h"
#include "drawing/olecolor.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

namespace Gleamforms {

class GLEAMFORMS_EXPORT Splitter : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Oriented READ Oriented WRITE setOriented)
    Q_PROPERTY(int FixPanel READ FixPanel WRITE setFixPanel)
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(uint SplitColor READ SplitColor WRITE setSplitColor)
    Q_PROPERTY(qint16 SplitSize READ SplitSize WRITE setSplitSize)
    Q_PROPERTY(qint16 MinimunFirstPanel READ MinimunFirstPanel WRITE setMinimunFirstPanel)
    Q_PROPERTY(qint16 LockSizeFirstPanel READ LockSizeFirstPanel WRITE setLockSizeFirstPanel)
    Q_PROPERTY(qint16 MinimunSecondPanel READ MinimunSecondPanel WRITE setMinimunSecondPanel)
    Q_PROPERTY(qint16 LockSizeSecondPanel READ LockSizeSecondPanel WRITE setLockSizeSecondPanel)

public:
    enum Oriented_Constant { Horizontal = 0, Vertical = 1 };
    Q_ENUM(Oriented_Constant)
    enum FixPanel_Constant { FirstPanel = 1, SecondPanel = 2 };
    Q_ENUM(FixPanel_Constant)

    // A newly placed splitter, 213 × 151 pixels, the bar at (55, 50) until
    // the first layout pass.
    explicit Splitter(QWidget* parent = nullptr);

    // Any value other than 0 acts as Vertical; sets the bar's pointer and
    // lays out.
    int Oriented() const { return Oriented_; }
    void setOriented(int value);
    // Any value other than 2 acts as FirstPanel; lays out.
    int FixPanel() const { return FixPanel_; }
    void setFixPanel(int value);
    // Stored only: the objects take their places at the next layout pass.
    QWidget* FirstObject() const { return FirstObject_; }
    void setFirstObject(QWidget* value);
    QWidget* SecondObject() const { return SecondObject_; }
    void setSecondObject(QWidget* value);
    OleColor BackColor() const { return BackColor_; }
    void setBackColor(OleColor value);
    OleColor SplitColor() const { return SplitColor_; }
    void setSplitColor(OleColor value);
    // 1 to 20 pixels; lays out.
    qint16 SplitSize() const { return SplitSize_; }
    void setSplitSize(qint16 value);
    // The four panel sizes: a value not above SplitSize becomes SplitSize.
    qint16 MinimunFirstPanel() const { return MinimunFirstPanel_; }
    void setMinimunFirstPanel(qint16 value);
    qint16 LockSizeFirstPanel() const { return LockSizeFirstPanel_; }
    void setLockSizeFirstPanel(qint16 value);
    qint16 MinimunSecondPanel() const { return MinimunSecondPanel_; }
    void setMinimunSecondPanel(qint16 value);
    // Stored and persisted; no layout reads it.
    qint16 LockSizeSecondPanel() const { return LockSizeSecondPanel_; }
    void setLockSizeSecondPanel(qint16 value);

    // True pins the first panel at LockSizeFirstPanel and stops dragging;
    // False releases it and lays out with the minimums again.
    void LockFirstPanel(bool StateLock);

    // The bar (its left, or its top when Vertical, is the split position).
    QWidget* bar() const { return picResize; }

    // The property bag, with its own defaults: the objects are saved by
    // their object names and found again among the siblings of the
    // splitter. Reading takes the values as stored and lays nothing out.
    void WriteProperties(QVariantMap& bag) const;
    void ReadProperties(const QVariantMap& bag);

signals:
    void PropertyChanged(const QString& name);
    // The shares of the first and second panel in per cent (adding to 100),
    // on every move of the bar with the left button down while not locked.
    void Splitting(float FirstPerc, float SecondPerc);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool vertical() const { return Oriented_ != 0; }
    void changed(const char* name);
    void applyPointer();
    void LayoutPass();
    void placeObjects(int split);
    void barMove(QMouseEvent* event);

    int Oriented_ = Horizontal;
    int FixPanel_ = FirstPanel;
    QPointer<QWidget> FirstObject_;
    QPointer<QWidget> SecondObject_;
    OleColor BackColor_ = kSystemAppWorkspace;
    OleColor SplitColor_ = kSystemButtonFace;
    qint16 SplitSize_ = 5;
    qint16 MinimunFirstPanel_ = 60;
    qint16 LockSizeFirstPanel_ = 30;
    qint16 MinimunSecondPanel_ = 60;
    qint16 LockSizeSecondPanel_ = 30;

    QWidget* picResize = nullptr;
    QPointF press_;
    QSize lastSize_{0, 0};
    bool locked_ = false;
    bool inLayout_ = false;
};

} // namespace Gleamforms
