// The row writer shared by the three import loops.
#include "import/rowwriter.h"

#include "import/importtargets.h"
#include "import/keyindex.h"
#include "platform/grid/typednumber.h"
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"
#include "platform/jet/textlength.h"
#include "platform/jet/valueconvert.h"
#include "services/apperror.h"

#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>

struct RowWriter::Column {
    QString name;
    int index = -1;
    int source = -1;
    jet::FieldInfo info;
    int textSize = 0;
    bool quantity = false;
    bool size = false;
    bool weight = false;

    bool isNumber() const { return jet::holdsNumbers(info.kind); }
    bool isText() const {
        return info.kind == jet::JetKind::Text || info.kind == jet::JetKind::Memo;
    }
    // A data file's text trimmed and cut to the column's size, on whole
    // characters as the column counts them: half of a pair of UTF-16 units
    // would be stored as a "?" the file never had.
    QString cut(const QString& text) const {
        return jet::TextLength::left(text.trimmed(), textSize > 0 ? textSize : -1);
    }
};

namespace {

constexpr double maxColour = 16581375; // 255 * 255 * 255

QString existsSql(const ImportTarget& target) {
    // Three lines, each ended by CR LF; the key is bound to the marker, so
    // the connection prepares the look-up once for the whole import.
    return QStringLiteral("select top 1 ") + target.keyColumn + QStringLiteral(" \r\nfrom ") +
           target.table + QStringLiteral(" \r\nwhere ") + target.keyColumn +
           QStringLiteral(" = ?\r\n");
}

} // namespace

RowWriter::RowWriter(const ImportTarget& target, jet::Recordset& main,
                     jet::Connection& keyConnection, ImportMapping mapping, ImportOptions options)
    : m_target(target), m_main(main), m_keyConnection(keyConnection), m_mapping(std::move(mapping)),
      m_options(options), m_existsSql(existsSql(target)) {
    random = [] {
        return QRandomGenerator::global()->generateDouble();
    };
    const auto describe = [&](const ImportMapping::Field& field) {
        Column column;
        column.name = field.column;
        column.source = field.source;
        column.index = main.fieldIndex(field.column);
        if (column.index < 0)
            throw AppError(QStringLiteral("La colonna %1 non esiste nella tabella %2.")
                               .arg(field.column, target.table));
        column.info = main.fieldInfos().at(size_t(column.index));
        column.textSize = ImportTargets::textSize(field.column);
        column.quantity = ImportTargets::isQuantityColumn(field.column);
        column.size = ImportTargets::isSizeColumn(field.column);
        column.weight = ImportTargets::isWeightColumn(field.column);
        return column;
    };
    m_keyColumn = std::make_unique<Column>(describe(m_mapping.key));
    m_rowsByKey = std::make_unique<KeyIndex>(main, m_keyColumn->index);
    for (const ImportMapping::Field& field : m_mapping.fields)
        m_columns.push_back(describe(field));
}

RowWriter::~RowWriter() {
    // A caller that left without commit() or finish() still keeps the rows
    // it wrote; nobody is left to hear of a failure.
    try {
        commit();
    } catch (...) {
    }
}

void RowWriter::beginBatch() {
    if (m_batchOpen)
        return;
    // Another workstation waiting for the file only tries again now and
    // then; without a pause this import would take the file back first.
    // With nobody waiting, a pause would only slow the import down.
    const qint64 pause = m_sinceCommit.isValid() && m_keyConnection.OthersWaitForTheFile()
                             ? giveWayMilliseconds - m_sinceCommit.elapsed()
                             : 0;
    if (pause > 0) {
        QEventLoop loop;
        QTimer::singleShot(int(pause), &loop, &QEventLoop::quit);
        loop.exec();
    }
    try {
        m_keyConnection.BeginTrans();
    } catch (const jet::Error& e) {
        if (const std::optional<QString> why = fatalFailure(e))
            throw AppError(*why);
        throw;
    }
    m_batchOpen = true;
    m_batchAdded = 0;
    m_batchUpdated = 0;
    m_batchClock.start();
}

void RowWriter::commit() {
    if (!m_batchOpen)
        return;
    try {
        if (aside)
            aside([&] { m_keyConnection.CommitTrans(); });
        else
            m_keyConnection.CommitTrans();
    } catch (const jet::Error& e) {
        abandonBatch(fatalFailure(e).value_or(
            QStringLiteral("Non è stato possibile salvare le righe nel file di dati %1: "
                           "l'importazione si è fermata. Ripetere l'importazione; se il problema "
                           "resta, verificare il file di dati.")
                .arg(m_keyConnection.DataSource())));
    }
    m_batchOpen = false;
    m_batchAdded = 0;
    m_batchUpdated = 0;
    m_sinceCommit.start();
}

QDeadlineTimer RowWriter::batchDue() const {
    if (!m_batchOpen)
        return QDeadlineTimer(QDeadlineTimer::Forever);
    // A negative time would mean "never".
    return QDeadlineTimer(qMax<qint64>(0, batchMilliseconds - m_batchClock.elapsed()));
}

void RowWriter::abandonBatch(const QString& why, long unsaved) {
    const long lost = m_batchAdded + m_batchUpdated + unsaved;
    m_counts.added -= m_batchAdded;
    m_counts.updated -= m_batchUpdated;
    m_batchAdded = 0;
    m_batchUpdated = 0;
    if (m_batchOpen) {
        m_batchOpen = false;
        try {
            m_keyConnection.RollbackTrans();
        } catch (const jet::Error&) {
            // The connection is gone: the batch went with it.
        }
    }
    m_work.reset();
    // The batch's rows are in the main window's recordset, which shares its
    // rows with the working copy: re-reading it shows what the file holds.
    try {
        m_main.Resync(jet::adAffectAll, jet::adResyncAllValues);
    } catch (const jet::Error&) {
    }
    QString text = why;
    if (lost == 1)
        text += QStringLiteral(" L'ultima riga scritta non è stata salvata.");
    else if (lost > 1)
        text += QStringLiteral(" Le ultime %1 righe scritte non sono state salvate.").arg(lost);
    throw AppError(text);
}

std::optional<QString> RowWriter::fatalFailure(const jet::Error& error) const {
    const QString file = m_keyConnection.DataSource();
    switch (error.number()) {
    case jet::Error::DiskFull:
        return QStringLiteral("Il disco che contiene il file di dati %1 è pieno: l'importazione "
                              "si è fermata alla prima scrittura che il disco ha rifiutato. "
                              "Liberare spazio su quel disco e ripetere l'importazione.")
            .arg(file);
    case jet::Error::DiskError:
    case jet::Error::ReadOnly:
        return QStringLiteral("Il disco che contiene il file di dati %1 ha rifiutato la scrittura "
                              "(errore del disco o file di sola lettura): l'importazione si è "
                              "fermata. Verificare il disco e i permessi del file, poi ripetere "
                              "l'importazione.")
            .arg(file);
    case jet::Error::FileInUse:
        return QStringLiteral("Il file di dati %1 è rimasto occupato da un'altra postazione "
                              "troppo a lungo: l'importazione si è fermata. Ripetere "
                              "l'importazione quando l'altra postazione ha finito.")
            .arg(file);
    case jet::Error::ObjectClosed:
        return QStringLiteral("Il file di dati %1 è stato chiuso durante l'importazione: "
                              "l'importazione si è fermata. Riaprire i dati e ripetere "
                              "l'importazione.")
            .arg(file);
    default:
        return std::nullopt;
    }
}

bool RowWriter::keyExists(const QString& storedKey) {
    // An empty key is NULL, which equals no key.
    const QVariant key = storedKey.isEmpty() ? QVariant() : QVariant(storedKey);
    const auto result = m_keyConnection.Execute(m_existsSql, QVariantList{key});
    return result && !result->BOF() && !result->EOF_();
}

std::optional<QString> RowWriter::storedKey(const QVariant& raw) const {
    QVariant value = raw;
    if (m_options.source == ImportSourceKind::Csv)
        value = m_keyColumn->cut(raw.toString());
    try {
        return jet::ValueConvert::coerce(value, m_keyColumn->info).toString();
    } catch (const jet::Error&) {
        return std::nullopt;
    }
}

RowWriter::Outcome RowWriter::write(const Values& values) {
    beginBatch();
    const Outcome outcome = writeRow(values);
    if (outcome == Outcome::Added) {
        ++m_counts.added;
        ++m_batchAdded;
    } else if (outcome == Outcome::Updated) {
        ++m_counts.updated;
        ++m_batchUpdated;
    }
    if (m_batchAdded + m_batchUpdated >= batchRows || m_batchClock.elapsed() >= batchMilliseconds)
        commit();
    return outcome;
}

RowWriter::Outcome RowWriter::writeRow(const Values& values) {
    const std::optional<QVariant> raw = values(m_keyColumn->source);
    const bool database = m_options.source == ImportSourceKind::Database;
    if (!raw || (database && raw->isNull())) {
        ++m_counts.skipped;
        return Outcome::NoKey;
    }
    // A key the key column does not take (too long for it) would leave the
    // row without its code, and every later import would add it once more.
    const std::optional<QString> stored = storedKey(*raw);
    if (!stored) {
        ++m_counts.skipped;
        return Outcome::KeyRefused;
    }
    const QString& key = *stored;
    const bool existed = keyExists(key);
    if (existed && database) {
        ++m_counts.present;
        return Outcome::Present;
    }

    // One working copy serves the whole import: it shares its rows with the
    // main window's recordset as a fresh one would, without rebuilding its
    // view of every row for each source row. The row of a present key is
    // found through the key table, not by filtering every row for each
    // source row, which made a re-import take minutes.
    if (!m_work) {
        m_work = m_main.Clone();
        m_rowsByKey->clear();
    }
    if (existed) {
        if (!m_rowsByKey->seek(*m_work, key)) {
            // Stored by someone the main window has not seen yet.
            ++m_counts.skipped;
            return Outcome::NotFound;
        }
    } else {
        m_work->AddNew();
    }

    for (const Column& column : m_columns) {
        const std::optional<QVariant> value = values(column.source);
        if (!value)
            continue;
        if (database)
            writeDatabaseValue(column, *value);
        else
            writeFileValue(column, *value, existed);
    }
    fillColour(!existed);

    try {
        m_work->Update();
    } catch (const jet::Error& e) {
        m_work->CancelUpdate();
        // A disk that refuses one row refuses every later one too.
        if (const std::optional<QString> why = fatalFailure(e))
            abandonBatch(*why, 1);
        ++m_counts.refusedRows;
        return Outcome::Refused;
    }
    // Saving an added row already reads back what the database assigned (the
    // automatic key, defaults), so the main window shows the stored row.
    if (existed)
        return Outcome::Updated;
    m_rowsByKey->addCurrent(*m_work);
    return Outcome::Added;
}

void RowWriter::writeFileValue(const Column& column, const QVariant& raw, bool existed) {
    const QString text = raw.toString();
    jet::Field field = m_work->Fields(column.index);
    QVariant value;
    if (column.isNumber()) {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return; // nothing to write: the column keeps its value
        // A data file's numbers are what a person typed into a sheet: read
        // as the planner reads them ("1.200" is 1200, "45.4642" 45.4642).
        const std::optional<double> typed = TypedNumber::read(trimmed);
        if (!typed) {
            ++m_counts.refusedValues;
            return;
        }
        double number = *typed;
        const bool csv = m_options.source == ImportSourceKind::Csv;
        if (csv && m_options.group && column.quantity && existed) {
            const QVariant stored = field.Value();
            if (!stored.isNull())
                number += stored.toDouble();
        }
        if (csv && m_options.multiply && column.size)
            number *= m_options.multiplier;
        // Weights are kept in whole kilograms, as the grids keep a typed one.
        if (column.weight)
            number = jet::SqlFunctions::roundHalfEven(number, 0);
        value = number;
    } else if (column.isText()) {
        if (m_options.source == ImportSourceKind::Csv)
            value = column.cut(text);
        else
            value = text;
    } else {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return;
        value = trimmed;
    }
    try {
        field.setValue(value);
    } catch (const jet::Error&) {
        ++m_counts.refusedValues;
    }
}

void RowWriter::writeDatabaseValue(const Column& column, const QVariant& raw) {
    try {
        m_work->Fields(column.index).setValue(raw);
    } catch (const jet::Error&) {
        ++m_counts.refusedValues;
    }
}

void RowWriter::fillColour(bool added) {
    if (m_target.tipoImport != 1)
        return;
    // Data files of pallets without a colour get one; XML also fills the
    // colour of an updated pallet that has none.
    if (!added && m_options.source != ImportSourceKind::Xml)
        return;
    jet::Field colour = m_work->Fields(QStringLiteral("MG02_COLOR"));
    const QVariant current = colour.Value();
    if (!current.isNull() && !current.toString().isEmpty())
        return;
    colour.setValue(int(random() * maxColour + 1));
}

void RowWriter::finish() {
    commit();
    if (!m_work)
        return;
    m_work.reset();
    m_rowsByKey->release();
    // The working copy shares its rows with the main window's recordset:
    // re-reading them there also tells the main window's grid.
    m_main.Resync(jet::adAffectAll, jet::adResyncAllValues);
}
