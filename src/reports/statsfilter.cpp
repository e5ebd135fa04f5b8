/*
 * Turns the ribbon combo texts into query conditions. Each text goes through wholeNumber, so only
 * one to nine plain digits reach the SQL text.
 */
#include "reports/statsfilter.h"

#include "services/apperror.h"

#include <QRegularExpression>

namespace Reports {

namespace {

// The text itself when it is a whole number (blanks around it allowed);
// empty for an empty text.
QString wholeNumber(const QString& text, const QString& what) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // One to nine digits, with no sign or separator: " 2024 " gives "2024", while "-3", "3,5" or
    // ten digits throw.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    if (!digits.match(trimmed).hasMatch())
        throw AppError(QStringLiteral("%1 \"%2\" non è un numero.").arg(what, text));
    return trimmed;
}

} // namespace

QString dateConditions(const StatsDates& dates) {
    const struct {
        const QString& text;
        const char* function;
        const char* what;
    } parts[] = {{dates.year, "Year", "L'anno"},
                 {dates.month, "Month", "Il mese"},
                 {dates.day, "Day", "Il giorno"}};
    QString conditions;
    // Year, month and day are taken in that order, each condition led by " and ": year "2024",
    // month empty and day "5" give " and Year(PC01_DATASPED) = 2024 and Day(PC01_DATASPED) = 5".
    // One bad text throws, so no partial conditions are returned.
    for (const auto& part : parts) {
        const QString number = wholeNumber(part.text, QString::fromUtf8(part.what));
        if (!number.isEmpty())
            conditions += QStringLiteral(" and %1(PC01_DATASPED) = %2")
                              .arg(QLatin1String(part.function), number);
    }
    return conditions;
}

QString noResultText(const StatsDates& dates) {
    // Seven lines are joined by CRLF; the empty entries give the blank lines.
    return QStringList{QStringLiteral("Anno: ") + dates.year,
                       QStringLiteral("Mese: ") + dates.month,
                       QStringLiteral("Giorno: ") + dates.day,
                       QString(),
                       QStringLiteral("Per le date scelte non abbiamo trovato nessun risultato da "
                                      "stampare."),
                       QString(),
                       QStringLiteral("Selezionare una data diversa oppure provare a non inserire "
                                      "il giorno per stampare il mese intero.")}
        .join(QStringLiteral("\r\n"));
}

QString pdcFilter(const QString& year, const QString& customer) {
    QStringList conditions;
    const QString number = wholeNumber(year, QStringLiteral("L'anno"));
    if (!number.isEmpty())
        conditions << QStringLiteral("PC01_ANNO = ") + number;
    // Apostrophes are doubled inside the quotes: A'B becomes 'A''B'.
    if (!customer.isEmpty() && customer != QLatin1String("Tutti"))
        conditions << QStringLiteral("PC01_CODICE_AN04 = '") +
                          QString(customer).replace(u'\'', QStringLiteral("''")) + u'\'';
    // Unlike dateConditions, there is no leading "and": year "2023" and customer "C1" give "
    // PC01_ANNO = 2023 and PC01_CODICE_AN04 = 'C1'"; with neither, the result is empty.
    return conditions.isEmpty() ? QString() : u' ' + conditions.join(QStringLiteral(" and "));
}

} // namespace Reports
