// The viewer's print button: the pictures of every container and step, the
// load-plan report in the preview window saved as PDF and read back, the
// viewer blocked while the print runs and given back as it was left, and a
// prints folder that is missing.
#include "viewer3d/f3d.h"

#include "platform/dialogs/filedialog.h"
#include "platform/report/reportpreview.h"
#include "render3d/draw3d.h"
#include "support/pdfreader.h"
#include "viewer3d/freport.h"
#include "viewerfixture.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {

using ViewerFixture::Container;
using ViewerFixture::Load;

class ViewerPrintTest : public ViewerFixture::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        bMain::sPathStampe = m_folder.file(QStringLiteral("Stampe/"));
    }

    void TearDown() override {
        FileDialog::setAnswerer({});
        viewer.reset();
        Fixture::TearDown();
    }

    // Two containers: the first loaded through the width (its Y steps 1, 1,
    // 2, 3 print; its X steps 9 must not), the second through the length,
    // right to left (X steps 1, 2, 2; Y steps 7 must not).
    void twoContainers() {
        jet::Connection cn = db3D();
        Container a;
        a.id = 17;
        a.name = QStringLiteral("Quaranta piedi");
        a.lato = 0;
        a.inizio = 0;
        a.percuso = 62.5;
        a.costo = 1500;
        add(cn, a);
        Container b;
        b.id = 18;
        b.count = 2;
        b.length = 13600;
        b.width = 2450;
        b.height = 2700;
        b.name = QStringLiteral("Bilico");
        b.lato = 1;
        b.inizio = 1;
        b.percuso = 40;
        b.costo = 900;
        add(cn, b);
        const struct {
            const Container& c;
            const char* code;
            int stepY, stepX;
            int colour;
        } loads[] = {
            {a, "CA-1", 1, 9, 0x3050D0}, {a, "CA-1", 1, 9, 0x3050D0}, {a, "CB-2", 2, 9, 0x30A040},
            {a, "CC-3", 3, 9, 0xD07030}, {b, "BX-1", 7, 1, 0x2090C0}, {b, "BY-2", 7, 2, 0xC03070},
            {b, "BY-2", 7, 2, 0xC03070},
        };
        int order = 0;
        int previous = 0;
        for (const auto& l : loads) {
            if (l.c.id != previous)
                order = 0;
            previous = l.c.id;
            Load load;
            load.contId = l.c.id;
            load.count = l.c.count;
            load.order = ++order;
            load.z = (order - 1) * 1250;
            load.code = QLatin1String(l.code);
            load.colour = l.colour;
            load.stepY = l.stepY;
            load.stepX = l.stepX;
            load.contName = l.c.name;
            load.customer = QStringLiteral("Rossi Srl");
            load.destin = QStringLiteral("MI01");
            add(cn, load);
        }
        QImage logo(300, 120, QImage::Format_RGB32);
        logo.fill(QColor(200, 30, 30));
        ASSERT_TRUE(logo.save(m_folder.file(QStringLiteral("_LOGO_AZIENDA.bmp"))));
    }

    f3D& open(qint32 mode = 1) {
        viewer = std::make_unique<f3D>();
        viewer->TipoVisualizzazione = mode;
        viewer->Draw3D1()->setBackColor(8421504);
        viewer->RefreshContainer3D();
        viewer->setWindowState(Qt::WindowNoState);
        viewer->resize(1100, 650);
        viewer->show();
        return *viewer;
    }

    // A third container, id 19, used third, without loads.
    Container addThird(jet::Connection& cn, const QString& name) {
        Container third;
        third.id = 19;
        third.count = 3;
        third.name = name;
        add(cn, third);
        return third;
    }

    // Clicks the print button; `inPreview` runs while the preview window is
    // open, which is then closed unless `closeAfter` is false. Returns
    // whether the preview opened.
    bool print(const std::function<void(fReport&)>& inPreview = {}, bool closeAfter = true) {
        bool opened = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (fReport* preview : viewer->findChildren<fReport*>()) {
                if (!preview->isVisible())
                    continue;
                poll.stop();
                opened = true;
                if (inPreview)
                    inPreview(*preview);
                if (closeAfter)
                    preview->close();
            }
        });
        poll.start();
        viewer->cmdStampa->click();
        return opened;
    }

    QStringList messageTexts() const {
        QStringList texts;
        for (const auto& m : shown)
            texts << m.mainInstruction + u'|' + m.content;
        return texts;
    }

    std::unique_ptr<f3D> viewer;
};

// Share of the pixels of a rectangle (millimetres on the page) that are not
// white: a drawn picture fills its place, an empty place stays white.
double inked(const QImage& page, const QRectF& mm) {
    const double px = page.width() / 210.0;
    int dark = 0, all = 0;
    for (int y = int(mm.top() * px); y < int(mm.bottom() * px); y += 2)
        for (int x = int(mm.left() * px); x < int(mm.right() * px); x += 2) {
            ++all;
            if (qGray(page.pixel(x, y)) < 235)
                ++dark;
        }
    return all ? double(dark) / all : 0;
}

TEST_F(ViewerPrintTest, PrintsEveryContainerAndStepFromThePreviewToPdf) {
    twoContainers();
    f3D& v = open();
    const QString pdf = m_folder.file(QStringLiteral("piano.pdf"));
    FileDialog::setAnswerer([&](const FileDialog::Request& r) {
        EXPECT_EQ(r.mode, FileDialog::Save);
        return pdf;
    });
    int previewPages = 0;
    const bool opened = print([&](fReport& preview) {
        // The viewer waits for the preview: no command, no closing.
        EXPECT_TRUE(v.isPrinting());
        EXPECT_FALSE(v.pic3DToolbar->isEnabled());
        EXPECT_FALSE(v.cmdStampa->isEnabled());
        EXPECT_FALSE(v.close());
        EXPECT_TRUE(v.isVisible());
        EXPECT_EQ(v.prgStampa3D->format(), QStringLiteral("Caricamento stampa... 1"));
        EXPECT_TRUE(v.prgStampa3D->isVisible());

        ReportPreview& prt = *preview.PRT;
        previewPages = prt.pageCount();
        prt.lastPage();
        EXPECT_EQ(prt.currentPage(), previewPages);
        prt.firstPage();
        EXPECT_EQ(prt.currentPage(), 1);
        const double zoom = prt.zoomFactor();
        prt.zoomIn();
        EXPECT_GT(prt.zoomFactor(), zoom);
        for (QAction* action : prt.toolBar()->actions())
            if (action->text() == QStringLiteral("Salva PDF..."))
                action->trigger();
    });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(u'\n').toStdString();

    // Five views and one picture per step of each container, from its own
    // loading side.
    QStringList expected;
    for (const char* prefix : {"17_1_1_", "18_1_2_"})
        for (const char* view : {"full", "fullInv", "fullSide", "fullFront", "fullTop"})
            expected << QLatin1String(prefix) + QLatin1String(view) + QStringLiteral(".jpg");
    expected << QStringLiteral("17_1_1_1.jpg") << QStringLiteral("17_1_1_2.jpg")
             << QStringLiteral("17_1_1_3.jpg") << QStringLiteral("18_1_2_1.jpg")
             << QStringLiteral("18_1_2_2.jpg");
    QStringList taken = QDir(bMain::sPathStampe).entryList(QDir::Files, QDir::Name);
    expected.sort();
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(QImage(bMain::sPathStampe + QStringLiteral("17_1_1_full.jpg")).size(),
              QSize(350, 210));
    EXPECT_EQ(QImage(bMain::sPathStampe + QStringLiteral("18_1_2_2.jpg")).size(), QSize(400, 240));

    const PdfContent content = readPdf(pdf);
    ASSERT_TRUE(content.valid);
    ASSERT_EQ(content.pageCount(), previewPages);
    // Each container starts on a page of its own with its figures; its steps
    // and their boxes follow before the next container begins.
    int second = -1;
    for (int p = 0; p < content.pageCount(); ++p)
        if (content.pageTexts[p].contains(QLatin1String("Bilico")))
            second = second < 0 ? p : second;
    ASSERT_GT(second, 0);
    QString a, b;
    for (int p = 0; p < content.pageCount(); ++p)
        (p < second ? a : b) += content.pageTexts[p];
    EXPECT_TRUE(content.pageTexts[0].startsWith(QLatin1String("Piano di carico")));
    for (const char* text :
         {"Quaranta piedi", "12032x2352x2393", "Larghezza", "Da Sinistra a Destra", "1.500,00 €",
          "62,50 %", "Step 1", "Step 2", "Step 3", "CA-1", "CB-2", "CC-3", "Rossi Srl"})
        EXPECT_TRUE(a.contains(QString::fromUtf8(text))) << text;
    for (const char* text : {"Step 9", "BX-1"})
        EXPECT_FALSE(a.contains(QLatin1String(text))) << text;
    for (const char* text : {"13600x2450x2700", "Lunghezza", "Da Destra a Sinistra", "900,00 €",
                             "40,00 %", "Step 1", "Step 2", "BX-1", "BY-2"})
        EXPECT_TRUE(b.contains(QString::fromUtf8(text))) << text;
    for (const char* text : {"Step 3", "Step 7", "CA-1"})
        EXPECT_FALSE(b.contains(QLatin1String(text))) << text;

    // The pictures are on the page: the logo, the whole-container view and
    // the first step's picture under the container section.
    const QImage page = renderPdfPage(pdf, 0, 72);
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(inked(page, QRectF(14, 22, 40, 16)), 0.9);             // logo
    EXPECT_GT(inked(page, QRectF(20, 85, 60, 40)), 0.05);            // whole container
    EXPECT_GT(inked(page, QRectF(20, 20 + 172 + 15, 60, 30)), 0.05); // step 1

    // After the print the viewer is free again.
    EXPECT_FALSE(v.isPrinting());
    EXPECT_TRUE(v.pic3DToolbar->isEnabled());
    EXPECT_TRUE(v.cmdStampa->isEnabled());
    EXPECT_TRUE(v.prgStampa3D->isHidden());
    EXPECT_EQ(v.prgStampa3D->format(), QStringLiteral("Caricamento stampa... 2"));
}

// A plan holding a container without loads, printed while the step replay
// is on: the empty container gets its pictures like any other, and nothing
// is reported before the preview.
TEST_F(ViewerPrintTest, AContainerWithoutLoadsPrintsEmptyWithoutAWord) {
    twoContainers();
    {
        jet::Connection cn = db3D();
        addThird(cn, QStringLiteral("Furgone vuoto"));
    }
    f3D& v = open();
    v.cmdStepViewNext->click();
    ASSERT_TRUE(v.Draw3D1()->ActiveStopView());

    EXPECT_TRUE(print());

    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(u'\n').toStdString();
    for (const char* view : {"full", "fullInv", "fullSide", "fullFront", "fullTop"})
        EXPECT_TRUE(QFileInfo::exists(bMain::sPathStampe + QStringLiteral("19_1_3_") +
                                      QLatin1String(view) + QStringLiteral(".jpg")))
            << view;
}

// A close of the viewer sent together with the preview's close (by its
// close box or by Esc) is kept while the print ends and then closes the
// viewer, which unloads as any close does.
TEST_F(ViewerPrintTest, ACloseSentWithThePreviewsCloseClosesTheViewerOnceThePrintIsOver) {
    twoContainers();
    const struct {
        const char* name;
        std::function<QEvent*()> event;
    } cases[] = {
        {"close box",
         [] {
             return new QCloseEvent;
         }},
        {"Esc",
         [] {
             return new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f3D& v = open();
        const bool opened = print(
            [&](fReport& preview) {
                QCoreApplication::postEvent(&preview, new QCloseEvent);
                QCoreApplication::postEvent(&v, c.event());
            },
            false);

        ASSERT_TRUE(opened);
        EXPECT_FALSE(v.isPrinting());
        EXPECT_FALSE(v.isVisible());
        EXPECT_EQ(v.cn3D, nullptr);
        EXPECT_EQ(v.rst3Dcontainer, nullptr);
        EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(u'\n').toStdString();
    }
}

TEST_F(ViewerPrintTest, EachOutcomeIsToldOnceAndTheViewerShowsTheContainerShownBefore) {
    twoContainers();
    // A third container, so the one shown is neither the first nor the last
    // that the series loads.
    jet::Connection cn = db3D();
    const Container third = addThird(cn, QStringLiteral("Furgone"));
    Load only;
    only.contId = 19;
    only.count = 3;
    only.contName = third.name;
    add(cn, only);

    const QString definitions = m_folder.file(QStringLiteral("ReportLoad.xml"));
    const QString logo = m_folder.file(QStringLiteral("_LOGO_AZIENDA.bmp"));
    QFile::copy(definitions, definitions + QStringLiteral(".keep"));
    QFile::copy(logo, logo + QStringLiteral(".keep"));
    const auto setStep = [&](const char* step) {
        cn.Execute(QStringLiteral("UPDATE MG04_OPTIMIZED SET MG04_STEPVIEWY = %1 WHERE "
                                  "MG04_BOXCODE = 'CC-3'")
                       .arg(QLatin1String(step)));
    };
    const struct {
        const char* name;
        std::function<void()> change;
        bool previewOpens;
        QStringList told; // the one message's texts; none when empty
    } cases[] = {
        {"printed", [] {}, true, {}},
        {"logo missing",
         [&] { QFile::remove(logo); },
         true,
         {QStringLiteral("immagini"), QStringLiteral("_LOGO_AZIENDA.bmp")}},
        {"step without number",
         [&] { setStep("Null"); },
         true,
         {QStringLiteral("step"), QStringLiteral("Quaranta piedi (17_1_1) step 0")}},
        {"report failed",
         [&] { QFile::remove(definitions); },
         false,
         {QStringLiteral("f3D.VisualReport"), QStringLiteral("ReportLoad.xml")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        for (const QString& file : {definitions, logo}) {
            QFile::remove(file);
            ASSERT_TRUE(QFile::copy(file + QStringLiteral(".keep"), file));
        }
        setStep("3");
        c.change();

        f3D& v = open();
        v.cmd3dContAvanti_Click();
        v.cmdStepViewNext_Click();
        ASSERT_TRUE(v.Draw3D1()->ActiveStopView());
        const QRect place = v.Draw3D1()->geometry();

        EXPECT_EQ(print(), c.previewOpens);

        EXPECT_EQ(shown.size(), c.told.isEmpty() ? 0 : 1)
            << messageTexts().join(u'\n').toStdString();
        for (const QString& text : c.told)
            EXPECT_TRUE(messageTexts().value(0).contains(text)) << text.toStdString();
        EXPECT_EQ(v.ContCurr, 2);
        EXPECT_EQ(v.PosCurr, 1);
        EXPECT_EQ(v.lblTotContainers->text(), QStringLiteral("2 di 3"));
        EXPECT_EQ(v.grp3Dcontainer->title(), QStringLiteral("Container 2 di 3"));
        EXPECT_EQ(v.lblContNome->text(), QStringLiteral("Bilico"));
        EXPECT_EQ(v.lblContLatoCarico->text(), QStringLiteral("Lunghezza"));
        EXPECT_EQ(v.lst3Dpallet->count(), 3);
        EXPECT_EQ(v.lblTotPallet->text(), QStringLiteral("1 di 3"));
        Draw3D& draw = *v.Draw3D1();
        EXPECT_EQ(draw.Items()->Count(), 3);
        EXPECT_FALSE(draw.LoadFromWidth());
        EXPECT_FALSE(draw.ActiveStopView());
        EXPECT_EQ(draw.CurrentStopView(), 0);
        EXPECT_EQ(draw.BackColor(), 8421504);
        EXPECT_EQ(draw.geometry(), place);
        EXPECT_TRUE(draw.isVisible());
        EXPECT_FALSE(v.isPrinting());
        EXPECT_TRUE(v.pic3DToolbar->isEnabled());
        EXPECT_TRUE(v.prgStampa3D->isHidden());
    }
}

TEST_F(ViewerPrintTest, AMissingPrintsFolderIsToldOnceAndNothingPrints) {
    twoContainers();
    ASSERT_TRUE(QDir(bMain::sPathStampe).removeRecursively());
    f3D& v = open();
    const QRect place = v.Draw3D1()->geometry();

    EXPECT_FALSE(print());

    ASSERT_EQ(shown.size(), 1) << messageTexts().join(u'\n').toStdString();
    EXPECT_TRUE(shown[0].content.contains(QDir::toNativeSeparators(bMain::sPathStampe)))
        << shown[0].content.toStdString();
    EXPECT_FALSE(QDir(bMain::sPathStampe).exists());
    EXPECT_FALSE(v.isPrinting());
    EXPECT_TRUE(v.prgStampa3D->isHidden());
    EXPECT_TRUE(v.Draw3D1()->isVisible());
    EXPECT_EQ(v.Draw3D1()->geometry(), place);
    EXPECT_EQ(v.ContCurr, 1);
}

} // namespace
