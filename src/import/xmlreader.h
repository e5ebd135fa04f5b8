// XmlReader: the records of an XML data file, read with QXmlStreamReader.
// The root element's child elements are the records; a record's child
// elements are its fields, each a tag and its text content (the text of the
// element and of any elements inside it). Deeper structure is not kept.
#pragma once

#include <QString>

#include <vector>

struct XmlField {
    QString tag;
    QString text;
};

struct XmlRecord {
    std::vector<XmlField> fields;
    // The text of the first field with that tag; nullptr when none has it.
    const QString* value(const QString& tag) const;
};

class XmlReader {
public:
    // 1 when the file was read and its root holds at least one record; 0
    // otherwise, with lastError() saying why (missing or empty file, a
    // document that is not well formed, with its line and column).
    int load(const QString& path);
    int loadData(const QByteArray& data);
    QString lastError() const { return m_lastError; }

    QString rootTag() const { return m_rootTag; }
    int recordCount() const { return int(m_records.size()); }
    const XmlRecord& record(int position) const { return m_records.at(size_t(position)); }

private:
    QString m_lastError;
    QString m_rootTag;
    std::vector<XmlRecord> m_records;
};
