// A push button of the bars: see navbutton.h.
#include "navbar/navbutton.h"

#include "navbar/buttonkeys.h"
#include "navbar/navicons.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace Trackpane {

namespace {
// Room between the bevel and the content.
constexpr int kPadding = 2;

// The button as the desktop's accessibility layer (screen readers, tools that
// drive the window) sees it: named by the caption the planner sees, so that
// saying or searching that caption finds it; a button that shows no caption
// is named by its hint. A hint that is not the name is the description.
class AccessibleNavButton : public QAccessibleWidget {
public:
    explicit AccessibleNavButton(NavButton* button)
        : QAccessibleWidget(button, QAccessible::PushButton) {}

    QString text(QAccessible::Text t) const override {
        const QString name = button()->text().isEmpty() ? button()->Tag() : button()->text();
        if (t == QAccessible::Name)
            return name;
        if (t == QAccessible::Description)
            return button()->Tag() == name ? QString() : button()->Tag();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& actionName) override {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        if (widget()->isEnabled())
            button()->click();
    }

private:
    NavButton* button() const { return static_cast<NavButton*>(widget()); }
};

// Answers for NavButton only; Qt's own interfaces serve every other class.
QAccessibleInterface* accessibleNavButton(const QString& className, QObject* object) {
    if (className == QLatin1String(NavButton::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new AccessibleNavButton(static_cast<NavButton*>(object));
    return nullptr;
}
} // namespace

NavButton::NavButton(const QString& name, const QString& tag, int tabIndex, int iconSize,
                     QWidget* parent)
    : QAbstractButton(parent), tag_(tag), tabIndex_(tabIndex), iconSize_(iconSize) {
    setObjectName(name);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    static const bool accessible = [] {
        QAccessible::installFactory(accessibleNavButton);
        return true;
    }();
    Q_UNUSED(accessible);
    if (iconSize > 0) {
        setIcon(NavIcons::icon(name));
        setIconSize(QSize(iconSize, iconSize));
    }
}

QSize NavButton::sizeHint() const {
    return size();
}

void NavButton::keyPressEvent(QKeyEvent* event) {
    // Space is the button's own; Enter presses it too, as on the ribbon.
    if (!ButtonKeys::pressOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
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
    if (hasFocus())
        ButtonKeys::drawFocusFrame(painter, this);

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
