// The XML reader of the import's data files.
#include "import/xmlreader.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

// The text of the element the reader has just entered and of every element
// inside it, up to its end tag. Read in one loop, not by descending into each
// child: a field may nest elements tens of thousands deep, more than the
// stack would hold one call per level.
QString elementText(QXmlStreamReader& xml) {
    QString text;
    long depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            text += xml.text();
            break;
        default:
            break;
        }
    }
    return text;
}

} // namespace

const QString* XmlRecord::value(const QString& tag) const {
    for (const XmlField& field : fields)
        if (field.tag == tag)
            return &field.text;
    return nullptr;
}

int XmlReader::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_records.clear();
        m_lastError =
            QStringLiteral("Impossibile aprire il file %1: %2").arg(path, file.errorString());
        return 0;
    }
    return loadData(file.readAll());
}

int XmlReader::loadData(const QByteArray& data) {
    m_records.clear();
    m_rootTag.clear();
    m_lastError.clear();
    if (data.trimmed().isEmpty()) {
        m_lastError = QStringLiteral("Il file è vuoto.");
        return 0;
    }
    QXmlStreamReader xml(data);
    if (xml.readNextStartElement()) {
        m_rootTag = xml.name().toString();
        while (xml.readNextStartElement()) {
            XmlRecord record;
            while (xml.readNextStartElement()) {
                XmlField field;
                field.tag = xml.name().toString();
                field.text = elementText(xml);
                record.fields.push_back(std::move(field));
            }
            m_records.push_back(std::move(record));
        }
        // The rest of the document must be well formed too.
        while (!xml.atEnd())
            xml.readNext();
    }
    if (xml.hasError()) {
        m_records.clear();
        m_lastError = QStringLiteral("XML non valido alla riga %1, colonna %2: %3")
                          .arg(xml.lineNumber())
                          .arg(xml.columnNumber())
                          .arg(xml.errorString());
        return 0;
    }
    if (m_records.empty()) {
        m_lastError = QStringLiteral("Il file non contiene record di dati.");
        return 0;
    }
    return 1;
}
