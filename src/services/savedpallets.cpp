// The pallet snapshot of a saved result copied into the warehouse, part by
// part: a part whose values are all stored as a recordset would write them
// is one INSERT ... SELECT; any other part is written row by row through a
// recordset, which converts each value or refuses it as an edit does.
#include "services/savedpallets.h"

#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/fieldinfo.h"
#include "platform/jet/recordset.h"
#include "services/cfunction.h"
#include "services/codeclash.h"
#include "services/databasefailure.h"
#include "services/filesteps.h"
#include "services/optimfileopen.h"
#include "services/palletparts.h"
#include "services/resumenext.h"

#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace SavedPallets {
namespace {

// The snapshot's key: the warehouse gives the copied rows new ones.
const QString kPalletId = QStringLiteral("MG02_ID");
// Snapshot columns whose copy may fail without failing the open.
const char* const kPalletOptional[] = {"MG02_CLIENTE_AN04", "MG02_PZXPALLET"};

// The condition, in SQL over `column`, that its stored value is already
// what a recordset stores when it writes that value into a column of
// `field`'s kind: the copy inside SQLite then stores the same. Other values
// (a text in a number column, a fraction in a whole-number one, 1 for yes)
// the recordset converts or refuses.
QString storedAsWritten(const QString& column, const jet::FieldInfo& field) {
    const QString isNull = QStringLiteral("typeof(%1) = 'null'").arg(column);
    switch (field.kind) {
    case jet::JetKind::Text:
    case jet::JetKind::Memo:
        // Text too long for its column is refused by the table itself.
        return QStringLiteral("typeof(%1) IN ('text', 'null')").arg(column);
    case jet::JetKind::Byte:
    case jet::JetKind::Short:
    case jet::JetKind::Long: {
        if (field.type == jet::adBigInt)
            return QStringLiteral("typeof(%1) IN ('integer', 'null')").arg(column);
        const char* range = field.kind == jet::JetKind::Byte    ? "0 AND 255"
                            : field.kind == jet::JetKind::Short ? "-32768 AND 32767"
                                                                : "-2147483648 AND 2147483647";
        return QStringLiteral("(%1 OR (typeof(%2) = 'integer' AND %2 BETWEEN %3))")
            .arg(isNull, column, QLatin1String(range));
    }
    case jet::JetKind::Double:
        // Every finite number; an infinite one is refused.
        return QStringLiteral("(%1 OR (typeof(%2) = 'real' AND %2 BETWEEN "
                              "-1.7976931348623157e308 AND 1.7976931348623157e308))")
            .arg(isNull, column);
    case jet::JetKind::YesNo:
        return QStringLiteral("(%1 OR (typeof(%2) = 'integer' AND %2 IN (-1, 0)))")
            .arg(isNull, column);
    case jet::JetKind::Binary:
        return QStringLiteral("typeof(%1) IN ('blob', 'null')").arg(column);
    default:
        // A single, a currency, a date or a counter: converted or checked
        // on every write.
        return isNull;
    }
}

// The columns the copy writes: those of the snapshot that the warehouse's
// table has too, its key aside (the check of the file has refused any
// other), with the condition that every value of a row is stored as a
// recordset writes it.
struct Columns {
    QString list;
    QString storedAsWritten;
};

Columns copiedColumns(jet::Connection& pallets, const QString& snapshot) {
    const auto none = QStringLiteral(" where 1 = 0");
    const auto target = pallets.Execute(QStringLiteral("select * from MG02_BOXES") + none);
    const auto source = pallets.Execute(QStringLiteral("select * from ") + snapshot +
                                        QStringLiteral(".MG02_BOXES") + none);
    QStringList names;
    QStringList conditions;
    for (const jet::FieldInfo& field : target->fieldInfos()) {
        const QString name = field.name.toUpper();
        if (name == kPalletId)
            continue;
        bool inSnapshot = false;
        for (const jet::FieldInfo& saved : source->fieldInfos())
            inSnapshot = inSnapshot || saved.name.toUpper() == name;
        if (!inSnapshot)
            continue;
        names << name;
        conditions << storedAsWritten(name, field);
    }
    return {names.join(QStringLiteral(", ")), conditions.join(QStringLiteral(" AND "))};
}

// The pallets `saved` written one by one through a recordset of `pallets`,
// as an edit writes them: each value converted to its column or refused.
void writeRowByRow(jet::Connection& pallets, const std::vector<QVariantMap>& saved) {
    jet::Recordset rst;
    rst.Open(QStringLiteral("select * from MG02_BOXES where 1 = 0"), pallets);
    QStringList optional;
    for (const char* column : kPalletOptional)
        optional << QString::fromLatin1(column);
    for (const QVariantMap& row : saved) {
        rst.AddNew();
        ResumeNext skip;
        try {
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                const auto write = [&] {
                    rst.Fields(it.key()).setValue(it.value());
                };
                if (optional.contains(it.key()))
                    skip.step(write);
                else
                    write();
            }
            rst.Update();
        } catch (const jet::Error& e) {
            if (DatabaseFailure::currentIsPassing())
                throw;
            // Still in the transaction: the pallet it met is there.
            if (e.number() == jet::Error::DuplicateKey)
                if (const auto clash = CodeClash::met(pallets, QStringLiteral("MG02_BOXES"), row))
                    throw OptimFileOpen::PalletsMet(*clash);
            throw OptimFileOpen::RefusedPallet(row.value(QStringLiteral("MG02_CODE")).toString(),
                                               e.description());
        }
    }
}

qint64 firstValue(const std::shared_ptr<jet::Recordset>& rows, qint64 otherwise) {
    if (!rows || (rows->BOF() && rows->EOF_()))
        return otherwise;
    return rows->Fields(0).Value().toLongLong();
}

} // namespace

void replace(jet::Connection& pallets, const QString& snapshot, const QString& snapshotFile,
             const std::function<void(double share)>& progress) {
    const QString table = snapshot + QStringLiteral(".MG02_BOXES");
    pallets.Execute(QStringLiteral("delete * from MG02_BOXES"));
    const Columns columns = copiedColumns(pallets, snapshot);
    PalletParts parts(pallets, table);
    // The rows of a part that goes row by row are read as an open reads the
    // snapshot, through a connection of their own to its file.
    std::optional<jet::Connection> reader;
    while (parts.left()) {
        FileSteps::checkpoint("copy pallets");
        const QString part = parts.next();
        const qint64 converted = firstValue(
            pallets.Execute(QStringLiteral("select count(*) from ") + table +
                            QStringLiteral(" where ") + part + QStringLiteral(" and not (") +
                            columns.storedAsWritten + QLatin1Char(')')),
            0);
        long written = 0;
        bool rowByRow = converted > 0;
        if (!rowByRow) {
            try {
                pallets.Execute(QStringLiteral("insert into MG02_BOXES (") + columns.list +
                                    QStringLiteral(") select ") + columns.list +
                                    QStringLiteral(" from ") + table + QStringLiteral(" where ") +
                                    part + QStringLiteral(" order by MG02_ID"),
                                &written);
            } catch (const jet::Error&) {
                if (DatabaseFailure::currentIsPassing())
                    throw;
                // The statement stored none of its rows: row by row, the
                // pallet the table refuses is found and named.
                rowByRow = true;
            }
        }
        if (rowByRow) {
            if (!reader)
                reader.emplace(cFunction().GetStringConnection(snapshotFile));
            jet::Recordset rows;
            rows.Open(QStringLiteral("select * from MG02_BOXES where ") + part +
                          QStringLiteral(" order by MG02_ID"),
                      *reader);
            const std::vector<QVariantMap> saved = OptimFileOpen::readPallets(rows);
            writeRowByRow(pallets, saved);
            written = long(saved.size());
        }
        parts.passed(written);
        if (progress)
            progress(parts.share());
    }
}

} // namespace SavedPallets
