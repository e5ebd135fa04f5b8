// The CSV and XML readers of the import, the encoding detection, and the
// readings of a data file's bytes given chunk by chunk as a large file is
// read: wherever the chunks are cut, they read as the whole text does.
#include "import/csvreader.h"
#include "import/datafilescan.h"
#include "import/textdecode.h"
#include "import/xmlreader.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// A whole text or document read at once.
bool readWhole(CsvReader& reader, const QString& text) {
    return reader.read(text) && reader.finish();
}
bool readWhole(XmlReader& reader, const QByteArray& data) {
    return reader.read(data) && reader.finish();
}

struct CsvCase {
    const char* name;
    const char* text;
    bool names;
    QStringList header;
    std::vector<QStringList> rows;
};

class CsvReading : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvReading, GivesTheRowsAndFields) {
    const CsvCase& c = GetParam();
    CsvReader reader(QStringLiteral("/dati/file.csv"));
    reader.setFirstLineNames(c.names);
    ASSERT_EQ(readWhole(reader, QString::fromUtf8(c.text)), true)
        << reader.lastError().toStdString();
    ASSERT_EQ(reader.nameCount(), c.header.size());
    for (int i = 0; i < c.header.size(); ++i)
        EXPECT_EQ(reader.columnName(i), c.header[i]);
    ASSERT_EQ(reader.rowCount(), int(c.rows.size()));
    for (int r = 0; r < reader.rowCount(); ++r) {
        ASSERT_EQ(reader.columnCount(r), c.rows[size_t(r)].size()) << "row " << r;
        for (int f = 0; f < reader.columnCount(r); ++f)
            EXPECT_EQ(reader.cell(r, f), c.rows[size_t(r)][f]) << "row " << r << " field " << f;
    }
}

// The same text given in chunks of every size from one character up, so a
// chunk ends inside a quoted field, between a quote and its double, and
// between CR and LF.
TEST_P(CsvReading, GivesTheSameRowsWhereverTheChunksAreCut) {
    const CsvCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    for (qsizetype size = 1; size <= 8; ++size) {
        CsvReader reader(QStringLiteral("/dati/file.csv"));
        reader.setFirstLineNames(c.names);
        std::vector<QStringList> rows;
        for (qsizetype at = 0; at < text.size(); at += size) {
            ASSERT_TRUE(reader.read(QStringView(text).mid(at, size)));
            for (QStringList& row : reader.takeRows())
                rows.push_back(std::move(row));
        }
        ASSERT_TRUE(reader.finish()) << reader.lastError().toStdString();
        for (QStringList& row : reader.takeRows())
            rows.push_back(std::move(row));
        EXPECT_EQ(rows, c.rows) << "chunks of " << size;
        EXPECT_EQ(reader.nameCount(), c.header.size()) << "chunks of " << size;
        EXPECT_EQ(reader.rowsRead(), long(c.rows.size())) << "chunks of " << size;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvReading,
    ::testing::Values(CsvCase{"semicolons with names",
                              "Codice;Nome\r\nA1;Uno\r\nA2;Due\r\n",
                              true,
                              {"Codice", "Nome"},
                              {{"A1", "Uno"}, {"A2", "Due"}}},
                      CsvCase{"names line as data",
                              "Codice;Nome\nA1;Uno\n",
                              false,
                              {},
                              {{"Codice", "Nome"}, {"A1", "Uno"}}},
                      CsvCase{"commas, last line without end",
                              "a,b,c\n1,2,3",
                              false,
                              {},
                              {{"a", "b", "c"}, {"1", "2", "3"}}},
                      CsvCase{"tabs", "a\tb\n1\t2\n", false, {}, {{"a", "b"}, {"1", "2"}}},
                      CsvCase{"quoted separator, quote and line break",
                              "k;text\n1;\"a;b\"\n2;\"say \"\"hi\"\"\"\n3;\"two\r\nlines\"\n",
                              true,
                              {"k", "text"},
                              {{"1", "a;b"}, {"2", "say \"hi\""}, {"3", "two\r\nlines"}}},
                      CsvCase{"empty fields and empty lines",
                              "a;;c\n\n;;\n\r\n",
                              false,
                              {},
                              {{"a", "", "c"}, {"", "", ""}}},
                      CsvCase{"ragged rows keep their own counts",
                              "a;b;c\n1;2\n1;2;3;4\n",
                              false,
                              {},
                              {{"a", "b", "c"}, {"1", "2"}, {"1", "2", "3", "4"}}},
                      CsvCase{"CR line ends", "a;b\r1;2\r", false, {}, {{"a", "b"}, {"1", "2"}}},
                      CsvCase{"semicolon wins over decimal commas",
                              "Nome;Lat\nMilano;45,46\n",
                              true,
                              {"Nome", "Lat"},
                              {{"Milano", "45,46"}}},
                      CsvCase{"quote inside an unquoted field stays",
                              "a;b\n5\" disk;x\n",
                              true,
                              {"a", "b"},
                              {{"5\" disk", "x"}}},
                      CsvCase{"names line alone", "Codice;Nome\n", true, {"Codice", "Nome"}, {}},
                      CsvCase{"empty lines before the names line",
                              "\r\n\n\rCodice;Nome\r\nA1;Uno\r\n",
                              true,
                              {"Codice", "Nome"},
                              {{"A1", "Uno"}}},
                      CsvCase{"a quoted first name holding a line break",
                              "\"Co\r\ndice\";Nome\nA1;Uno\n",
                              true,
                              {"Co\r\ndice", "Nome"},
                              {{"A1", "Uno"}}},
                      CsvCase{"quoted separators and quotes in the first record",
                              "\n\"a\tb\"\"\n\"\tc\n1\t2\n",
                              true,
                              {"a\tb\"\n", "c"},
                              {{"1", "2"}}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(CsvReader, RefusesWhatIsNoTable) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "Il file /dati/file.csv è vuoto."},
        {"\r\n\r\n  \n", "Il file /dati/file.csv è vuoto."},
        {"a;b\n1;\"open\n2;3\n",
         "Il file /dati/file.csv ha virgolette aperte alla riga 2 e mai chiuse."},
    };
    for (const auto& c : cases) {
        CsvReader reader(QStringLiteral("/dati/file.csv"));
        EXPECT_EQ(readWhole(reader, QString::fromUtf8(c.text)), false) << c.text;
        EXPECT_EQ(reader.lastError(), QString::fromUtf8(c.error)) << c.text;
        EXPECT_EQ(reader.rowCount(), 0);
    }
}

// A data file's bytes read by one of the scans, in chunks of `chunk` bytes.
struct Scanned {
    QString error;
    QStringList columns;
    long rowCount = 0;
    std::vector<DataRecord> rows;
};

Scanned scan(const QByteArray& bytes, DataFileScan::Stage stage, bool names, qsizetype chunk,
             bool windows1252 = false) {
    DataFileScan scan(QStringLiteral("/dati/file.csv"), {false, names}, stage, windows1252);
    Scanned out;
    bool more = true;
    for (qsizetype at = 0; more && at < bytes.size(); at += chunk) {
        more = scan.read(QByteArrayView(bytes).sliced(at, qMin(chunk, bytes.size() - at)));
        for (DataRecord& row : scan.takeRows())
            out.rows.push_back(std::move(row));
    }
    if (more)
        scan.finish();
    for (DataRecord& row : scan.takeRows())
        out.rows.push_back(std::move(row));
    out.error = scan.error();
    out.columns = scan.columns();
    out.rowCount = scan.rowCount();
    return out;
}

// The check of the whole file, then its rows read as the check says.
Scanned checkedRows(const QByteArray& bytes, bool names, qsizetype chunk) {
    DataFileScan check(QStringLiteral("/dati/file.csv"), {false, names},
                       DataFileScan::Stage::Check);
    check.read(bytes);
    check.finish();
    if (!check.error().isEmpty())
        return {check.error(), {}, 0, {}};
    Scanned rows = scan(bytes, DataFileScan::Stage::Rows, names, chunk, check.windows1252());
    EXPECT_EQ(rows.rowCount, check.rowCount());
    rows.columns = check.columns();
    return rows;
}

// The chunks the bytes are cut in: one byte, odd sizes that cut a UTF-16 or
// UTF-32 character in two, and the whole file at once.
const qsizetype chunkSizes[] = {1, 3, 5, 1 << 20};

TEST(DataFileScan, ReadsWindows1252WhenTheBytesAreNotUtf8) {
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList expected;
    } cases[] = {
        {"Windows-1252",
         QByteArray("Citt\xe0;Prezzo \x80\n"),
         {QString::fromUtf8("Città"), QString::fromUtf8("Prezzo €")}},
        {"UTF-8 with its mark",
         QByteArray("\xef\xbb\xbf") + QString::fromUtf8("Città;Prezzo €\n").toUtf8(),
         {QString::fromUtf8("Città"), QString::fromUtf8("Prezzo €")}},
        // Valid UTF-8 first, a Windows-1252 byte further on: the whole file
        // is read as Windows-1252, as it is read whole.
        {"UTF-8 bytes, then one that is not",
         QString::fromUtf8("Città;Prezzo €\n").toUtf8() + QByteArray("x;\x80\n"),
         {QString::fromUtf8("CittÃ") + QChar(0xA0), QString::fromUtf8("Prezzo â‚¬")}},
    };
    for (const auto& c : cases)
        for (const qsizetype chunk : chunkSizes) {
            const Scanned read = checkedRows(c.bytes, false, chunk);
            ASSERT_TRUE(read.error.isEmpty()) << c.name << ": " << read.error.toStdString();
            ASSERT_FALSE(read.rows.empty()) << c.name;
            EXPECT_EQ(read.rows[0].values, c.expected) << c.name << ", chunks of " << chunk;
        }
}

// The bytes of a text in UTF-16 or UTF-32, with the byte-order mark first.
QByteArray encoded(const QString& text, QStringConverter::Encoding encoding) {
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

TEST(DataFileScan, ReadsTheEncodingItsMarkSaysAndDropsTheMark) {
    const QString text = QString::fromUtf8("CODICE;Città\r\nA1;Forlì € 𝄞\r\n");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", QByteArray("\xef\xbb\xbf") + text.toUtf8()},
        {"UTF-16 little-endian", encoded(text, QStringConverter::Utf16LE)},
        {"UTF-16 big-endian", encoded(text, QStringConverter::Utf16BE)},
        {"UTF-32 little-endian", encoded(text, QStringConverter::Utf32LE)},
    };
    for (const auto& c : cases)
        for (const qsizetype chunk : chunkSizes) {
            const Scanned read = checkedRows(c.bytes, true, chunk);
            ASSERT_TRUE(read.error.isEmpty()) << c.name << ": " << read.error.toStdString();
            EXPECT_EQ(read.columns, (QStringList{"CODICE", QString::fromUtf8("Città")}))
                << c.name << ", chunks of " << chunk;
            ASSERT_EQ(read.rows.size(), 1u) << c.name;
            EXPECT_EQ(read.rows[0].values, (QStringList{"A1", QString::fromUtf8("Forlì € 𝄞")}))
                << c.name << ", chunks of " << chunk;
        }
}

TEST(DataFileScan, ReportsTheLineOfAByteThatIsNotText) {
    const QByteArray utf8Head = QString::fromUtf8("CODICE;Nome\r\nA1;Però\r\n").toUtf8();
    QByteArray unpaired =
        encoded(QStringLiteral("CODICE;Nome\r\nA1;x\r\n"), QStringConverter::Utf16LE);
    unpaired.replace(QByteArray("x\0", 2), QByteArray("\x00\xd8", 2)); // half a pair, line 2
    const struct {
        const char* name;
        QByteArray bytes;
        int line;
        const char* says;
    } cases[] = {
        {"UTF-8 mark, a Windows-1252 byte",
         QByteArray("\xef\xbb\xbf") + utf8Head + QByteArray("A2;Citt\xe0\r\n"), 3, "UTF-8"},
        {"UTF-16 mark, half a surrogate pair", unpaired, 2, "UTF-16"},
        {"UTF-16 mark, odd last byte",
         encoded(QStringLiteral("A;B\nC;D"), QStringConverter::Utf16LE) + QByteArray("\x41", 1), 2,
         "UTF-16"},
        {"NUL inside a key", QByteArray("CODICE;Nome\nA1;Uno\nA\0002;Due\n", 27), 3, "nullo"},
        {"UTF-16 without its mark", QByteArray("C\0O\0D\0;\0N\0\n\0A\0;\0B\0\n\0", 20), 1,
         "UTF-16"},
    };
    for (const auto& c : cases)
        for (const qsizetype chunk : chunkSizes) {
            const Scanned read = scan(c.bytes, DataFileScan::Stage::Check, true, chunk);
            EXPECT_TRUE(read.error.contains(QStringLiteral("/dati/file.csv"))) << c.name;
            EXPECT_TRUE(read.error.contains(QStringLiteral("riga %1").arg(c.line)))
                << c.name << ", chunks of " << chunk << ": " << read.error.toStdString();
            EXPECT_TRUE(read.error.contains(QString::fromUtf8(c.says)))
                << c.name << ": " << read.error.toStdString();
        }
}

// Choosing a file reads its first record alone: what follows is the check's,
// which refuses the file before the import writes anything.
TEST(DataFileScan, TheColumnsNeedTheFirstRecordAlone) {
    const struct {
        const char* name;
        QByteArray bytes;
        bool names;
        QStringList columns;
        const char* checkSays;
    } cases[] = {
        {"a NUL further on",
         QByteArray("Codice; Nome \nA1;Uno\nA\0002;Due\n", 29),
         true,
         {"Codice", "Nome"},
         "riga 3"},
        {"a quote left open further on",
         "a;b;c\n1;\"2\n",
         false,
         {"Colonna [1]", "Colonna [2]", "Colonna [3]"},
         "virgolette aperte alla riga 2"},
        {"a blank name", "Codice;;Peso\n", true, {"Codice", "Colonna [2]", "Peso"}, nullptr},
        {"a names line across two lines",
         "Peso;\"Co\ndice\";Nome\n1;2;3\n",
         true,
         {"Peso", "Co\ndice", "Nome"},
         nullptr},
    };
    for (const auto& c : cases)
        for (const qsizetype chunk : chunkSizes) {
            const Scanned columns = scan(c.bytes, DataFileScan::Stage::Columns, c.names, chunk);
            EXPECT_TRUE(columns.error.isEmpty()) << c.name << ": " << columns.error.toStdString();
            EXPECT_EQ(columns.columns, c.columns) << c.name << ", chunks of " << chunk;
            const Scanned check = scan(c.bytes, DataFileScan::Stage::Check, c.names, chunk);
            if (c.checkSays)
                EXPECT_TRUE(check.error.contains(QString::fromUtf8(c.checkSays)))
                    << c.name << ": " << check.error.toStdString();
            else
                EXPECT_TRUE(check.error.isEmpty()) << c.name << ": " << check.error.toStdString();
            EXPECT_EQ(check.columns, c.columns) << c.name << ", chunks of " << chunk;
        }
}

// A first line without end (a file that is no table, or a device that never
// ends), or an XML text without end, is refused once it passes the longest
// record, not kept in memory.
TEST(DataFileScan, ARecordWithoutEndIsRefusedAtTheLongestRecord) {
    const struct {
        const char* what;
        DataFileFormat format;
        QByteArray start;
        const char* says;
    } cases[] = {
        {"a CSV line", {false, false}, "x", "riga 1"},
        {"an XML text", {true, false}, "<dati><riga><a>", "senza un elemento"},
    };
    for (const auto& c : cases) {
        DataFileScan columns(QStringLiteral("/dati/senza"), c.format, DataFileScan::Stage::Columns);
        ASSERT_TRUE(columns.read(c.start)) << c.what;
        const QByteArray chunk(1 << 20, 'x');
        qsizetype read = 0;
        while (columns.read(chunk)) {
            read += chunk.size();
            ASSERT_LE(read, 4 * CsvReader::maxRecordLength) << c.what << " never refused";
        }
        EXPECT_TRUE(columns.error().contains(QString::fromUtf8(c.says)))
            << c.what << ": " << columns.error().toStdString();
        EXPECT_FALSE(columns.hasColumns()) << c.what;
    }
}

TEST(TextDecode, TellsUtf8FromWindows1252) {
    EXPECT_TRUE(TextDecode::isUtf8(QString::fromUtf8("perché").toUtf8()));
    EXPECT_FALSE(TextDecode::isUtf8(QByteArray("perch\xe9")));
    EXPECT_EQ(TextDecode::fromWindows1252(QByteArray("\x93x\x94 \x9c")),
              QString::fromUtf8("“x” œ"));
}

TEST(XmlReader, GivesRecordsWithTheirTaggedFields) {
    XmlReader reader(QStringLiteral("/dati/file.xml"));
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<dati>\n"
                           "  <riga><codice>A1</codice><descr>Primo &amp; unico</descr></riga>\n"
                           "  <riga><descr>Secondo</descr><codice> A2 </codice></riga>\n"
                           "  <riga><codice>A3</codice><descr>a<b>b</b>c</descr><extra/></riga>\n"
                           "</dati>\n";
    ASSERT_EQ(readWhole(reader, xml), true) << reader.lastError().toStdString();
    EXPECT_EQ(reader.rootTag(), QStringLiteral("dati"));
    ASSERT_EQ(reader.recordCount(), 3);
    EXPECT_EQ(reader.record(0).fields.size(), 2u);
    EXPECT_EQ(*reader.record(0).value(QStringLiteral("descr")), QStringLiteral("Primo & unico"));
    EXPECT_EQ(*reader.record(1).value(QStringLiteral("codice")), QStringLiteral(" A2 "));
    EXPECT_EQ(*reader.record(2).value(QStringLiteral("descr")), QStringLiteral("abc"));
    EXPECT_EQ(reader.record(2).fields.size(), 3u);
    EXPECT_EQ(reader.record(0).value(QStringLiteral("extra")), nullptr);
}

TEST(XmlReader, GivesTheSameRecordsWhereverTheChunksAreCut) {
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<dati><riga><codice>A1</codice><descr>Però &amp; <b>uno</b></descr>"
                           "</riga>\n<riga><descr>Due</descr><codice>A2</codice></riga></dati>";
    for (qsizetype size = 1; size <= 7; ++size) {
        XmlReader reader(QStringLiteral("/dati/file.xml"));
        std::vector<XmlRecord> records;
        for (qsizetype at = 0; at < xml.size(); at += size) {
            ASSERT_TRUE(reader.read(QByteArrayView(xml).sliced(at, qMin(size, xml.size() - at))))
                << reader.lastError().toStdString();
            for (XmlRecord& record : reader.takeRecords())
                records.push_back(std::move(record));
        }
        ASSERT_TRUE(reader.finish()) << reader.lastError().toStdString();
        ASSERT_EQ(records.size(), 2u) << "chunks of " << size;
        EXPECT_EQ(*records[0].value(QStringLiteral("descr")), QString::fromUtf8("Però & uno"))
            << "chunks of " << size;
        EXPECT_EQ(records[1].fields[0].tag, QStringLiteral("descr")) << "chunks of " << size;
        EXPECT_EQ(*records[1].value(QStringLiteral("codice")), QStringLiteral("A2"))
            << "chunks of " << size;
    }
}

TEST(XmlReader, ReadsAFieldNestedTensOfThousandsOfLevelsDeep) {
    // 60,000 levels inside one field, about 420 KB: the reading must not
    // need one call per level.
    constexpr int depth = 60000;
    QByteArray field = "<n>";
    field.reserve(depth * 7 + 16);
    for (int i = 1; i < depth; ++i)
        field += "<n>";
    field += "fondo";
    for (int i = 0; i < depth; ++i)
        field += "</n>";
    const QByteArray xml = "<dati><riga><codice>A1</codice><descr>" + field +
                           "</descr><peso>3</peso></riga><riga><codice>A2</codice>"
                           "<descr>x</descr><peso>4</peso></riga></dati>";
    XmlReader reader(QStringLiteral("/dati/file.xml"));
    ASSERT_EQ(readWhole(reader, xml), true) << reader.lastError().toStdString();
    ASSERT_EQ(reader.recordCount(), 2);
    ASSERT_EQ(reader.record(0).fields.size(), 3u);
    EXPECT_EQ(*reader.record(0).value(QStringLiteral("descr")), QStringLiteral("fondo"));
    EXPECT_EQ(*reader.record(0).value(QStringLiteral("peso")), QStringLiteral("3"));
    EXPECT_EQ(*reader.record(1).value(QStringLiteral("codice")), QStringLiteral("A2"));
}

TEST(XmlReader, RefusesBrokenOrEmptyDocuments) {
    const struct {
        QByteArray data;
        const char* errorStart;
    } cases[] = {
        {"", "Il file /dati/file.xml è vuoto."},
        {"<dati><riga><a>1</a></riga>\n<riga><a>2</b></riga></dati>",
         "XML non valido nel file /dati/file.xml alla riga 2"},
        {"<dati><riga><a>1</a></riga>", "XML non valido nel file /dati/file.xml alla riga 1"},
        {"<dati/>", "Il file /dati/file.xml non contiene record di dati."},
    };
    for (const auto& c : cases) {
        XmlReader reader(QStringLiteral("/dati/file.xml"));
        EXPECT_EQ(readWhole(reader, c.data), false) << c.data.constData();
        EXPECT_TRUE(reader.lastError().startsWith(QString::fromUtf8(c.errorStart)))
            << reader.lastError().toStdString();
        EXPECT_EQ(reader.recordCount(), 0);
    }
}

} // namespace
