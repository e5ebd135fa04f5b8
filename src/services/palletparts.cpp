// Pallets a part at a time, in the order of their key.
#include "services/palletparts.h"

#include "platform/jet/connection.h"
#include "platform/jet/fieldinfo.h"
#include "platform/jet/recordset.h"
#include "services/filesteps.h"

#include <algorithm>
#include <limits>

namespace {

// A part small enough to be written row by row, or held as a recordset, in a
// moment, large enough that the statements of the parts cost little beside
// their rows.
constexpr long kRowsPerPart = 5000;
// The pallets' key.
const QString kPalletId = QStringLiteral("MG02_ID");

// Gives the first column of the first row, or `otherwise` when the statement gave no recordset or
// one with no rows.
qint64 firstValue(const std::shared_ptr<jet::Recordset>& rows, qint64 otherwise) {
    if (!rows || (rows->BOF() && rows->EOF_()))
        return otherwise;
    return rows->Fields(0).Value().toLongLong();
}

} // namespace

PalletParts::PalletParts(jet::Connection& cn, const QString& table) : m_cn(cn), m_table(table) {
    m_total = firstValue(m_cn.Execute(QStringLiteral("select count(*) from ") + m_table), 0);
    // The start is one below the smallest key, so the first part's condition, MG02_ID > min - 1,
    // includes it: a smallest key of 1 gives m_after 0.
    m_after =
        firstValue(m_cn.Execute(QStringLiteral("select min(MG02_ID) from ") + m_table), 0) - 1;
}

bool PalletParts::left() const {
    return !m_ended && m_passed < m_total;
}

QString PalletParts::next() {
    // The key kRowsPerPart - 1 places past m_after ends a part of up to 5000 pallets. With keys 1
    // to 12000 and m_after 0, that gives 5000. When fewer remain, no row comes back, and the
    // qint64 maximum leaves the last part without an end.
    m_last = firstValue(m_cn.Execute(QStringLiteral("select MG02_ID from ") + m_table +
                                         QStringLiteral(" where MG02_ID > ? order by MG02_ID "
                                                        "limit 1 offset ?"),
                                     {m_after, qint64(kRowsPerPart - 1)}),
                        std::numeric_limits<qint64>::max());
    return QStringLiteral("MG02_ID > %1 and MG02_ID <= %2").arg(m_after).arg(m_last);
}

void PalletParts::passed(qint64 pallets) {
    m_passed += pallets;
    // The next part starts after the end just given. A part with no pallets ends the parts.
    m_after = m_last;
    m_ended = m_ended || pallets == 0;
}

double PalletParts::share() const {
    // The share is capped at 1 in case rows were added after the count. An empty table counts as
    // done.
    return m_total > 0 ? std::min(1.0, double(m_passed) / double(m_total)) : 1.0;
}

PalletRows::PalletRows(jet::Connection& cn) : m_cn(cn), m_parts(cn, QStringLiteral("MG02_BOXES")) {
    // The condition 1 = 0 gives the columns without any rows. m_fields keeps each non-key column's
    // index in the recordset, which values() reads through.
    const auto none = m_cn.Execute(QStringLiteral("select * from MG02_BOXES where 1 = 0"));
    const std::vector<jet::FieldInfo>& fields = none->fieldInfos();
    for (int i = 0; i < int(fields.size()); ++i) {
        const QString name = fields[size_t(i)].name.toUpper();
        if (name == kPalletId)
            continue;
        m_columns << name;
        m_fields.push_back(i);
    }
    m_values.resize(m_fields.size());
}

PalletRows::~PalletRows() = default;

bool PalletRows::atPallet() {
    // The loop goes on past a part with no rows. Such a part has already ended the parts through
    // passed(0), so left() then returns false.
    while (m_position >= m_count) {
        if (!m_parts.left())
            return false;
        FileSteps::checkpoint("read pallets");
        // The part's rows go before the next part's come.
        m_part.reset();
        m_part = std::make_unique<jet::Recordset>();
        m_part->Open(QStringLiteral("select * from MG02_BOXES where ") + m_parts.next() +
                         QStringLiteral(" order by MG02_ID"),
                     m_cn);
        m_count = m_part->RecordCount();
        m_position = 0;
        // The count of every part is passed on, an empty one included, so PalletParts can end the
        // parts or move past them.
        m_parts.passed(m_count);
    }
    return true;
}

const std::vector<QVariant>& PalletRows::values() {
    // One vector is refilled for each pallet. It is only valid while m_position is below m_count,
    // that is, after atPallet has returned true.
    m_part->valuesAt(m_position, m_fields, m_values.data());
    return m_values;
}
