// The CSV and XML readers of the import and the encoding detection.
#include "import/csvreader.h"
#include "import/textdecode.h"
#include "import/xmlreader.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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
    CsvReader reader;
    reader.setFirstLineNames(c.names);
    ASSERT_EQ(reader.loadText(QString::fromUtf8(c.text)), 1) << reader.lastError().toStdString();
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
                      CsvCase{"names line alone", "Codice;Nome\n", true, {"Codice", "Nome"}, {}}),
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
        {"", "Il file è vuoto."},
        {"\r\n\r\n  \n", "Il file è vuoto."},
        {"a;b\n1;\"open\n2;3\n", "Virgolette aperte alla riga 2 e mai chiuse."},
    };
    for (const auto& c : cases) {
        CsvReader reader;
        EXPECT_EQ(reader.loadText(QString::fromUtf8(c.text)), 0) << c.text;
        EXPECT_EQ(reader.lastError(), QString::fromUtf8(c.error)) << c.text;
        EXPECT_EQ(reader.rowCount(), 0);
    }
}

TEST(CsvReader, MissingFileIsAFailureWithItsReason) {
    CsvReader reader;
    EXPECT_EQ(reader.load(QStringLiteral("/nonexistent/dati.csv")), 0);
    EXPECT_TRUE(reader.lastError().contains(QStringLiteral("/nonexistent/dati.csv")));
}

TEST(CsvReader, ReadsWindows1252WhenTheBytesAreNotUtf8) {
    QTemporaryDir dir;
    const struct {
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {QByteArray("Citt\xe0;Prezzo \x80\n"), QString::fromUtf8("Città")},
        {QByteArray("\xef\xbb\xbf") + QString::fromUtf8("Città;Prezzo €\n").toUtf8(),
         QString::fromUtf8("Città")},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("enc.csv"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        CsvReader reader;
        ASSERT_EQ(reader.load(path), 1);
        EXPECT_EQ(reader.cell(0, 0), c.expected);
        EXPECT_EQ(reader.cell(0, 1), QString::fromUtf8("Prezzo €"));
    }
}

// The bytes of a text in UTF-16 or UTF-32, with the byte-order mark first.
QByteArray encoded(const QString& text, QStringConverter::Encoding encoding) {
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(bytes);
    return path;
}

TEST(CsvReader, ReadsTheEncodingItsMarkSaysAndDropsTheMark) {
    const QString text = QString::fromUtf8("CODICE;Città\r\nA1;Forlì €\r\n");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", QByteArray("\xef\xbb\xbf") + text.toUtf8()},
        {"UTF-16 little-endian", encoded(text, QStringConverter::Utf16LE)},
        {"UTF-16 big-endian", encoded(text, QStringConverter::Utf16BE)},
        {"UTF-32 little-endian", encoded(text, QStringConverter::Utf32LE)},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        CsvReader reader;
        reader.setFirstLineNames(true);
        ASSERT_EQ(reader.load(writeFile(dir, QStringLiteral("marked.csv"), c.bytes)), 1)
            << c.name << ": " << reader.lastError().toStdString();
        EXPECT_EQ(reader.columnName(0), QStringLiteral("CODICE")) << c.name;
        EXPECT_EQ(reader.columnName(1), QString::fromUtf8("Città")) << c.name;
        EXPECT_EQ(reader.cell(0, 1), QString::fromUtf8("Forlì €")) << c.name;
    }
}

TEST(CsvReader, ReportsTheLineOfAByteThatIsNotText) {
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
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = writeFile(dir, QStringLiteral("rotto.csv"), c.bytes);
        CsvReader reader;
        reader.setFirstLineNames(true);
        EXPECT_EQ(reader.load(path), 0) << c.name;
        EXPECT_TRUE(reader.lastError().contains(path)) << c.name;
        EXPECT_TRUE(reader.lastError().contains(QStringLiteral("riga %1").arg(c.line)))
            << c.name << ": " << reader.lastError().toStdString();
        EXPECT_TRUE(reader.lastError().contains(QString::fromUtf8(c.says)))
            << c.name << ": " << reader.lastError().toStdString();
        EXPECT_EQ(reader.rowCount(), 0) << c.name;
    }
}

TEST(TextDecode, TellsUtf8FromWindows1252) {
    EXPECT_TRUE(TextDecode::isUtf8(QString::fromUtf8("perché").toUtf8()));
    EXPECT_FALSE(TextDecode::isUtf8(QByteArray("perch\xe9")));
    EXPECT_EQ(TextDecode::fromWindows1252(QByteArray("\x93x\x94 \x9c")),
              QString::fromUtf8("“x” œ"));
}

TEST(XmlReader, GivesRecordsWithTheirTaggedFields) {
    XmlReader reader;
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<dati>\n"
                           "  <riga><codice>A1</codice><descr>Primo &amp; unico</descr></riga>\n"
                           "  <riga><descr>Secondo</descr><codice> A2 </codice></riga>\n"
                           "  <riga><codice>A3</codice><descr>a<b>b</b>c</descr><extra/></riga>\n"
                           "</dati>\n";
    ASSERT_EQ(reader.loadData(xml), 1) << reader.lastError().toStdString();
    EXPECT_EQ(reader.rootTag(), QStringLiteral("dati"));
    ASSERT_EQ(reader.recordCount(), 3);
    EXPECT_EQ(reader.record(0).fields.size(), 2u);
    EXPECT_EQ(*reader.record(0).value(QStringLiteral("descr")), QStringLiteral("Primo & unico"));
    EXPECT_EQ(*reader.record(1).value(QStringLiteral("codice")), QStringLiteral(" A2 "));
    EXPECT_EQ(*reader.record(2).value(QStringLiteral("descr")), QStringLiteral("abc"));
    EXPECT_EQ(reader.record(2).fields.size(), 3u);
    EXPECT_EQ(reader.record(0).value(QStringLiteral("extra")), nullptr);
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
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("profondo.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
    file.close();

    XmlReader reader;
    ASSERT_EQ(reader.load(path), 1) << reader.lastError().toStdString();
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
        {"", "Il file è vuoto."},
        {"<dati><riga><a>1</a></riga>\n<riga><a>2</b></riga></dati>", "XML non valido alla riga 2"},
        {"<dati><riga><a>1</a></riga>", "XML non valido alla riga 1"},
        {"<dati/>", "Il file non contiene record di dati."},
    };
    for (const auto& c : cases) {
        XmlReader reader;
        EXPECT_EQ(reader.loadData(c.data), 0) << c.data.constData();
        EXPECT_TRUE(reader.lastError().startsWith(QString::fromUtf8(c.errorStart)))
            << reader.lastError().toStdString();
        EXPECT_EQ(reader.recordCount(), 0);
    }
}

} // namespace
