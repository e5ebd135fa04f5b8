// The XML reader of the import's data files.
#include "import/xmlreader.h"

const QString* XmlRecord::value(const QString& tag) const {
    for (const XmlField& field : fields)
        if (field.tag == tag)
            return &field.text;
    return nullptr;
}

bool XmlReader::read(QByteArrayView bytes) {
    if (m_failed)
        return false;
    for (qsizetype i = 0; !m_anyText && i < bytes.size(); ++i)
        m_anyText = !QChar::isSpace(uchar(bytes[i]));
    m_xml.addData(bytes.toByteArray());
    m_untokenized += bytes.size();
    pump();
    if (!m_failed && m_untokenized > maxRecordLength)
        fail(QStringLiteral("Il file %1 contiene oltre %2 milioni di byte di seguito senza un "
                            "elemento: non è un file di dati XML.")
                 .arg(m_file, QString::number(maxRecordLength / 1000000)));
    return !m_failed;
}

bool XmlReader::finish() {
    if (m_failed)
        return false;
    if (!m_anyText)
        fail(QStringLiteral("Il file %1 è vuoto.").arg(m_file));
    else if (m_xml.hasError())
        failNotWellFormed(); // the document ended before it was whole
    else if (m_recordsRead == 0)
        fail(QStringLiteral("Il file %1 non contiene record di dati.").arg(m_file));
    return !m_failed;
}

void XmlReader::fail(const QString& why) {
    m_failed = true;
    m_lastError = why;
    m_records.clear();
}

void XmlReader::failNotWellFormed() {
    fail(QStringLiteral("XML non valido nel file %1 alla riga %2, colonna %3: %4")
             .arg(m_file, QString::number(m_xml.lineNumber()),
                  QString::number(m_xml.columnNumber()), m_xml.errorString()));
}

// Reads the tokens of the bytes given so far. The depth says what an element
// is: 1 the root, 2 a record, 3 a field, deeper the field's inner elements,
// whose text is the field's. Read in one loop, not by descending into each
// element: a field may nest elements tens of thousands deep, more than the
// stack would hold one call per level.
void XmlReader::pump() {
    for (;;) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token != QXmlStreamReader::Invalid)
            m_untokenized = 0;
        switch (token) {
        case QXmlStreamReader::StartElement:
            ++m_depth;
            if (m_depth == 1) {
                m_rootTag = m_xml.name().toString();
            } else if (m_depth == 2) {
                m_record.fields.clear();
                m_recordLength = 0;
            } else if (m_depth == 3) {
                // Most records repeat the first one's tags: they share its
                // text rather than hold one of their own.
                const size_t position = m_record.fields.size();
                if (position < m_first.fields.size() &&
                    m_first.fields[position].tag == m_xml.name())
                    m_field.tag = m_first.fields[position].tag;
                else
                    m_field.tag = m_xml.name().toString();
                m_field.text.clear();
            }
            break;
        case QXmlStreamReader::EndElement:
            if (m_depth == 3) {
                m_record.fields.push_back(std::move(m_field));
                m_field = XmlField();
            } else if (m_depth == 2) {
                if (m_recordsRead == 0)
                    m_first = m_record;
                if (m_keepRecords)
                    m_records.push_back(std::move(m_record));
                m_record = XmlRecord();
                ++m_recordsRead;
                if (m_firstRecordOnly) {
                    --m_depth;
                    return;
                }
            }
            --m_depth;
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            if (m_depth >= 3) {
                m_recordLength += m_xml.text().size();
                if (m_recordLength > maxRecordLength) {
                    fail(QStringLiteral("Il record %1 del file %2 ha più di %3 milioni di "
                                        "caratteri di testo: il file non è un file di dati.")
                             .arg(QString::number(m_recordsRead + 1), m_file,
                                  QString::number(maxRecordLength / 1000000)));
                    return;
                }
                if (m_keepRecords || m_recordsRead == 0)
                    m_field.text += m_xml.text();
            }
            break;
        case QXmlStreamReader::EndDocument:
            return;
        case QXmlStreamReader::Invalid:
            // Without more bytes the reader waits for them; any other error
            // is the document's.
            if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                failNotWellFormed();
            return;
        default:
            break;
        }
    }
}

std::vector<XmlRecord> XmlReader::takeRecords() {
    return std::exchange(m_records, {});
}
