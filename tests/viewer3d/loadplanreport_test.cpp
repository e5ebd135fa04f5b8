// The load-plan report of a plan of two containers, one loaded through the
// width and one through the length, printed to PDF and read back: pages,
// the figures of each container, the steps of each from its own loading
// side with their boxes, the pictures where they belong.
#include "platform/jet/connection.h"
#include "platform/report/reporterror.h"
#include "support/datafolder.h"
#include "support/pdfreader.h"
#include "viewer3d/loadplanreport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>

namespace {

// One box row. Its step values are QVariant so that a null can be written as SQL Null.
struct Box {
    const char* code;
    QVariant stepY;
    QVariant stepX;
};

class LoadPlanReportTest : public ::testing::Test {
protected:
    // The temporary data folder must be valid before the connection opens the database file inside
    // it.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid()) << folder.error().toStdString();
        connection.Open(connectionString());
    }

    // The same connection string reaches the report through settings(), so the test and the report
    // read the same database.
    QString connectionString() const {
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
               folder.file(QStringLiteral("BrimloData3D.mdb")) + QLatin1Char(';');
    }

    // Turns a value into SQL text: a null becomes the keyword Null, and anything else goes through
    // toString() unquoted. It is used only for numbers.
    static QString sql(const QVariant& v) {
        return v.isNull() ? QStringLiteral("Null") : v.toString();
    }

    // Inserts one container with fixed dimensions and figures, then one MG04_OPTIMIZED row per
    // box. side fills MG07_LATOCARICO and direction fills MG07_LATOINIZIO. Cost 1500, use 87.456,
    // weight 18234.6 and volume 0.5 are expected to print as "1.500,00 €", "87,46 %", "18.235 kg"
    // and "0,500 m³".
    void addContainer(int id, int count, const QString& name, const QVariant& side,
                      const QVariant& direction, const QList<Box>& boxes) {
        connection.Execute(
            QStringLiteral(
                "INSERT INTO MG07_OPTIM_CONT (MG07_CONTID_MG01, MG07_CONTNAME, MG07_CONTNUM, "
                "MG07_CONTCOUNT, MG07_LENGTH, MG07_WIDTH, MG07_HIEGHT, MG07_LATOCARICO, "
                "MG07_LATOINIZIO, MG07_COSTO, MG07_PERCUSO, MG07_PESOUTILIZZATO, MG07_METRICUBI) "
                "VALUES (%1, '%2', 1, %3, 12000, 2350, 2390, %4, %5, 1500, 87.456, 18234.6, 0.5)")
                .arg(id)
                .arg(name)
                .arg(count)
                .arg(sql(side), sql(direction)));
        // Boxes get MG04_ORDER 1, 2, 3 and so on, in list order.
        int order = 0;
        for (const Box& box : boxes) {
            connection.Execute(
                QStringLiteral(
                    "INSERT INTO MG04_OPTIMIZED (MG04_ORDER, MG04_BOXCODE, MG04_BOXCOLOR, "
                    "MG04_CONTID_MG01, MG04_CONTNAME, MG04_CONTNUM, MG04_CONTCOUNT, "
                    "MG04_STEPVIEWY, MG04_STEPVIEWX, MG04_ORIGLENGTH, MG04_ORIGWIDTH, "
                    "MG04_ORIGHEIGHT, MG04_DESTIN, MG04_CLI_RAGSOC) VALUES (%1, '%2', 4227327, "
                    "%3, '%4', 1, %5, %6, %7, 1200, 800, 1500, 'MI01', 'Rossi Srl')")
                    .arg(++order)
                    .arg(QLatin1String(box.code))
                    .arg(id)
                    .arg(name)
                    .arg(count)
                    .arg(sql(box.stepY), sql(box.stepX)));
        }
    }

    // A picture of one colour, as the snapshot series or the company card
    // would leave it.
    void picture(const QString& path, const QColor& colour, int w = 400, int h = 240) {
        // The format follows the file's suffix (.jpg or .bmp) when saving.
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }

    // Writes the five whole-container views in green and one picture per step. Each step's colour
    // gets darker with its position: the first keeps steps0 (factor 100), the second uses 140, the
    // third 180. The prefix "17_1_1_" gives names such as "17_1_1_full.jpg" and "17_1_1_2.jpg".
    void pictures(const QString& prefix, const QList<int>& steps, const QColor& steps0) {
        const QString prints = folder.file(QStringLiteral("Stampe/")) + prefix;
        for (const char* view : {"full", "fullInv", "fullSide", "fullFront", "fullTop"})
            picture(prints + QLatin1String(view) + QStringLiteral(".jpg"), QColor(40, 160, 60));
        int i = 0;
        for (int step : steps)
            picture(prints + QString::number(step) + QStringLiteral(".jpg"),
                    steps0.darker(100 + 40 * i++));
    }

    // Two containers: 17 through the width (its Y steps 1, 2, 3; X steps
    // that must not be read), 18 through the length (X steps 1, 2).
    void twoContainers() {
        // Container 17 has side 0 and direction 0, printing as "Larghezza" and "Da Sinistra a
        // Destra". Its steps come from stepY (1, 2, 3), and the X value 9 must never print.
        addContainer(17, 1, QStringLiteral("Quaranta piedi"), 0, 0,
                     {{"CA-1", 1, 9}, {"CA-1", 1, 9}, {"CB-2", 2, 9}, {"CC-3", 3, 9}});
        // Container 18 has side 1 and direction 1, printing as "Lunghezza" and "Da Destra a
        // Sinistra". Its steps come from stepX, and the Y value 7 must never print.
        addContainer(18, 2, QStringLiteral("Bilico"), 1, 1,
                     {{"BX-1", 7, 1}, {"BY-2", 7, 2}, {"BY-2", 7, 2}});
        picture(folder.file(QStringLiteral("_LOGO_AZIENDA.bmp")), QColor(200, 30, 30), 300, 120);
        // Prefixes follow id_number_count: container 17 has count 1 and container 18 has count 2,
        // matching the "17_1_1" form in failedSteps.
        pictures(QStringLiteral("17_1_1_"), {1, 2, 3}, QColor(60, 90, 220));
        pictures(QStringLiteral("18_1_2_"), {1, 2}, QColor(220, 160, 40));
    }

    // mode becomes tipoVisualizzazione, which picks the main report's title (0 or 1).
    LoadPlanReport::Settings settings(int mode = 1) const {
        LoadPlanReport::Settings s;
        s.dataFolder = folder.path();
        s.printsFolder = folder.file(QStringLiteral("Stampe/"));
        s.connectionString = connectionString();
        s.tipoVisualizzazione = mode;
        s.loadFromWidth = true;
        return s;
    }

    // Builds, writes the PDF to the folder and reads it back. The path stays in pdf for
    // colourAt().
    PdfContent print(LoadPlanReport& report, const QString& name, int mode = 1) {
        const ReportDocument doc = report.build(settings(mode));
        pdf = folder.file(name + QStringLiteral(".pdf"));
        EXPECT_TRUE(doc.writePdf(pdf));
        return readPdf(pdf);
    }

    // The colour at a point of a page, in millimetres from the paper's corner.
    QColor colourAt(int page, double xMm, double yMm) const {
        // Rendered at 72 dpi, so one millimetre is 72 / 25.4 pixels. For example, 36 mm becomes
        // qRound(102.05) = 102.
        const QImage image = renderPdfPage(pdf, page, 72);
        return image.pixelColor(qRound(xMm / 25.4 * 72), qRound(yMm / 25.4 * 72));
    }

    TempDataFolder folder;
    jet::Connection connection;
    QString pdf;
};

// Each channel may differ by up to 23, which absorbs JPEG loss and rendering shifts.
bool near(const QColor& a, const QColor& b) {
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 &&
           qAbs(a.blue() - b.blue()) < 24;
}

// Four pages: each container's section plus its first step fill one page, and its remaining steps
// fill the next.
TEST_F(LoadPlanReportTest, PrintsEachContainerAndItsOwnStepsWithTheirBoxes) {
    twoContainers();
    LoadPlanReport report;
    const PdfContent content = print(report, QStringLiteral("plan"));
    ASSERT_TRUE(content.valid);
    // A container section (172 mm) and one step (60 mm) fill the first
    // page of each container; its other steps follow on the next.
    ASSERT_EQ(content.pageCount(), 4);
    // a holds container 17's two pages and b holds container 18's, so each container's text is
    // checked apart from the other's.
    const QString a = content.pageTexts[0] + content.pageTexts[1];
    const QString b = content.pageTexts[2] + content.pageTexts[3];
    for (const QString& text : {a, b}) {
        for (const char* figure : {"Piano di carico", "12000x2350x2390", "1.500,00 €", "87,46 %",
                                   "18.235 kg", "0,500 m³"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(figure))) << figure;
    }
    EXPECT_TRUE(content.pageTexts[0].contains(QLatin1String("Quaranta piedi")));
    EXPECT_TRUE(a.contains(QLatin1String("Larghezza")));
    EXPECT_TRUE(a.contains(QLatin1String("Da Sinistra a Destra")));
    for (const char* step : {"Step 1", "Step 2", "Step 3", "CA-1", "CB-2", "CC-3"})
        EXPECT_TRUE(a.contains(QLatin1String(step))) << step;
    // "Step 9" is container 17's X value. Its absence proves that the width-side container reads Y
    // steps.
    EXPECT_FALSE(a.contains(QLatin1String("Step 9")));
    EXPECT_FALSE(a.contains(QLatin1String("BX-1")));

    EXPECT_TRUE(content.pageTexts[2].contains(QLatin1String("Bilico")));
    EXPECT_TRUE(b.contains(QLatin1String("Lunghezza")));
    EXPECT_TRUE(b.contains(QLatin1String("Da Destra a Sinistra")));
    for (const char* step : {"Step 1", "Step 2", "BX-1", "BY-2", "1200x800x1500", "Rossi Srl"})
        EXPECT_TRUE(b.contains(QLatin1String(step))) << step;
    // "Step 7" is container 18's Y value, so its absence proves that X steps were read.
    EXPECT_FALSE(b.contains(QLatin1String("Step 7")));
    EXPECT_FALSE(b.contains(QLatin1String("CA-1")));
    EXPECT_TRUE(report.failedSteps().isEmpty()) << report.failedSteps().join(u',').toStdString();
    EXPECT_TRUE(report.missingPictures().isEmpty());

    // The logo top left, the whole-container view, the first step's
    // picture under the container section (12 mm margin, 20 mm header).
    EXPECT_TRUE(near(colourAt(0, 12 + 24, 20 + 11), QColor(200, 30, 30)));
    EXPECT_TRUE(near(colourAt(0, 12 + 46, 20 + 87), QColor(40, 160, 60)));
    EXPECT_TRUE(near(colourAt(0, 12 + 40, 20 + 172 + 32), QColor(60, 90, 220)));
}

// A container without loads prints its own container section, with its
// figures and views, and no step.
TEST_F(LoadPlanReportTest, AContainerWithoutLoadsPrintsItsSectionAndNoStep) {
    // Container 19 has no boxes and only the five view pictures. Side 0 with direction 1 shows
    // that side and direction print independently.
    twoContainers();
    addContainer(19, 3, QStringLiteral("Furgone vuoto"), 0, 1, {});
    pictures(QStringLiteral("19_1_3_"), {}, QColor());
    LoadPlanReport report;
    const PdfContent content = print(report, QStringLiteral("empty"));
    ASSERT_EQ(content.pageCount(), 5);
    EXPECT_TRUE(content.pageTexts[2].contains(QLatin1String("Bilico")));
    const QString empty = content.pageTexts[4];
    for (const char* text : {"Furgone vuoto", "12000x2350x2390", "Larghezza",
                             "Da Destra a Sinistra", "1.500,00 €", "87,46 %", "Pagina 5 di 5"})
        EXPECT_TRUE(empty.contains(QString::fromUtf8(text))) << text;
    // No step text, no "Codice" column and no other container's name: page 5 holds container 19
    // alone.
    for (const char* text : {"Step", "Codice", "Bilico"})
        EXPECT_FALSE(empty.contains(QLatin1String(text))) << text;
    EXPECT_TRUE(near(colourAt(4, 12 + 46, 20 + 87), QColor(40, 160, 60)));
    EXPECT_TRUE(report.failedSteps().isEmpty()) << report.failedSteps().join(u',').toStdString();
    EXPECT_TRUE(report.missingPictures().isEmpty())
        << report.missingPictures().join(u',').toStdString();
}

TEST_F(LoadPlanReportTest, TheMainReportFollowsWhatTheViewerShows) {
    twoContainers();
    const struct {
        int mode;
        const char* title;
    } cases[] = {{0, "Anteprima piano di carico"}, {1, "Piano di carico"}};
    for (const auto& c : cases) {
        LoadPlanReport report;
        const PdfContent content = print(report, QStringLiteral("mode"), c.mode);
        // value(0) yields an empty string when there is no page, so the check fails instead of
        // crashing.
        EXPECT_TRUE(content.pageTexts.value(0).startsWith(QLatin1String(c.title)))
            << content.pageTexts.value(0).toStdString() << c.mode << " "
            << content.pageTexts.value(0).left(40).toStdString();
    }
}

// Removing the logo and step 2's picture lists exactly those two files, in that order. Everything
// else still prints.
TEST_F(LoadPlanReportTest, AMissingPictureEmptiesOnlyItsOwnField) {
    twoContainers();
    QFile::remove(folder.file(QStringLiteral("_LOGO_AZIENDA.bmp")));
    QFile::remove(folder.file(QStringLiteral("Stampe/17_1_1_2.jpg")));
    LoadPlanReport report;
    const PdfContent content = print(report, QStringLiteral("missing"));
    ASSERT_EQ(content.pageCount(), 4);
    EXPECT_EQ(report.missingPictures(),
              QStringList({QStringLiteral("_LOGO_AZIENDA.bmp"), QStringLiteral("17_1_1_2.jpg")}));
    // No logo, yet the container's own views print.
    EXPECT_TRUE(near(colourAt(0, 12 + 24, 20 + 11), Qt::white));
    EXPECT_TRUE(near(colourAt(0, 12 + 46, 20 + 87), QColor(40, 160, 60)));
    // Step 2 opens page 2 and shows no picture, not step 1's.
    EXPECT_TRUE(content.pageTexts[1].contains(QLatin1String("Step 2")));
    // Step 2's picture area on page 2 (52,52 mm) stays white, so step 1's picture is not carried
    // over.
    EXPECT_TRUE(near(colourAt(1, 12 + 40, 20 + 32), Qt::white));
    EXPECT_TRUE(content.pageTexts[1].contains(QLatin1String("CB-2")));
}

// A null side and a null direction print like 0: width side, left to right. The step therefore
// comes from Y (4), not X (8).
TEST_F(LoadPlanReportTest, NullLoadingSideAndDirectionReadAsZero) {
    addContainer(17, 1, QStringLiteral("Senza lato"), QVariant(), QVariant(), {{"NL-1", 4, 8}});
    LoadPlanReport report;
    const QString text = print(report, QStringLiteral("null")).allText();
    EXPECT_TRUE(text.contains(QLatin1String("Larghezza")));
    EXPECT_TRUE(text.contains(QLatin1String("Da Sinistra a Destra")));
    EXPECT_TRUE(text.contains(QLatin1String("Step 4")));
    EXPECT_FALSE(text.contains(QLatin1String("Step 8")));
}

// CB-2's Y step is null. Its detail is reported as "name (id_number_count) step 0" and prints
// empty, while CA-1 still prints once.
TEST_F(LoadPlanReportTest, AFailedDetailPrintsEmptyAndIsNamed) {
    // The last box has no step on its side: its detail cannot be read.
    addContainer(17, 1, QStringLiteral("Quaranta piedi"), 0, 0,
                 {{"CA-1", 1, 1}, {"CB-2", QVariant(), 1}});
    LoadPlanReport report;
    const PdfContent content = print(report, QStringLiteral("failed"));
    EXPECT_EQ(report.failedSteps(), QStringList(QStringLiteral("Quaranta piedi (17_1_1) step 0")));
    EXPECT_EQ(content.allText().count(QLatin1String("CA-1")), 1);
    EXPECT_FALSE(content.allText().contains(QLatin1String("CB-2")));
}

TEST(LoadPlanStatements, DetailSelectsAndGroupsTheThirteenColumnsOfItsVariant) {
    for (const bool y : {true, false}) {
        const QString view =
            y ? QStringLiteral("VS02_STEPDETAILY") : QStringLiteral("VS02_STEPDETAILX");
        const QString sql = LoadPlanReport::detailStatement(
            y, QStringLiteral("17"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("3"));
        const QStringList lines = sql.split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 32) << "31 lines, each ending in CR LF";
        EXPECT_TRUE(lines.last().isEmpty());
        EXPECT_EQ(lines[0], QStringLiteral("SELECT ") + view + QStringLiteral(".MG04_CONTID_MG01"));
        EXPECT_EQ(lines[13], QStringLiteral("FROM ") + view);
        EXPECT_EQ(lines[14],
                  QStringLiteral("where ") + view + QStringLiteral(".MG04_CONTID_MG01 = 17"));
        EXPECT_EQ(lines[15], QStringLiteral("and ") + view + QStringLiteral(".MG04_CONTNUM = 1"));
        EXPECT_EQ(lines[16], QStringLiteral("and ") + view + QStringLiteral(".MG04_CONTCOUNT = 1"));
        EXPECT_EQ(lines[17], QStringLiteral("and ") + view + QStringLiteral(".STEPVIEW = 3"));
        EXPECT_EQ(lines[18],
                  QStringLiteral("GROUP BY ") + view + QStringLiteral(".MG04_CONTID_MG01"));
        for (int i = 1; i <= 12; ++i)
            EXPECT_EQ(lines[18 + i], lines[i]) << i;
        EXPECT_EQ(lines[30], QStringLiteral(", ") + view + QStringLiteral(".MG04_CLI_RAGSOC"));
        EXPECT_EQ(sql.count(y ? QStringLiteral("STEPDETAILX") : QStringLiteral("STEPDETAILY")), 0);
    }
}

// The definitions file is absent, cut off before its closing tags, or lacking the "PianoDiCarico"
// report. build() must throw a ReportError whose description contains the file's path, and a build
// that returns counts as a failure.
TEST_F(LoadPlanReportTest, ABadDefinitionsFileIsNamed) {
    twoContainers();
    const QString file = folder.file(QStringLiteral("ReportLoad.xml"));
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {{"missing", QByteArray()},
                 {"malformed", "<Reports><Report name=\"PianoDiCarico\">"},
                 {"without the report", "<Reports><Report name=\"Altro\"/></Reports>"}};
    for (const auto& c : cases) {
        QFile::remove(file);
        if (!c.content.isEmpty()) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.content);
        }
        LoadPlanReport report;
        try {
            report.build(settings());
            ADD_FAILURE() << c.name;
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.description().contains(file)) << c.name << ": " << e.what();
        }
    }
}

} // namespace
