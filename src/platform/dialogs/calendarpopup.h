// The month calendar a grid opens under a row to pick a date: clicking a
// date raises dateClick, losing the focus raises lostFocus; the owner
// writes the date and hides the calendar.
#pragma once

#include <QCalendarWidget>
#include <QVariant>

class CalendarPopup : public QCalendarWidget {
    Q_OBJECT

public:
    explicit CalendarPopup(QWidget* parent = nullptr);

    // The calendar's value: the date clicked last, or the value handed in
    // (which may be empty: the calendar then shows today).
    QVariant value() const { return m_value; }
    void setValue(const QVariant& value);

    // Puts the calendar with its top left corner at a point of its parent
    // and shows it in front with the focus.
    void showAt(const QPoint& topLeft);

signals:
    void dateClick();
    void lostFocus();

private:
    bool holds(const QWidget* widget) const;

    QVariant m_value;
};
