// The import's table from keys to the rows of its working copy.
#include "import/keyindex.h"

#include "platform/jet/recordset.h"
#include "services/offwindowthread.h"

#include <QCoreApplication>

#include <utility>

namespace {

// Rows from which the table is made beside the window: fewer take less than
// the window may stand still.
constexpr long kRowsAside = 50000;

// Keys compare as the filter of a recordset compares text: without case.
QString folded(const QVariant& key) {
    return key.toString().toCaseFolded();
}

QString folded(const QString& key) {
    return key.toCaseFolded();
}

} // namespace

KeyIndex::KeyIndex(jet::Recordset& main, int keyField) : m_field(keyField) {
    // The main window's recordset tells of changes made through it; the
    // working copy, a clone, tells of none, and the writer hands in the rows
    // it adds itself.
    m_rowChanged = QObject::connect(&main, &jet::Recordset::RecordChanged, [this] { clear(); });
    m_rowsChanged = QObject::connect(&main, &jet::Recordset::RecordsetChanged, [this] { clear(); });
}

KeyIndex::~KeyIndex() {
    QObject::disconnect(m_rowChanged);
    QObject::disconnect(m_rowsChanged);
}

void KeyIndex::build(jet::Recordset& rows) {
    m_position.clear();
    m_rows = rows.RecordCount();
    const quint64 clears = m_clears;
    const auto make = [&] {
        m_position.reserve(m_rows);
        // From the last row back, so that of two rows with the same key the
        // first stays, as a filter would show it; an empty key equals
        // nothing.
        for (long position = m_rows - 1; position >= 0; --position) {
            const QVariant key = rows.valueAt(position, m_field);
            if (!key.isNull())
                m_position.insert(folded(key), position);
        }
    };
    if (m_rows >= kRowsAside && QCoreApplication::instance())
        OffWindowThread::runTurningLoop(make);
    else
        make();
    m_built = m_clears == clears;
}

void KeyIndex::release() {
    QHash<QString, long> table = std::exchange(m_position, {});
    clear();
    if (table.size() >= kRowsAside && QCoreApplication::instance())
        OffWindowThread::runTurningLoop([&] { table = {}; });
}

long KeyIndex::checkedPosition(jet::Recordset& rows, const QString& key) const {
    const auto found = m_position.constFind(key);
    if (found == m_position.cend() || *found >= rows.RecordCount())
        return -1;
    return folded(rows.valueAt(*found, m_field)) == key ? *found : -1;
}

bool KeyIndex::seek(jet::Recordset& rows, const QString& key) {
    const QString wanted = folded(key);
    if (!m_built)
        build(rows);
    long position = checkedPosition(rows, wanted);
    // A row that no longer holds its key, or rows added or deleted where
    // the table did not see it: the table is read again, once.
    if (position < 0 && (m_position.contains(wanted) || rows.RecordCount() != m_rows)) {
        build(rows);
        position = checkedPosition(rows, wanted);
    }
    if (position < 0)
        return false;
    rows.setAbsolutePosition(position + 1);
    return true;
}

void KeyIndex::addCurrent(jet::Recordset& rows) {
    if (!m_built)
        return; // read with the others when the table is first made
    const long position = rows.AbsolutePosition() - 1;
    const QVariant key = rows.Fields(m_field).Value();
    ++m_rows;
    if (position < 0 || key.isNull())
        return;
    const QString wanted = folded(key);
    if (!m_position.contains(wanted))
        m_position.insert(wanted, position);
}
