// Definitions files: what a good file gives, and that every bad file is
// refused with a message that names the file.
#include "platform/report/reportloader.h"
#include "platform/report/reporterror.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString write(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.filePath(QStringLiteral("Defs.xml"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
    return path;
}

const QByteArray kGood = R"(<?xml version="1.0" encoding="UTF-8"?>
<Reports>
  <Report name="Primo" title="Titolo">
    <Page size="A4" orientation="landscape" left="12" top="8" right="11" bottom="9"/>
    <Font size="8"/>
    <Group name="Container" by="A, B"/>
    <Section name="Group 0 Header" kind="GroupHeader" group="0" height="30" pageBreak="before">
      <Text name="lblX" left="1.5" top="2" width="40" height="5" source="A" format="n2"
            suffix=" kg" bold="true" align="right"/>
      <Picture name="img" left="50" top="0" width="60" height="36"/>
      <Subreport name="Subreport" left="0" top="10" width="100" height="10"/>
    </Section>
  </Report>
  <Report name="Secondo"><Section name="Detail" kind="Detail" height="5"/></Report>
</Reports>)";

TEST(ReportLoader, ReadsPageGroupsSectionsAndFields) {
    QTemporaryDir dir;
    const QString path = write(dir, kGood);
    EXPECT_EQ(ReportLoader::reportNames(path),
              QStringList({QStringLiteral("Primo"), QStringLiteral("Secondo")}));
    const ReportDef def = ReportLoader::load(path, QStringLiteral("Primo"));
    EXPECT_EQ(def.title, QStringLiteral("Titolo"));
    EXPECT_EQ(def.paper, QSizeF(297, 210));
    EXPECT_EQ(def.margins, QMarginsF(12, 8, 11, 9));
    ASSERT_EQ(def.groups.size(), 1u);
    EXPECT_EQ(def.groups[0].columns, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    ASSERT_EQ(def.sections.size(), 1u);
    const ReportSectionDef& section = def.sections[0];
    EXPECT_EQ(section.kind, ReportSectionDef::GroupHeader);
    EXPECT_EQ(section.group, 0);
    EXPECT_TRUE(section.pageBreakBefore);
    ASSERT_EQ(section.fields.size(), 3u);
    const ReportFieldDef& text = section.fields[0];
    EXPECT_EQ(text.rect, QRectF(1.5, 2, 40, 5));
    EXPECT_EQ(text.format, QStringLiteral("n2"));
    EXPECT_EQ(text.suffix, QStringLiteral(" kg"));
    EXPECT_TRUE(text.font.bold());
    EXPECT_EQ(text.font.pointSizeF(), 8.0);
    EXPECT_TRUE(text.align & Qt::AlignRight);
    EXPECT_EQ(section.fields[1].kind, ReportFieldDef::Picture);
    EXPECT_EQ(section.fields[2].kind, ReportFieldDef::Subreport);
}

struct BadCase {
    const char* name;
    QByteArray content; // empty: no file at all
    const char* reportName;
    const char* saying;
};

TEST(ReportLoader, RefusesBadFilesNamingTheFile) {
    const BadCase cases[] = {
        {"missing file", QByteArray(), "Primo", "non esiste"},
        {"unknown report", kGood, "Terzo", "non contiene il report \"Terzo\""},
        {"truncated xml", kGood.left(kGood.size() / 2), "Primo", "non è valido"},
        {"not xml", "solo testo", "Primo", "non è valido"},
        {"wrong root", "<Rapporti/>", "Primo", "<Reports>"},
        {"bad length", R"(<Reports><Report name="Primo"><Section name="S" kind="Detail"
            height="alto"/></Report></Reports>)",
         "Primo", "height=\"alto\""},
        {"unknown kind", R"(<Reports><Report name="Primo"><Section name="S" kind="Corpo"/>
            </Report></Reports>)",
         "Primo", "\"Corpo\""},
        {"group not there", R"(<Reports><Report name="Primo"><Section name="S"
            kind="GroupHeader" group="2"/></Report></Reports>)",
         "Primo", "gruppo"},
        {"unknown element", R"(<Reports><Report name="Primo"><Section name="S" kind="Detail">
            <Chart/></Section></Report></Reports>)",
         "Primo", "<Chart>"},
        {"unknown format", R"(<Reports><Report name="Primo"><Section name="S" kind="Detail">
            <Text format="x"/></Section></Report></Reports>)",
         "Primo", "format"},
    };
    for (const BadCase& c : cases) {
        // A marker in the folder's name is part of the name the refusal shows.
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/report %2 %4-XXXXXX"));
        const QString path =
            c.content.isEmpty() ? dir.filePath(QStringLiteral("Defs.xml")) : write(dir, c.content);
        try {
            ReportLoader::load(path, QLatin1String(c.reportName));
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.description().contains(path)) << c.name << ": " << e.what();
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.saying)))
                << c.name << ": " << e.what();
        }
    }
}

} // namespace
