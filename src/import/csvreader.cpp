// The RFC 4180 reader of the import's CSV files.
#include "import/csvreader.h"

#include "import/textdecode.h"

#include <QFile>

QChar CsvReader::detectSeparator(QStringView firstLine) {
    static const QChar candidates[] = {u';', u',', u'\t', u'|'};
    int counts[4] = {0, 0, 0, 0};
    bool quoted = false;
    for (const QChar c : firstLine) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted)
            for (int i = 0; i < 4; ++i)
                if (c == candidates[i])
                    ++counts[i];
    }
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (counts[i] > counts[best])
            best = i;
    return counts[best] > 0 ? candidates[best] : QChar(u',');
}

int CsvReader::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_names.clear();
        m_rows.clear();
        m_lastError =
            QStringLiteral("Impossibile aprire il file %1: %2").arg(path, file.errorString());
        return 0;
    }
    return loadData(file.readAll(), path);
}

int CsvReader::loadData(const QByteArray& bytes, const QString& path) {
    const TextDecode::Decoded decoded = TextDecode::decodeText(bytes);
    if (decoded.badLine > 0) {
        m_names.clear();
        m_rows.clear();
        m_lastError =
            decoded.nul
                ? QStringLiteral("Il file %1 contiene un carattere nullo alla riga %2, che in un "
                                 "testo CSV non può esserci: il file è danneggiato, oppure è "
                                 "stato salvato in UTF-16 senza indicarne la codifica. Salvare "
                                 "di nuovo il file come CSV UTF-8 e ripetere l'operazione.")
                      .arg(path)
                      .arg(decoded.badLine)
                : QStringLiteral("Il file %1 è scritto in %2, ma la riga %3 contiene byte che "
                                 "non sono testo %2 valido. Correggere la riga o salvare di nuovo "
                                 "il file come CSV %2, poi ripetere l'operazione.")
                      .arg(path, decoded.encoding)
                      .arg(decoded.badLine);
        return 0;
    }
    return loadText(decoded.text);
}

int CsvReader::loadText(const QString& text) {
    m_names.clear();
    m_rows.clear();
    m_lastError.clear();
    if (text.trimmed().isEmpty()) {
        m_lastError = QStringLiteral("Il file è vuoto.");
        return 0;
    }
    qsizetype firstEnd = 0;
    while (firstEnd < text.size() && text[firstEnd] != u'\n' && text[firstEnd] != u'\r')
        ++firstEnd;
    m_separator = detectSeparator(QStringView(text).left(firstEnd));

    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;      // inside a quoted field
    bool fieldQuoted = false; // the field began with a quote
    bool lineHasContent = false;
    int line = 1;
    int quoteLine = 0;
    const auto endField = [&] {
        record.append(field);
        field.clear();
        fieldQuoted = false;
    };
    const auto endRecord = [&] {
        if (lineHasContent || record.size() > 0) {
            endField();
            records.push_back(record);
        }
        record.clear();
        field.clear();
        fieldQuoted = false;
        lineHasContent = false;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field.append(c);
            }
            continue;
        }
        if (c == u'"' && field.isEmpty() && !fieldQuoted) {
            quoted = true;
            fieldQuoted = true;
            quoteLine = line;
            lineHasContent = true;
        } else if (c == m_separator) {
            endField();
            lineHasContent = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            ++line;
            endRecord();
        } else {
            // A quote inside an unquoted field, or after a closing quote, is
            // taken as it stands.
            field.append(c);
            lineHasContent = true;
        }
    }
    if (quoted) {
        m_lastError = QStringLiteral("Virgolette aperte alla riga %1 e mai chiuse.").arg(quoteLine);
        return 0;
    }
    endRecord();
    if (records.empty()) {
        m_lastError = QStringLiteral("Il file è vuoto.");
        return 0;
    }
    auto first = records.begin();
    if (m_firstLineNames) {
        m_names = *first;
        ++first;
    }
    m_rows.assign(first, records.end());
    return 1;
}

int CsvReader::columnCount(int row) const {
    if (row < 0 || row >= rowCount())
        return 0;
    return int(m_rows[size_t(row)].size());
}

int CsvReader::layoutColumns() const {
    return m_firstLineNames ? nameCount() : columnCount(0);
}

QString CsvReader::cell(int row, int field) const {
    if (row < 0 || row >= rowCount())
        return {};
    return m_rows[size_t(row)].value(field);
}
