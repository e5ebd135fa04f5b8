// XmlReader: the records of an XML data file, read with QXmlStreamReader.
// The root element's child elements are the records; a record's child
// elements are its fields, each a tag and its text content (the text of the
// element and of any elements inside it). Deeper structure is not kept.
//
// The document is read chunk by chunk, as a large file is read: each record
// is handed out as soon as its end tag is read, or only counted, so a file
// of any size needs the memory of a few records. A record whose text is
// longer than maxRecordLength is refused, and so is a document that runs
// longer than that without a tag.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QXmlStreamReader>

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
    // The most text a record may hold, in characters; and the most bytes
    // the document may run without a tag, which QXmlStreamReader keeps
    // until the tag comes.
    static constexpr qsizetype maxRecordLength = 16 * 1024 * 1024;

    // `file` is the path the refusals name.
    explicit XmlReader(const QString& file) : m_file(file) {}

    // Whether the records are kept for the caller (the default) or only
    // counted; the first record is kept either way.
    void setKeepRecords(bool keep) { m_keepRecords = keep; }
    // Whether the reading stops at the first record's end tag: what follows
    // it is not read, so it is not checked either.
    void setFirstRecordOnly(bool only) { m_firstRecordOnly = only; }

    // Reads the next bytes of the document. False, with lastError(), once
    // the document is found not well formed or a record too long.
    bool read(QByteArrayView bytes);
    // After the last bytes. False, with lastError(), when the document is
    // empty, ends before it is whole, or its root holds no record.
    bool finish();
    QString lastError() const { return m_lastError; }

    QString rootTag() const { return m_rootTag; }
    // The first record, once its end tag was read.
    bool hasFirstRecord() const { return m_recordsRead > 0; }
    const XmlRecord& firstRecord() const { return m_first; }
    // Records read, kept or counted.
    long recordsRead() const { return m_recordsRead; }

    // The records kept and not yet taken.
    int recordCount() const { return int(m_records.size()); }
    const XmlRecord& record(int position) const { return m_records.at(size_t(position)); }
    std::vector<XmlRecord> takeRecords();

private:
    void pump();
    void fail(const QString& why);
    void failNotWellFormed();

    QString m_file;
    bool m_keepRecords = true;
    bool m_firstRecordOnly = false;
    QXmlStreamReader m_xml;
    bool m_failed = false;
    bool m_anyText = false; // a byte that is not blank
    QString m_lastError;
    QString m_rootTag;
    long m_depth = 0;
    XmlRecord m_record; // the record being read
    XmlField m_field;   // the field being read
    qsizetype m_recordLength = 0;
    qsizetype m_untokenized = 0; // bytes given since the last token read
    XmlRecord m_first;
    long m_recordsRead = 0;
    std::vector<XmlRecord> m_records;
};
