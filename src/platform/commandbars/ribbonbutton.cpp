// The accessible face of the ribbon's command buttons.
#include "platform/commandbars/ribbonbutton.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class AccessibleRibbonButton : public QAccessibleWidget {
public:
    explicit AccessibleRibbonButton(RibbonButton* button)
        : QAccessibleWidget(button, QAccessible::PushButton) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            // A button that shows only its picture is named by its tip.
            for (const QString& name :
                 {widget()->accessibleName(), button()->text(), button()->toolTip()})
                if (!name.isEmpty())
                    return name;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // The panel on view: its button stays pressed.
        state.pressed = button()->isDown() || button()->isChecked();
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
    RibbonButton* button() const { return static_cast<RibbonButton*>(widget()); }
};

// Answers for RibbonButton only; Qt's own interfaces serve every other class.
QAccessibleInterface* accessibleRibbonButton(const QString& className, QObject* object) {
    if (className == QLatin1String("RibbonButton") && object && object->isWidgetType())
        return new AccessibleRibbonButton(static_cast<RibbonButton*>(object));
    return nullptr;
}

} // namespace

RibbonButton::RibbonButton(QWidget* parent) : QToolButton(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleRibbonButton);
        return true;
    }();
    Q_UNUSED(installed);
}
