// A push button of the bars: see navbutton.h.
#include "navbar/navbutton.h"

#include "navbar/navicons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace Trackpane {

namespace {
// Room between the bevel and the content.
constexpr int kPadding = 2;
} // namespace

NavButton::NavButton(const QString& name, const QString& tag, int tabIndex, int iconSize,
                     QWidget* parent)
    : QAbstractButton(parent), tag_(tag), tabIndex_(tabIndex), iconSize_(iconSize) {
    setObjectName(name);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    // The hint names the button for the desktop's accessibility layer, also
    // when the button shows only its picture.
    setAccessibleName(tag);
    if (iconSize > 0) {
        setIcon(NavIcons::icon(name));
        setIconSize(QSize(iconSize, iconSize));
    }
}

QSize NavButton::sizeHint() const {
    return size();
}

void NavButton::mouseMoveEvent(QMouseEvent* event) {
    emit PointerMoved(this);
    QAbstractButton::mouseMoveEvent(event);
}

void NavButton::enterEvent(QEnterEvent* event) {
    emit PointerMoved(this);
    QAbstractButton::enterEvent(event);
}

void NavButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    if (isDown())
        option.state |= QStyle::State_Sunken;
    else
        option.state |= QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

    const QRect inner = rect().adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QPixmap pixmap =
        iconSize_ > 0 ? icon().pixmap(QSize(iconSize_, iconSize_), devicePixelRatioF(), mode)
                      : QPixmap();
    const QString caption = text();
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));

    if (caption.isEmpty()) {
        if (!pixmap.isNull()) {
            const QRect target(QPoint(0, 0), QSize(iconSize_, iconSize_));
            painter.drawPixmap(target.translated(rect().center() - target.center()), pixmap);
        }
        return;
    }
    if (pixmap.isNull()) {
        painter.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, caption);
        return;
    }
    // A small icon sits beside its caption (the lower row), a large one above it.
    if (iconSize_ <= 16) {
        const int top = (height() - iconSize_) / 2;
        painter.drawPixmap(kPadding + 1, top, pixmap);
        const QRect textRect = inner.adjusted(iconSize_ + 4, 0, 0, 0);
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, caption);
        return;
    }
    const int left = (width() - iconSize_) / 2;
    painter.drawPixmap(left, kPadding + 2, pixmap);
    const QRect textRect(inner.left(), kPadding + iconSize_ + 3, inner.width(),
                         inner.bottom() - (kPadding + iconSize_ + 3) + 1);
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, caption);
}

} // namespace Trackpane
