// bFunction: SQL literals, missing values, recordset copy, small texts.
#include "services/bfunction.h"

#include "platform/grid/typednumber.h"
#include "platform/jet/field.h"
#include "platform/jet/recordset.h"
#include "services/apperror.h"
#include "services/filesteps.h"
#include "services/filework.h"
#include "services/numbertext.h"
#include "services/procedure.h"
#include "services/servicehost.h"
#include "startup/apptitle.h"

#include <QDateTime>
#include <QLocale>
#include <QWidget>

#include <atomic>
#include <cmath>

namespace bFunction {
namespace {

bool isEmptyValue(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return true;
    return v.typeId() == QMetaType::QString && v.toString().isEmpty();
}

bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Spaces only, as the program's own trimming does; tabs and line ends stay.
QString trimBlanks(const QString& s) {
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && s.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && s.at(last - 1) == QLatin1Char(' '))
        --last;
    return s.mid(first, last - first);
}

// The text a value shows in the program's locale: a decimal comma and no
// grouping for numbers, the day first for dates.
QString localText(const QVariant& v) {
    if (isText(v))
        return v.toString();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(v.toDouble(), 'g', 15);
    }
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        QString s = dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        if (dt.time() != QTime(0, 0))
            s += QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
        return s;
    }
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    return v.toString();
}

// A date or time from a value: date/time kinds as they are, a text when it
// reads as a date or time in the program's (day-first) notation or in ISO
// form. Invalid otherwise.
QDateTime readDateTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    if (!isText(v))
        return {};
    const QString t = v.toString().trimmed();
    static const char* const dateForms[] = {"d/M/yyyy", "d/M/yy", "d.M.yyyy", "d-M-yyyy",
                                            "yyyy-M-d"};
    static const char* const timeForms[] = {"", " H:mm:ss", " H:mm", "'T'H:mm:ss", " H.mm.ss"};
    for (const char* d : dateForms) {
        for (const char* tm : timeForms) {
            const QString form = QString::fromLatin1(d) + QString::fromLatin1(tm);
            QDateTime dt = QDateTime::fromString(t, form);
            if (dt.isValid()) {
                // Two-digit years read as this century's or the last, as the
                // user means a near year.
                if (QString::fromLatin1(d).endsWith(QLatin1String("yy")) &&
                    !QString::fromLatin1(d).endsWith(QLatin1String("yyyy")) &&
                    dt.date().year() < 1930)
                    dt = dt.addYears(100);
                return dt;
            }
        }
    }
    static const char* const onlyTime[] = {"H:mm:ss", "H:mm", "H.mm.ss"};
    for (const char* tm : onlyTime) {
        const QTime time = QTime::fromString(t, QString::fromLatin1(tm));
        if (time.isValid())
            return QDateTime(QDate(1899, 12, 30), time);
    }
    return {};
}

double readNumber(const QVariant& v) {
    if (isNumber(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    if (isText(v)) {
        if (const std::optional<double> typed = TypedNumber::read(v.toString()))
            return *typed;
    }
    throw AppError(QStringLiteral("Tipo non corrispondente"));
}

QVariant emptyLiteral(int kind) {
    switch (kind) {
    case Testo:
        return QStringLiteral("''");
    case Intero:
    case Decimale:
        return 0;
    case Data:
        return QStringLiteral("#01/01/1900#");
    case Booleano:
        return QStringLiteral("False");
    case Ora:
        return QStringLiteral("'00:00:00'");
    default:
        return {};
    }
}

QVariant literal(const QVariant& value, int kind) {
    switch (kind) {
    case Testo:
        return QString(QLatin1Char('\'') +
                       localText(value).replace(QLatin1Char('\''), QStringLiteral("''")) +
                       QLatin1Char('\''));
    case Intero: {
        const double d = std::floor(readNumber(value));
        if (!(std::fabs(d) < 9.2e18))
            throw AppError(QStringLiteral("Overflow"));
        return QString::number(static_cast<qint64>(d));
    }
    case Decimale:
        return NumberText::sql(readNumber(value));
    case Data: {
        const QDateTime dt = readDateTime(value);
        if (!dt.isValid())
            return QStringLiteral("#01/01/1900#");
        return QString(QLatin1Char('#') + dt.date().toString(QStringLiteral("dd/MM/yyyy")) +
                       QLatin1Char('#'));
    }
    case Booleano: {
        bool yes = false;
        if (value.typeId() == QMetaType::Bool)
            yes = value.toBool();
        else if (isNumber(value))
            yes = value.toDouble() == -1.0;
        else if (isText(value)) {
            const QString t = value.toString().trimmed();
            yes = t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                  t.compare(QLatin1String("Vero"), Qt::CaseInsensitive) == 0 ||
                  t == QLatin1String("-1");
        }
        return yes ? QStringLiteral("True") : QStringLiteral("False");
    }
    case Ora: {
        const QDateTime dt = readDateTime(value);
        if (!dt.isValid())
            return QStringLiteral("'00:00:00'");
        return QString(QLatin1Char('\'') + dt.time().toString(QStringLiteral("HH:mm:ss")) +
                       QLatin1Char('\''));
    }
    default:
        return {};
    }
}

} // namespace

QVariant FormatoDB(const QVariant& value, int kind, bool nullable) {
    Procedure proc(QStringLiteral("bFunction.FormatoDB"));
    return proc.run(QVariant(), [&]() -> QVariant {
        proc.at(1000);
        if (isEmptyValue(value)) {
            proc.at(1005);
            return nullable ? QVariant(QStringLiteral("NULL")) : emptyLiteral(kind);
        }
        proc.at(1010);
        return literal(value, kind);
    });
}

QVariant FormatoDB(const jet::Field& field, int kind, bool nullable) {
    Procedure proc(QStringLiteral("bFunction.FormatoDB"));
    QVariant value;
    if (!proc.run([&] {
            proc.at(1000);
            value = field.Value();
        }))
        return {};
    return FormatoDB(value, kind, nullable);
}

QVariant NVL(const QVariant& value, const QVariant& defaultValue) {
    if (!value.isValid() || value.isNull())
        return defaultValue;
    if (isText(value))
        return trimBlanks(value.toString());
    return value;
}

QVariant NVL(const jet::Field& field, const QVariant& defaultValue) {
    QVariant value;
    try {
        value = field.Value();
    } catch (...) {
        return {};
    }
    return NVL(value, defaultValue);
}

namespace {

// The body of CopiaRecordset: `copy`, unopened and without fields, takes
// `source`'s columns and its rows from the current one on; `copied`, when
// given, counts the rows as they are written.
void copyRows(jet::Recordset& source, jet::Recordset& copy, Procedure& proc,
              std::atomic<long>* copied = nullptr) {
    const std::vector<jet::FieldInfo>& infos = source.fieldInfos();
    proc.at(1005);
    for (const jet::FieldInfo& info : infos)
        copy.Fields().Append(info.name, info.type, info.definedSize, info.attributes);
    proc.at(1010);
    copy.Open();
    proc.at(1015);
    if (source.BOF() || source.EOF_())
        return;
    while (!source.EOF_()) {
        proc.at(1020);
        copy.AddNew();
        for (int i = 0; i < static_cast<int>(infos.size()); ++i)
            copy.Fields(i).setValue(source.Fields(i).Value());
        proc.at(1025);
        copy.Update();
        source.MoveNext();
        if (copied)
            copied->fetch_add(1, std::memory_order_relaxed);
    }
    proc.at(1030);
    copy.MoveFirst();
}

} // namespace

std::shared_ptr<jet::Recordset> CopiaRecordset(jet::Recordset& source) {
    Procedure proc(QStringLiteral("bFunction.CopiaRecordset"));
    return proc.run(std::shared_ptr<jet::Recordset>(), [&] {
        proc.at(1000);
        auto copy = std::make_shared<jet::Recordset>();
        copyRows(source, *copy, proc);
        return copy;
    });
}

std::shared_ptr<jet::Recordset> CopiaRecordsetBeside(jet::Recordset& source, FileWork& work) {
    Procedure proc(QStringLiteral("bFunction.CopiaRecordset"));
    return proc.run(std::shared_ptr<jet::Recordset>(), [&] {
        proc.at(1000);
        // Made here, so that it belongs to the caller's thread.
        auto copy = std::make_shared<jet::Recordset>();
        // Counted here, before the source moves beside the window.
        const long rows = source.BOF() || source.EOF_()
                              ? 0
                              : source.RecordCount() - source.AbsolutePosition() + 1;
        std::atomic<long> copied = 0;
        // The procedure's statement marks are written beside the window
        // and read here only once the copy has ended.
        work.run(
            [&] {
                FileSteps::checkpoint("copy rows");
                copyRows(source, *copy, proc, &copied);
            },
            [&]() -> std::optional<double> {
                if (rows <= 0)
                    return std::nullopt;
                return double(copied.load(std::memory_order_relaxed)) / double(rows);
            });
        return copy;
    });
}

QString pathOfFile(const QString& path) {
    const qsizetype pos =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return pos < 0 ? QString() : path.left(pos + 1);
}

QString MyTime() {
    const QTime now = QTime::currentTime();
    return now.toString(QStringLiteral("HH.mm.ss")) + QLatin1Char(',') +
           QStringLiteral("%1").arg(now.msec() / 10, 2, 10, QLatin1Char('0'));
}

QString FormatDataENG(const QVariant& date) {
    Procedure proc(QStringLiteral("bFunction.FormatDataENG"));
    return proc.run(QString(), [&]() -> QString {
        proc.at(1000);
        const QDateTime dt = readDateTime(date);
        if (!dt.isValid())
            throw AppError(QStringLiteral("Tipo non corrispondente"));
        proc.at(1005);
        const QDate d = dt.date();
        return QStringLiteral("%1/%2/%3")
            .arg(d.month(), 2, 10, QLatin1Char('0'))
            .arg(d.day(), 2, 10, QLatin1Char('0'))
            .arg(d.year(), 4, 10, QLatin1Char('0'));
    });
}

QString APP_NAME() {
    return AppTitle::title();
}

void CambiaTitolo() {
    Procedure proc(QStringLiteral("bFunction.CambiaTitolo"));
    proc.run([&] {
        proc.at(1000);
        ServiceHost& host = ServiceHost::require();
        proc.at(1005);
        host.mainWindow()->setWindowTitle(APP_NAME());
    });
}

} // namespace bFunction
