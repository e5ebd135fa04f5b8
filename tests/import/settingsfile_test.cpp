// The import settings file: its exact text, how its lines are read, a write
// that fails leaving the old file whole, and a read-only file left alone.
#include "import/importsettingsfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// The expected string fixes the layout that text() produces: each line ends in CRLF, and the order
// is TYPE, CHECK, DIMENSION, then one FIELD per mapping in list order. CHECK always prints three
// bracketed values, so the two unset checks come out as 0, and an empty target still gets "[]".
TEST(ImportSettingsFile, WritesTheLinesInOrderWithCrLf) {
    ImportSettings settings;
    settings.type = QStringLiteral(".bdk_cont");
    settings.checks[0] = 1;
    settings.dimension = QStringLiteral("2,5x");
    settings.fields = {{QStringLiteral("MG01_NAME"), QStringLiteral("Nome")},
                       {QStringLiteral("MG01_QTA"), QString()}};
    EXPECT_EQ(ImportSettingsFile::text(settings),
              QStringLiteral("TYPE: [.bdk_cont]\r\nCHECK: [1],[0],[0]\r\nDIMENSION: [2,5x]\r\n"
                             "FIELD: [MG01_NAME] >>> [Nome]\r\nFIELD: [MG01_QTA] >>> []\r\n"));
    // With no mappings only the three header lines remain, so exactly three CRLFs are counted and
    // no FIELD line is written.
    settings.fields.clear();
    EXPECT_EQ(ImportSettingsFile::text(settings).count(QStringLiteral("\r\n")), 3);
}

TEST(ImportSettingsFile, ReadsEachKindOfLine) {
    // Each case gives one raw line and the kind, joined value and split parts that parse() should
    // return for it.
    const struct {
        const char* line;
        ImportSettingsLine::Kind kind;
        const char* value;
        QStringList parts;
    } cases[] = {
        {"TYPE: [.bdk_mag]", ImportSettingsLine::Type, ".bdk_mag", {}},
        {"CHECK: [1],[0],[1]", ImportSettingsLine::Check, "1,0,1", {"1", "0", "1"}},
        {"CHECK: [1]", ImportSettingsLine::Check, "1", {"1"}},
        {"DIMENSION: [ 1000 ]", ImportSettingsLine::Dimension, " 1000 ", {}},
        {"FIELD: [MG02_CODE] >>> [Cod [a]]",
         ImportSettingsLine::Field,
         "MG02_CODE >>> Cod a",
         {"MG02_CODE", "Cod a"}},
        {"FIELD: [MG02_NAME] >>> [a>>>b]",
         ImportSettingsLine::Field,
         "MG02_NAME >>> a>>>b",
         {"MG02_NAME", "a"}},
        {"FIELD: [MG02_QTA] >>> []", ImportSettingsLine::Field, "MG02_QTA >>> ", {"MG02_QTA", ""}},
        {" TYPE: [.bdk_mag]", ImportSettingsLine::Other, "", {}},
        {"type: [.bdk_mag]", ImportSettingsLine::Other, "", {}},
    };
    // Nested brackets are dropped from a value, as "Cod [a]" becomes "Cod a". A ">>>" inside the
    // target stays whole in value but cuts parts short at "a". A leading space or a lowercase key
    // makes the line Other with an empty value.
    for (const auto& c : cases) {
        const auto lines =
            ImportSettingsFile::parse(QString::fromUtf8(c.line) + QStringLiteral("\r\n"));
        // The trailing CRLF must not produce a second, empty line.
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines[0].kind, c.kind) << c.line;
        EXPECT_EQ(lines[0].value, QString::fromUtf8(c.value)) << c.line;
        EXPECT_EQ(lines[0].parts, c.parts) << c.line;
    }
}

TEST(ImportSettingsFile, RoundTripsThroughAFileAndReadsWindows1252) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.bdk_cli"));
    ImportSettings settings;
    settings.type = QStringLiteral(".bdk_cli");
    settings.dimension = QStringLiteral("1000");
    settings.fields = {{QStringLiteral("AN04_LOCALITA"), QString::fromUtf8("Località")}};
    QString error;
    ASSERT_TRUE(ImportSettingsFile::write(path, settings, &error)) << error.toStdString();
    // The file read back after write() equals text() exactly, so write() adds nothing and changes
    // no bytes.
    EXPECT_EQ(ImportSettingsFile::read(path), ImportSettingsFile::text(settings));

    QFile legacy(dir.filePath(QStringLiteral("old.bdk_cli")));
    ASSERT_TRUE(legacy.open(QIODevice::WriteOnly));
    // The value byte here is not valid UTF-8, so getting "Località" back shows read() decodes it
    // as Windows-1252.
    legacy.write("FIELD: [AN04_LOCALITA] >>> [Localit\xe0]\r\n");
    legacy.close();
    const auto text = ImportSettingsFile::read(legacy.fileName());
    ASSERT_TRUE(text);
    EXPECT_EQ(ImportSettingsFile::parse(*text)[0].parts.value(1), QString::fromUtf8("Località"));
    // read() of a missing path evaluates false instead of returning empty text.
    EXPECT_FALSE(ImportSettingsFile::read(dir.filePath(QStringLiteral("none"))));
}

TEST(ImportSettingsFile, AFailedWriteIsReportedAndKeepsTheOldFile) {
    QTemporaryDir dir;
    ImportSettings settings;
    settings.type = QStringLiteral(".bdk_art");
    QString error;
    // The missing folder makes write() fail, and it must also fill in error.
    EXPECT_FALSE(ImportSettingsFile::write(dir.filePath(QStringLiteral("no/such/folder.bdk_art")),
                                           settings, &error));
    EXPECT_FALSE(error.isEmpty());

    const QString path = dir.filePath(QStringLiteral("map.bdk_art"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("TYPE: [.bdk_art]\r\n");
    }
    // The disk refuses the write half-way: files may not grow past 16 bytes.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    settings.fields = {{QStringLiteral("MG03_CODE"), QStringLiteral("Codice")}};
    error.clear();
    const bool written = ImportSettingsFile::write(path, settings, &error);
    // The limit is restored before the checks so that later output and files are not capped.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    // The old contents survive the failed write untouched.
    EXPECT_EQ(ImportSettingsFile::read(path), QStringLiteral("TYPE: [.bdk_art]\r\n"));
    // Only the target file is left in the folder, so a failed write leaves no extra file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("map.bdk_art")});
}

TEST(ImportSettingsFile, AReadOnlyFileIsNotWrittenAndSaysSo) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.bdk_art"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("TYPE: [.bdk_art]\r\n");
    }
    // With only read permissions on the file, the write must be refused before anything is
    // changed.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    ImportSettings settings;
    settings.type = QStringLiteral(".bdk_cont");
    QString error;
    EXPECT_FALSE(ImportSettingsFile::write(path, settings, &error));
    // The error is shown in Italian, and this phrase is what tells the user the file is read-only.
    EXPECT_TRUE(error.contains(QStringLiteral("è in sola lettura"))) << error.toStdString();
    EXPECT_EQ(ImportSettingsFile::read(path), QStringLiteral("TYPE: [.bdk_art]\r\n"));
    // write() must not have given the file back its write permission.
    EXPECT_FALSE(QFile::permissions(path) & QFile::WriteOwner);
}

} // namespace
