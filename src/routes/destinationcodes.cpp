// The destination codes of the nearby-customers window, page by page and by
// their beginning.
#include "routes/destinationcodes.h"

#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"

namespace {

// Whether `code` begins with `typed`, compared as the database compares
// codes: without regard to case.
bool beginsWith(const QString& code, const QString& typed) {
    return code.size() >= typed.size() &&
           jet::SqlFunctions::compareWithoutCase(QStringView(code).left(typed.size()), typed) == 0;
}

} // namespace

DestinationCodes::DestinationCodes(std::shared_ptr<jet::Connection> connection, QObject* parent)
    : QAbstractListModel(parent), m_connection(std::move(connection)) {
    m_atEnd = !m_connection;
}

int DestinationCodes::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_codes.size());
}

QVariant DestinationCodes::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_codes.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_codes[index.row()];
}

void DestinationCodes::fetchPage() {
    if (m_atEnd)
        return;
    // By the table's row numbers, the order a plain read of the table
    // gives: each page goes on from the last row fetched, so a page costs
    // what it holds however far down the list it lies.
    const auto page = m_connection->Execute(
        QStringLiteral("select top %1 rowid as R, AN01_CODE from AN01_DESTINATIONS where rowid > ? "
                       "order by rowid")
            .arg(kPage),
        QVariantList{m_lastRowid});
    QStringList codes;
    qint64 last = m_lastRowid;
    for (; !page->EOF_(); page->MoveNext()) {
        last = page->Fields(0).Value().toLongLong();
        codes.append(page->Fields(1).Value().toString());
    }
    m_atEnd = codes.size() < kPage;
    m_lastRowid = last;
    if (codes.isEmpty())
        return;
    beginInsertRows({}, int(m_codes.size()), int(m_codes.size() + codes.size() - 1));
    m_codes.append(codes);
    endInsertRows();
}

DestinationPrefixes::DestinationPrefixes(std::shared_ptr<jet::Connection> connection,
                                         QObject* parent)
    : QStringListModel(parent), m_connection(std::move(connection)) {}

void DestinationPrefixes::lookUp(const QString& typed) {
    QStringList codes;
    if (m_connection && !typed.isEmpty()) {
        // The codes that begin with the text follow one another from it in
        // the order of the codes, which their key keeps.
        const auto found = m_connection->Execute(
            QStringLiteral("select top %1 AN01_CODE from AN01_DESTINATIONS where AN01_CODE >= ? "
                           "order by AN01_CODE")
                .arg(kShown),
            QVariantList{typed});
        for (; !found->EOF_(); found->MoveNext()) {
            const QString code = found->Fields(0).Value().toString();
            if (!beginsWith(code, typed))
                break;
            codes.append(code);
        }
    }
    setStringList(codes);
}
