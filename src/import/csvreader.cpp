// The RFC 4180 reader of the import's CSV files.
#include "import/csvreader.h"

namespace {

// The separators a file may use; the first wins a tie.
constexpr char16_t candidates[] = {u';', u',', u'\t', u'|'};

} // namespace

// Looks on through the text kept for the end of the first record that is not
// empty; true once it is found (or, with `last`, once the text ends), the
// separator then being the candidate found most often outside its quotes. A
// quote opens a quoted field where a field begins, as parse() takes it. A
// record past maxRecordLength settles the separator too, for parse() to
// refuse it. The empty lines before the record, and those of blanks alone,
// are read at once, so a file of empty lines alone is not kept.
bool CsvReader::findSeparator(bool last) {
    FirstRecord& first = m_first;
    const qsizetype n = first.text.size();
    qsizetype recordStart = 0;
    bool ended = false;
    qsizetype i = first.scanned;
    for (; i < n && !ended; ++i) {
        const QChar c = first.text[i];
        if (first.quoted) {
            if (c == u'"') {
                // A doubled quote is a quote, one alone closes the field:
                // the next text tells which.
                if (i + 1 == n && !last)
                    break;
                if (i + 1 < n && first.text[i + 1] == u'"')
                    ++i;
                else
                    first.quoted = false;
            }
            ++first.length;
            continue;
        }
        if (c == u'\n' || c == u'\r') {
            if (first.anyText) {
                ended = true;
            } else {
                // Blanks alone: no record, and a tab among them no
                // separator.
                recordStart = i + 1;
                first.length = 0;
                first.fieldStart = true;
                for (int& count : first.counts)
                    count = 0;
            }
            continue;
        }
        ++first.length;
        if (!c.isSpace())
            first.anyText = true;
        if (c == u'"' && first.fieldStart) {
            first.quoted = true;
            first.fieldStart = false;
            continue;
        }
        first.fieldStart = false;
        for (int k = 0; k < 4; ++k)
            if (c == candidates[k]) {
                ++first.counts[k];
                first.fieldStart = true;
            }
    }
    if (!ended && !last && first.length <= maxRecordLength) {
        // Empty lines hold no field: they are read without the separator.
        parse(QStringView(first.text).first(recordStart));
        first.text.remove(0, recordStart);
        first.scanned = i - recordStart;
        return false;
    }
    int best = 0;
    for (int k = 1; k < 4; ++k)
        if (first.counts[k] > first.counts[best])
            best = k;
    m_separator = first.counts[best] > 0 ? QChar(candidates[best]) : QChar(u',');
    m_separatorKnown = true;
    return true;
}

bool CsvReader::read(QStringView text) {
    if (m_failed)
        return false;
    if (!m_separatorKnown) {
        // The text waits until the first record that is not empty has ended.
        m_first.text.append(text);
        if (!findSeparator(false))
            return !m_failed;
        parse(std::exchange(m_first, {}).text);
        return !m_failed;
    }
    parse(text);
    return !m_failed;
}

bool CsvReader::finish() {
    if (m_failed)
        return false;
    if (!m_separatorKnown) {
        findSeparator(true);
        parse(std::exchange(m_first, {}).text);
        if (m_failed)
            return false;
    }
    if (m_quoteEnded) {
        m_quoteEnded = false;
        m_quoted = false;
    }
    m_failed = true;
    if (m_quoted) {
        m_lastError = QStringLiteral("Il file %1 ha virgolette aperte alla riga %2 e mai chiuse.")
                          .arg(m_file, QString::number(m_quoteLine));
    } else {
        m_recordEnd = m_line;
        endRecord();
        // A text of blanks alone is no table either.
        if (m_records == 0 || !m_anyText)
            m_lastError = QStringLiteral("Il file %1 è vuoto.").arg(m_file);
        else
            m_failed = false;
    }
    if (m_failed)
        m_rows.clear();
    return !m_failed;
}

void CsvReader::failTooLong() {
    m_failed = true;
    m_rows.clear();
    m_lastError =
        QStringLiteral("Alla riga %1 del file %2 comincia un record di oltre %3 milioni "
                       "di caratteri: il file non è una tabella CSV.")
            .arg(QString::number(m_recordLine), m_file, QString::number(maxRecordLength / 1000000));
}

void CsvReader::parse(QStringView text) {
    const qsizetype n = text.size();
    if (n == 0)
        return;
    // Only the first record is built when the rows are counted.
    const auto append = [this](QChar c) {
        if (m_keepRows || m_records == 0)
            m_field.append(c);
        ++m_fieldLength;
    };
    qsizetype i = 0;
    if (m_afterCr) {
        m_afterCr = false;
        if (text[0] == u'\n')
            i = 1;
    }
    if (m_quoteEnded) {
        m_quoteEnded = false;
        if (text[0] == u'"') {
            append(u'"');
            i = 1;
        } else {
            m_quoted = false;
        }
    }
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (m_recordLength++ == 0)
            m_recordLine = m_line;
        if (m_recordLength > maxRecordLength) {
            failTooLong();
            return;
        }
        if (!m_recordHasText && !c.isSpace())
            m_anyText = m_recordHasText = true;
        if (m_quoted) {
            if (c == u'"') {
                // A doubled quote is a quote; one alone closes the field.
                if (i + 1 == n)
                    m_quoteEnded = true;
                else if (text[i + 1] == u'"')
                    append(text[++i]);
                else
                    m_quoted = false;
            } else {
                if (c == u'\n')
                    ++m_line;
                append(c);
            }
            continue;
        }
        if (c == u'"' && m_fieldLength == 0 && !m_fieldQuoted) {
            m_quoted = true;
            m_fieldQuoted = true;
            m_quoteLine = m_line;
            m_lineHasContent = true;
        } else if (c == m_separator) {
            endField();
            m_lineHasContent = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r') {
                if (i + 1 == n)
                    m_afterCr = true;
                else if (text[i + 1] == u'\n')
                    ++i;
            }
            m_recordEnd = m_line++;
            endRecord();
        } else {
            // A quote inside an unquoted field, or after a closing quote, is
            // taken as it stands.
            append(c);
            m_lineHasContent = true;
        }
    }
}

void CsvReader::endField() {
    if (m_keepRows || m_records == 0)
        m_record.append(m_field);
    ++m_recordFields;
    m_field.clear();
    m_fieldLength = 0;
    m_fieldQuoted = false;
}

void CsvReader::endRecord() {
    // Before the first record a line of blanks alone is an empty line.
    if ((m_lineHasContent || m_recordFields > 0) && (m_records > 0 || m_recordHasText)) {
        endField();
        if (m_records == 0)
            m_firstRecordEnd = m_recordEnd;
        if (m_records == 0 && m_firstLineNames) {
            m_names = m_record;
            m_layoutColumns = int(m_names.size());
        } else {
            if (m_records == 0)
                m_layoutColumns = m_recordFields;
            ++m_rowsRead;
            if (m_keepRows)
                m_rows.push_back(m_record);
        }
        ++m_records;
    }
    m_record.clear();
    m_recordFields = 0;
    m_recordLength = 0;
    m_field.clear();
    m_fieldLength = 0;
    m_fieldQuoted = false;
    m_lineHasContent = false;
    m_recordHasText = false;
}

int CsvReader::columnCount(int row) const {
    if (row < 0 || row >= rowCount())
        return 0;
    return int(m_rows[size_t(row)].size());
}

QString CsvReader::cell(int row, int field) const {
    if (row < 0 || row >= rowCount())
        return {};
    return m_rows[size_t(row)].value(field);
}

std::vector<QStringList> CsvReader::takeRows() {
    return std::exchange(m_rows, {});
}
