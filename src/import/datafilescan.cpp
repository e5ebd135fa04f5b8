// The readings of a data file's bytes: its columns, its check and its rows.
#include "import/datafilescan.h"

// The constructor sets up both readers whatever the format, each told by the stage what to keep:
// only Rows keeps rows or records, and only Columns stops the XML reader at its first record. A
// Check scan also owns a scan of stage Columns, fed the same chunks, so the check yields the
// columns just as a separate Columns reading would.
DataFileScan::DataFileScan(const QString& path, DataFileFormat format, Stage stage,
                           bool windows1252)
    : m_path(path), m_format(format), m_stage(stage), m_decoder(windows1252), m_csv(path),
      m_xml(path) {
    m_csv.setFirstLineNames(format.firstLineNames);
    m_csv.setKeepRows(stage == Stage::Rows);
    m_xml.setKeepRecords(stage == Stage::Rows);
    m_xml.setFirstRecordOnly(stage == Stage::Columns);
    if (stage == Stage::Check)
        m_columns = std::make_unique<DataFileScan>(path, format, Stage::Columns);
}

DataFileScan::~DataFileScan() = default;

bool DataFileScan::read(QByteArrayView bytes) {
    if (m_done)
        return false;
    // The inner columns scan is fed until it is done and its result is ignored, so the check reads
    // on after the columns are known.
    if (m_columns && !m_columns->m_done)
        m_columns->read(bytes);
    if (m_format.xml) {
        if (!m_xml.read(bytes)) {
            m_error = m_xml.lastError();
            m_done = true;
        } else if (m_stage == Stage::Columns && m_xml.hasFirstRecord()) {
            m_done = true;
        }
        return !m_done;
    }
    // The kept bytes let a second reading start from the file's first byte. They are cleared once
    // the first record is found, so they hold at most the chunks up to the one that ends that
    // record.
    if (m_stage == Stage::Columns)
        m_bytes.append(bytes.data(), bytes.size());
    // A false readText has already set m_done and the error. Of the three stages, only Columns
    // ends early on success.
    if (readText(bytes, false) && m_stage == Stage::Columns && m_csv.hasFirstRecord()) {
        m_done = true;
        // Bytes that are not UTF-8 before the first record's end: the
        // names are read again as Windows-1252.
        if (m_decoder.notUtf8()) {
            // The second reading gets every kept byte in one chunk and is finished at once.
            // hasColumns and columns then answer from it.
            m_again = std::make_unique<DataFileScan>(m_path, m_format, Stage::Columns, true);
            m_again->read(m_bytes);
            m_again->finish();
        }
        m_bytes.clear();
    }
    return !m_done;
}

void DataFileScan::finish() {
    // The inner columns scan is finished even when this scan has already ended, for example on a
    // refused byte, so a file that ends inside its first record still ends that reading.
    if (m_columns && !m_columns->m_done)
        m_columns->finish();
    if (m_done)
        return;
    if (m_format.xml) {
        if (!m_xml.finish())
            m_error = m_xml.lastError();
    } else {
        // An empty chunk with last set tells the decoder and the CSV reader that the file has
        // ended.
        readText({}, true);
    }
    m_bytes.clear();
    m_done = true;
}

bool DataFileScan::readText(QByteArrayView bytes, bool last) {
    const QString text = m_decoder.decode(bytes, last);
    // The order of the checks matters. A CSV failure first takes the reader's error, unless a bad
    // byte was seen, since refuseBadText writes its own message. A read that succeeds is still
    // checked for bad bytes.
    if (!m_csv.read(text) || (last && !m_csv.finish())) {
        // A byte that is not text is the cause rather than what it did to
        // the table.
        if (!refuseBadText())
            m_error = m_csv.lastError();
        m_done = true;
        return false;
    }
    if (refuseBadText()) {
        m_done = true;
        return false;
    }
    return true;
}

bool DataFileScan::refuseBadText() {
    const int line = m_decoder.badLine();
    // A bad line of 0 means that no byte failed to decode so far.
    if (line == 0)
        return false;
    // The columns need the first record alone: what follows it is read by
    // the check.
    if (m_stage == Stage::Columns && m_csv.hasFirstRecord() && line > m_csv.firstRecordEnd())
        return false;
    m_error =
        m_decoder.nul()
            ? QStringLiteral("Il file %1 contiene un carattere nullo alla riga %2, che in un "
                             "testo CSV non può esserci: il file è danneggiato, oppure è stato "
                             "salvato in UTF-16 senza indicarne la codifica. Salvare di nuovo il "
                             "file come CSV UTF-8 e ripetere l'operazione.")
                  .arg(m_path, QString::number(line))
            : QStringLiteral("Il file %1 è scritto in %2, ma la riga %3 contiene byte che non "
                             "sono testo %2 valido. Correggere la riga o salvare di nuovo il file "
                             "come CSV %2, poi ripetere l'operazione.")
                  .arg(m_path, m_decoder.encoding(), QString::number(line));
    return true;
}

bool DataFileScan::hasColumns() const {
    // The columns are answered from the check's inner scan or from the second reading when there
    // is one. Otherwise only a finished Columns scan without error has them.
    if (m_columns)
        return m_columns->hasColumns();
    if (m_again)
        return m_again->hasColumns();
    return m_stage == Stage::Columns && m_done && m_error.isEmpty();
}

QStringList DataFileScan::columns() const {
    if (m_columns)
        return m_columns->columns();
    if (m_again)
        return m_again->columns();
    if (!hasColumns())
        return {};
    if (!m_format.xml)
        return csvColumns();
    QStringList tags;
    // The XML columns are the tags of the first record's fields, in their order and with any
    // repeats kept.
    for (const XmlField& field : m_xml.firstRecord().fields)
        tags.append(field.tag);
    return tags;
}

QStringList DataFileScan::csvColumns() const {
    QStringList names;
    const int count = m_csv.layoutColumns();
    names.reserve(count);
    // Columns are counted from 1. A blank or all-space name becomes "Colonna [i]": the names line
    // "a, ,c" gives a, Colonna [2], c.
    for (int i = 1; i <= count; ++i) {
        QString name = m_format.firstLineNames ? m_csv.columnName(i - 1).trimmed() : QString();
        if (name.isEmpty())
            name = QStringLiteral("Colonna [%1]").arg(i);
        names.append(name);
    }
    return names;
}

long DataFileScan::rowCount() const {
    return m_format.xml ? m_xml.recordsRead() : m_csv.rowsRead();
}

bool DataFileScan::windows1252() const {
    return m_decoder.notUtf8();
}

// CSV rows carry no tags. Each XML record's tags are compared with the first record's, across all
// calls, and equal lists take m_firstTags itself, so records that repeat the same tags share one
// implicitly shared list.
std::vector<DataRecord> DataFileScan::takeRows() {
    std::vector<DataRecord> rows;
    if (!m_format.xml) {
        std::vector<QStringList> read = m_csv.takeRows();
        rows.reserve(read.size());
        for (QStringList& values : read)
            rows.push_back({std::move(values), {}});
        return rows;
    }
    std::vector<XmlRecord> read = m_xml.takeRecords();
    rows.reserve(read.size());
    for (XmlRecord& record : read) {
        DataRecord row;
        QStringList tags;
        for (XmlField& field : record.fields) {
            row.values.append(std::move(field.text));
            tags.append(field.tag);
        }
        if (m_firstTags.isEmpty())
            m_firstTags = tags;
        row.tags = tags == m_firstTags ? m_firstTags : tags;
        rows.push_back(std::move(row));
    }
    return rows;
}
