// Month calendar with the two events its owners answer. The focus lives in
// the calendar's inner widgets, so losing it is judged for the whole.
#include "platform/dialogs/calendarpopup.h"

#include <QApplication>
#include <QDateTime>
#include <QToolButton>

namespace {

// The month arrows show only a picture; the tip names them for the planner
// and for the desktop's accessibility layer.
void nameMonthArrows(QCalendarWidget& calendar) {
    const struct {
        const char* objectName;
        const char* tip;
    } arrows[] = {{"qt_calendar_prevmonth", "Mese precedente"},
                  {"qt_calendar_nextmonth", "Mese successivo"}};
    for (const auto& arrow : arrows) {
        auto* button = calendar.findChild<QToolButton*>(QLatin1String(arrow.objectName));
        if (!button)
            continue;
        button->setToolTip(QString::fromUtf8(arrow.tip));
        button->setAccessibleName(button->toolTip());
    }
}

} // namespace

CalendarPopup::CalendarPopup(QWidget* parent) : QCalendarWidget(parent) {
    setObjectName(QStringLiteral("CalendarPopup"));
    setGridVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setAutoFillBackground(true);
    nameMonthArrows(*this);
    hide();
    connect(this, &QCalendarWidget::clicked, this, [this](QDate date) {
        m_value = date.startOfDay();
        emit dateClick();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (isVisible() && holds(old) && !holds(now))
            emit lostFocus();
    });
}

bool CalendarPopup::holds(const QWidget* widget) const {
    return widget && (widget == this || isAncestorOf(widget));
}

void CalendarPopup::setValue(const QVariant& value) {
    m_value = value;
    const QDate date = value.toDate().isValid() ? value.toDate() : value.toDateTime().date();
    setSelectedDate(date.isValid() ? date : QDate::currentDate());
}

void CalendarPopup::showAt(const QPoint& topLeft) {
    resize(sizeHint());
    move(topLeft);
    raise();
    show();
    setFocus();
}
