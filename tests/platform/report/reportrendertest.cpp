// Printing a grouped report with a sub-report per step into a PDF, read back
// with Poppler: pages, texts, the rows each section stood on, sub-report
// lines going on to the next page, and sub-report failures.
#include "reportfixture.h"

#include "platform/jet/recordset.h"
#include "platform/report/report.h"
#include "platform/report/reporterror.h"
#include "support/pdfreader.h"

#include <QImage>

namespace {

const char kDefinitions[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Reports>
  <Report name="Piano">
    <Page size="A4" left="10" top="10" right="10" bottom="10"/>
    <Group name="Container" by="MG04_CONTCOUNT"/>
    <Group name="Step" by="STEPVIEW"/>
    <Section name="Page Header" kind="PageHeader" height="8">
      <Text name="lblHead" width="190" height="6" text="Intestazione"/>
    </Section>
    <Section name="Group 0 Header" kind="GroupHeader" group="0" height="40" pageBreak="before">
      <Text name="lblName" width="100" height="6" source="MG04_CONTNAME" prefix="Container "/>
      <Text name="lblNote" top="8" width="100" height="6"/>
      <Picture name="imgMark" left="120" top="0" width="30" height="30"/>
    </Section>
    <Section name="Group 1 Header" kind="GroupHeader" group="1" height="12">
      <Text name="lblStep" width="40" height="6" source="STEPVIEW" prefix="Step "/>
      <Subreport name="Subreport" left="50" top="0" width="140" height="6"/>
    </Section>
    <Section name="Detail" kind="Detail" height="0" visible="false"/>
    <Section name="Page Footer" kind="PageFooter" height="8">
      <Text width="190" height="6" text="Pagina {Page} di {Pages}" align="right"/>
    </Section>
  </Report>
  <Report name="Colli">
    <Section name="Captions" kind="ReportHeader" height="6" repeat="true">
      <Text width="60" height="6" text="Codice collo"/>
    </Section>
    <Section name="Detail" kind="Detail" height="6">
      <Text width="60" height="6" source="MG04_BOXCODE"/>
      <Text left="60" width="30" height="6" source="QTA" prefix="Qta "/>
      <Text left="90" width="40" height="6" source="MG02_LENGTH,MG02_WIDTH,MG02_HEIGHT"
            join="x"/>
    </Section>
  </Report>
</Reports>)";

class ReportRender : public ReportFixture {
protected:
    // Loads both reports, links the sub-report and lets it list the boxes
    // of the step the main report stands on.
    void prepare() {
        const QString file = writeDefinitions(QString::fromUtf8(kDefinitions));
        main.load(file, QStringLiteral("Piano"));
        detail.load(file, QStringLiteral("Colli"));
        main.dataSource().setConnectionString(connectionString());
        main.dataSource().setRecordSource(
            QStringLiteral("SELECT * FROM VS02_STEPDETAILX ORDER BY MG04_CONTCOUNT, STEPVIEW"));
        detail.dataSource().setConnectionString(connectionString());
        main.section(QStringLiteral("Group 1 Header"))
            .field(QStringLiteral("Subreport"))
            .setSubreport(&detail);
        detail.setOnOpen([this] {
            jet::Recordset* rs = main.dataSource().recordset();
            detail.dataSource().setRecordSource(
                QStringLiteral(
                    "SELECT MG04_BOXCODE, QTA, MG02_LENGTH, MG02_WIDTH, MG02_HEIGHT FROM "
                    "VS02_STEPDETAILX WHERE MG04_CONTCOUNT = %1 AND STEPVIEW = %2 ORDER BY "
                    "MG04_BOXCODE")
                    .arg(rs->Fields(QStringLiteral("MG04_CONTCOUNT")).Value().toInt())
                    .arg(rs->Fields(QStringLiteral("STEPVIEW")).Value().toInt()));
        });
    }

    PdfContent print(const QString& name) {
        const ReportDocument doc = main.render();
        QString error;
        EXPECT_TRUE(doc.writePdf(pdfPath(name), &error)) << error.toStdString();
        return readPdf(pdfPath(name));
    }

    Report main;
    Report detail;
};

TEST_F(ReportRender, PrintsOneSectionPerContainerAndStepWithTheirBoxes) {
    addContainer(1, QStringLiteral("Alfa"), {1, 1, 1, 2}, {"A1", "A1", "B1", "C2"});
    addContainer(2, QStringLiteral("Beta"), {4}, {"D4"});
    prepare();
    QStringList printed;
    main.setOnPrint([&](int index) {
        const QString name = main.section(index).name();
        if (!name.startsWith(QLatin1String("Group")))
            return;
        jet::Recordset* rs = main.dataSource().recordset();
        printed << name.left(7) + QLatin1Char(':') +
                       rs->Fields(QStringLiteral("MG04_CONTNAME")).Value().toString() +
                       QLatin1Char('/') + rs->Fields(QStringLiteral("STEPVIEW")).Value().toString();
    });
    const PdfContent pdf = print(QStringLiteral("plan"));
    EXPECT_EQ(printed, QStringList({"Group 0:Alfa/1", "Group 1:Alfa/1", "Group 1:Alfa/2",
                                    "Group 0:Beta/4", "Group 1:Beta/4"}));
    ASSERT_TRUE(pdf.valid);
    ASSERT_EQ(pdf.pageCount(), 2);
    const QString first = pdf.pageTexts[0];
    const QString second = pdf.pageTexts[1];
    for (const char* text : {"Intestazione", "Container Alfa", "Step 1", "Step 2", "Codice collo",
                             "A1", "Qta 2", "B1", "C2", "1200x800x1000", "Pagina 1 di 2"})
        EXPECT_TRUE(first.contains(QLatin1String(text))) << text;
    EXPECT_FALSE(first.contains(QLatin1String("Beta")));
    EXPECT_FALSE(first.contains(QLatin1String("D4")));
    for (const char* text : {"Container Beta", "Step 4", "D4", "Pagina 2 di 2"})
        EXPECT_TRUE(second.contains(QLatin1String(text))) << text;
    EXPECT_FALSE(second.contains(QLatin1String("A1")));
}

TEST_F(ReportRender, FieldsKeepWhatTheyWereGivenUntilGivenSomethingElse) {
    addContainer(1, QStringLiteral("Alfa"), {1}, {"A1"});
    addContainer(2, QStringLiteral("Beta"), {1}, {"B1"});
    prepare();
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    int containers = 0;
    main.setOnPrint([&](int index) {
        ReportSection& section = main.section(index);
        if (section.name() != QLatin1String("Group 0 Header"))
            return;
        // The first container gets a note and a picture, the second nothing.
        if (++containers == 1) {
            section.field(QStringLiteral("lblNote")).setText(QStringLiteral("Nota uno"));
            section.field(QStringLiteral("imgMark")).setPicture(red);
        }
    });
    const PdfContent pdf = print(QStringLiteral("kept"));
    ASSERT_EQ(pdf.pageCount(), 2);
    EXPECT_TRUE(pdf.pageTexts[1].contains(QLatin1String("Nota uno")));
    // The picture of the first container still shows on the second page,
    // 120 mm from the margin at 10 mm: the middle of the 30 mm field.
    const QImage page = renderPdfPage(pdfPath(QStringLiteral("kept")), 1, 72);
    const QPoint middle(qRound((10 + 135) / 25.4 * 72), qRound((10 + 8 + 15) / 25.4 * 72));
    const QColor seen = page.pixelColor(middle);
    EXPECT_TRUE(seen.red() > 230 && seen.green() < 30 && seen.blue() < 30)
        << seen.name().toStdString();

    ReportField& note =
        main.section(QStringLiteral("Group 0 Header")).field(QStringLiteral("lblNote"));
    note.clear();
    EXPECT_TRUE(note.text().isEmpty());
    ReportField& head =
        main.section(QStringLiteral("Page Header")).field(QStringLiteral("lblHead"));
    head.setText(QStringLiteral("Altro"));
    head.clear();
    EXPECT_EQ(head.text(), QStringLiteral("Intestazione"));
    ReportField& link =
        main.section(QStringLiteral("Group 1 Header")).field(QStringLiteral("Subreport"));
    link.clear();
    EXPECT_EQ(link.subreport(), &detail);
}

TEST_F(ReportRender, SubreportLinesGoOnToTheNextPageUnderTheirCaptions) {
    QList<int> steps;
    QStringList codes;
    for (int i = 0; i < 70; ++i) {
        steps << 1;
        codes << QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0'));
    }
    addContainer(1, QStringLiteral("Alfa"), steps, codes);
    prepare();
    const PdfContent pdf = print(QStringLiteral("long"));
    ASSERT_GE(pdf.pageCount(), 2);
    for (const QString& page : pdf.pageTexts) {
        EXPECT_TRUE(page.contains(QLatin1String("Codice collo"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QLatin1String("Intestazione")));
    }
    const QString all = pdf.allText();
    for (const QString& code : codes)
        EXPECT_EQ(all.count(code), 1) << code.toStdString();
}

TEST_F(ReportRender, AFailingSubreportPrintsEmptyAndIsReported) {
    addContainer(1, QStringLiteral("Alfa"), {1, 2}, {"A1", "C2"});
    prepare();
    int opened = 0;
    detail.setOnOpen([&] {
        ++opened;
        detail.dataSource().setRecordSource(
            opened == 1 ? QStringLiteral("SELECT * FROM VS02_STEPDETAILX WHERE STEPVIEW = 1")
                        : QStringLiteral("SELECT MG04_BOXCODE FROM NO_SUCH_TABLE"));
    });
    QStringList errors;
    main.setOnDataError([&](const QString& message) { errors << message; });
    const PdfContent pdf = print(QStringLiteral("failing"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QLatin1String("Colli")));
    EXPECT_EQ(pdf.allText().count(QLatin1String("A1")), 1);
    EXPECT_FALSE(pdf.allText().contains(QLatin1String("C2")));
    EXPECT_TRUE(pdf.allText().contains(QLatin1String("Step 2")));
}

// A section its print handler leaves out prints nothing for that row, not
// even its sub-report, and the section prints again for the next row.
TEST_F(ReportRender, ASectionLeftOutForARowPrintsNothingForIt) {
    addContainer(1, QStringLiteral("Alfa"), {1, 2, 3}, {"A1", "B2", "C3"});
    prepare();
    main.setOnPrint([&](int index) {
        ReportSection& section = main.section(index);
        jet::Recordset* rs = main.dataSource().recordset();
        if (section.name() == QLatin1String("Group 1 Header") &&
            rs->Fields(QStringLiteral("STEPVIEW")).Value().toInt() == 2)
            section.leaveOut();
    });
    const PdfContent pdf = print(QStringLiteral("leftout"));
    ASSERT_EQ(pdf.pageCount(), 1);
    for (const char* text : {"Container Alfa", "Step 1", "A1", "Step 3", "C3"})
        EXPECT_TRUE(pdf.pageTexts[0].contains(QLatin1String(text))) << text;
    for (const char* text : {"Step 2", "B2"})
        EXPECT_FALSE(pdf.pageTexts[0].contains(QLatin1String(text))) << text;
    EXPECT_EQ(pdf.pageTexts[0].count(QLatin1String("Codice collo")), 2);
}

TEST_F(ReportRender, RefusesColumnsTheDataLacksNamingThem) {
    addContainer(1, QStringLiteral("Alfa"), {1}, {"A1"});
    prepare();
    main.dataSource().setRecordSource(
        QStringLiteral("SELECT MG04_CONTCOUNT, STEPVIEW FROM VS02_STEPDETAILX"));
    try {
        main.render();
        ADD_FAILURE() << "printed without MG04_CONTNAME";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.description().contains(QLatin1String("MG04_CONTNAME"))) << e.what();
    }
    main.dataSource().setRecordSource(QStringLiteral("SELECT * FROM NO_SUCH_VIEW"));
    EXPECT_THROW(main.render(), ReportError);
    EXPECT_EQ(main.dataSource().recordset(), nullptr);
}

TEST_F(ReportRender, JoinedColumnsWithNoValuePrintNothing) {
    addContainer(1, QStringLiteral("Alfa"), {1, 1}, {"A1", "B1"});
    connection.Execute(QStringLiteral("UPDATE MG04_OPTIMIZED SET MG04_ORIGLENGTH = Null, "
                                      "MG04_ORIGWIDTH = Null, MG04_ORIGHEIGHT = Null WHERE "
                                      "MG04_BOXCODE = 'B1'"));
    prepare();
    const PdfContent pdf = print(QStringLiteral("join"));
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_TRUE(pdf.pageTexts[0].contains(QLatin1String("1200x800x1000")));
    EXPECT_TRUE(pdf.pageTexts[0].contains(QLatin1String("B1")));
    EXPECT_FALSE(pdf.pageTexts[0].contains(QLatin1String("xx")));
}

} // namespace
