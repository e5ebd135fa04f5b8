#include "warehouse/gridfilter.h"

#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/grid/typednumber.h"
#include "services/numbertext.h"

#include <QRegularExpression>

#include <cmath>

namespace GridFilter {
namespace {

enum class FilterClass { Text, Number, Date, None };

FilterClass classOf(const QString& numberFormat) {
    if (numberFormat.isEmpty() || numberFormat == QLatin1String("Standard"))
        return FilterClass::Text;
    static const QStringList numbers = {
        QStringLiteral("General Number"),
        QStringLiteral("0"),
        QStringLiteral("0.0"),
        QStringLiteral("0.00"),
        QStringLiteral("0.000"),
        QStringLiteral("FormatText Event"),
    };
    if (numbers.contains(numberFormat))
        return FilterClass::Number;
    if (numberFormat == QLatin1String("General Date"))
        return FilterClass::Date;
    return FilterClass::None;
}

// The customer code of the load plans filters as text whatever its settings.
bool alwaysText(const QString& dataField) {
    return dataField == QLatin1String("PC01_CODICE_AN04");
}

QString doubledApostrophes(QString text) {
    return text.replace(QLatin1Char('\''), QLatin1String("''"));
}

// The clause of one column, empty when it yields none.
QString clauseOf(const Column& c) {
    if (c.filterText.trimmed().isEmpty())
        return {};
    switch (classOf(c.numberFormat)) {
    case FilterClass::Text:
        if (!alwaysText(c.dataField) && (c.checkBox || c.textExcluded))
            return {};
        return c.dataField + QLatin1String(" LIKE '*") + doubledApostrophes(c.filterText) +
               QLatin1String("*' ");
    case FilterClass::Number: {
        // A whole typed number means what it means in a cell ("1.200" finds
        // 1200); anything else compares with the number it begins with.
        const double n = TypedNumber::read(c.filterText).value_or(leadingNumber(c.filterText));
        return c.dataField + QLatin1String(" = ") + NumberText::sql(n) + QLatin1Char(' ');
    }
    case FilterClass::Date:
        if (const std::optional<QDate> d = dayFirstDate(c.filterText))
            return c.dataField + QLatin1String(" = #") + d->toString(QStringLiteral("dd/MM/yyyy")) +
                   QLatin1String("# ");
        return {};
    case FilterClass::None:
        break;
    }
    return {};
}

double radixNumber(const QString& digits, int base) {
    double value = 0;
    for (const QChar ch : digits) {
        const int d = QString(ch).toInt(nullptr, base);
        value = value * base + d;
    }
    return value;
}

} // namespace

QString build(const QList<Column>& columns) {
    QString s;
    for (const Column& c : columns) {
        const QString clause = clauseOf(c);
        if (!clause.isEmpty())
            s += QLatin1String(" AND ") + clause;
    }
    // The first clause loses its leading " AND ".
    return s.isEmpty() ? s : s.mid(5);
}

QList<Column> columnsOf(const DataGrid& grid) {
    QList<Column> columns;
    for (int i = 0; i < grid.columnCount(); ++i) {
        const DataGridColumn* c = grid.column(i);
        columns.append({c->filterText(), c->dataField(), c->numberFormat(), c->isCheckBox(),
                        c->isFilterTextExcluded()});
    }
    return columns;
}

void clear(DataGrid& grid) {
    for (int i = 0; i < grid.columnCount(); ++i)
        grid.column(i)->setFilterText(QString());
}

double leadingNumber(const QString& text) {
    QString t = text;
    t.remove(QRegularExpression(QStringLiteral("\\s")));
    static const QRegularExpression hex(QStringLiteral("^&[Hh]([0-9A-Fa-f]+)"));
    static const QRegularExpression oct(QStringLiteral("^&[Oo]([0-7]+)"));
    if (const auto m = hex.match(t); m.hasMatch())
        return radixNumber(m.captured(1), 16);
    if (const auto m = oct.match(t); m.hasMatch())
        return radixNumber(m.captured(1), 8);
    static const QRegularExpression number(
        QStringLiteral("^([+-]?)(\\d*)(?:[.,](\\d*))?(?:[EeDd]([+-]?\\d+))?"));
    const auto m = number.match(t);
    const QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return 0;
    QString plain = whole.isEmpty() ? QStringLiteral("0") : whole;
    if (!fraction.isEmpty())
        plain += QLatin1Char('.') + fraction;
    if (!m.captured(4).isEmpty())
        plain += QLatin1Char('e') + m.captured(4);
    const double value = plain.toDouble();
    if (!std::isfinite(value))
        return 0;
    return m.captured(1) == QLatin1String("-") ? -value : value;
}

std::optional<QDate> dayFirstDate(const QString& text) {
    static const QRegularExpression date(
        QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})\\s*$"));
    const auto m = date.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += year < 30 ? 2000 : 1900; // two-digit years as the desktop reads them
    const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace GridFilter
