// The company card: the save geolocates the address through the local
// service and shows the map page that the local map site serves in the
// panel's web view; a failed look-up keeps the old position; the logo.
#include "platform/dialogs/filedialog.h"
#include "routesfixture.h"
#include "support/faultydisk.h"
#include "support/patience.h"

#include <QAccessible>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

namespace {

// Each test here drives the company card through the window's own widgets, with web replies served
// by the fixture's local server. TearDown clears the file dialog answerer first: the logo tests
// install answerers that capture their own locals by reference, and leaving one in place would let
// a later dialog call into a finished test's stack.
class CompanyCard : public RoutesFixture {
protected:
    void TearDown() override {
        FileDialog::setAnswerer({});
        RoutesFixture::TearDown();
    }
    // Reads the named field of the company record as text; coordinates come back with a point
    // (44.1), while the boxes show them with a comma (44,1).
    QString stored(const char* column) {
        return window->rstAziende->Fields(QString::fromLatin1(column)).Value().toString();
    }
};

TEST_F(CompanyCard, SaveGeolocatesAndTheMapShowsTheServedPage) {
    // The look-up reply is registered under a target that carries the country alone as its query;
    // its coordinates are what the save must store.
    replies[QStringLiteral("/search?format=json&q=Italia")] = {
        200, R"([{"lat":"45.4642035","lon":"9.1899820"}])"};
    LocalWebServer::Reply page;
    page.body = "<html><body style='background:#cfe8d4;font-family:sans-serif'>"
                "<h2>Mappa dell'azienda</h2><p>Pagina servita dal sito delle mappe di prova"
                "</p></body></html>";
    page.contentType = "text/html; charset=utf-8";
    replies[QStringLiteral("/maps/mappa-azienda.php")] = page;
    // Leading and trailing spaces are set here so the stored name shows they are trimmed; the
    // latitude of 1 shows the look-up replaced it.
    window->txtDestRagSoc->setText(QStringLiteral("  Ditta d'Esempio & C. "));
    window->txtDestCountry->setText(QStringLiteral("Italia"));
    window->txtDestCity->setText(QStringLiteral("Milano"));
    window->txtDestInd->setText(QStringLiteral("Via Roma 1"));
    window->txtDestLat->setText(QStringLiteral("1"));
    window->optCalcoloPercorso[1]->setChecked(true);
    // Opens the card before its save button is pressed.
    execute(QStringLiteral("ID_COMPANY"));
    window->cmdDestSalva->click();

    EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join('/').toStdString();
    EXPECT_EQ(stored("AN05_RAGSOC"), QStringLiteral("Ditta d'Esempio & C."));
    EXPECT_EQ(stored("AN05_TIPOPERCORSO"), QStringLiteral("1"));
    // The reply's 9.1899820 and 9.189982 are the same double, so an exact comparison holds.
    EXPECT_DOUBLE_EQ(window->rstAziende->Fields(QStringLiteral("AN05_LAT")).Value().toDouble(),
                     45.4642035);
    EXPECT_DOUBLE_EQ(window->rstAziende->Fields(QStringLiteral("AN05_LNG")).Value().toDouble(),
                     9.189982);
    EXPECT_EQ(window->txtDestLat->text(), QStringLiteral("45,4642035"));
    // The map target takes the coordinates with a point and the trimmed name without its
    // apostrophe, percent-encoded: "Ditta d'Esempio & C." becomes "Ditta%20dEsempio%20%26%20C.".
    const QString map =
        server.base() + QStringLiteral("/maps/mappa-azienda.php?LAT=45.4642035&"
                                       "LNG=9.189982&RGS=Ditta%20dEsempio%20%26%20C.");
    EXPECT_EQ(window->companyMapShown(), map);

    auto* view = window->webAzienda->findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    // The spy is created after the load was started, so the test waits up to kPatienceMs for the
    // finish; last() then holds the view's success flag.
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    if (loaded.isEmpty()) {
        ASSERT_TRUE(loaded.wait(kPatienceMs));
    }
    EXPECT_TRUE(loaded.last().at(0).toBool());
    EXPECT_EQ(view->url().toString(QUrl::FullyEncoded), map);
    // The server records each target it was asked for; stripping the base leaves the path and
    // query to look up.
    EXPECT_TRUE(server.targets.contains(map.mid(server.base().size())));

    // The picture of the panel, for whoever reviews the card.
    window->resize(1500, 900);
    window->show();
    // Events are pumped for 1.5 seconds in 50 ms slices so the web view can paint before the grab;
    // only a successful save of the picture is checked.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The picture goes to the folder named by BRIMLO_SCREENSHOTS, or to the temporary folder when
    // that variable is unset.
    const QString shot = qEnvironmentVariable("BRIMLO_SCREENSHOTS", QDir::tempPath()) +
                         QStringLiteral("/company_panel.png");
    EXPECT_TRUE(window->picPosAzienda->grab().save(shot));
}

// The desktop's accessibility layer lists the program's windows by name; the
// map's web view draws inside the panel and adds no window of its own.
TEST_F(CompanyCard, TheMapAddsNoWindowToTheDesktopsList) {
    replies[QStringLiteral("/maps/mappa-azienda.php")] = {200, "<html><body>Mappa</body></html>"};
    execute(QStringLiteral("ID_COMPANY"));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kPatienceMs));
    // Shows the map directly from coordinates and a name, without a save or a look-up.
    window->AggiornaMappaAzienda(45.46, 9.19, QStringLiteral("Ditta"));
    auto* view = window->webAzienda->findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    ASSERT_TRUE(loaded.wait(kPatienceMs));

    // The application's accessible children are listed by name; no entry may be named "Offscreen",
    // and the main window's title must be among them.
    QAccessibleInterface* program = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(program, nullptr);
    QStringList names;
    for (int i = 0; i < program->childCount(); ++i)
        names << program->child(i)->text(QAccessible::Name);
    EXPECT_FALSE(names.contains(QStringLiteral("Offscreen"))) << names.join('/').toStdString();
    EXPECT_TRUE(names.contains(window->windowTitle())) << names.join('/').toStdString();
}

TEST_F(CompanyCard, FailedLookUpKeepsThePositionAndSaysSo) {
    // Each reply must fail the look-up: an empty list, a coordinate-bearing body under status 500,
    // a latitude outside ±90, and a longitude outside ±180.
    const struct {
        const char* name;
        int status;
        QByteArray body;
    } cases[] = {
        {"nothing found", 200, "[]"},
        {"error page with coordinates", 500, R"([{"lat":"45.4642035","lon":"9.1899820"}])"},
        {"latitude off the globe", 200, R"([{"lat":"999.5","lon":"9.19"}])"},
        {"longitude off the globe", 200, R"([{"lat":"45.46","lon":"-720.25"}])"},
    };
    for (const auto& c : cases) {
        // Each round starts again from the same stored position, so the old values checked below
        // are always 44.1 and 8.2.
        setCompany(44.1, 8.2, QStringLiteral("Vecchia"));
        dialogs.shown.clear();
        replies[QStringLiteral("/search")] = {c.status, c.body};
        window->txtDestRagSoc->setText(QStringLiteral("Nuova"));
        window->cmdDestSalva->click();
        ASSERT_EQ(dialogs.shown.size(), 1) << c.name;
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Posizione non trovata"))
            << c.name;
        // The new name is saved even though the position is not; the old coordinates remain, and
        // no map is shown.
        EXPECT_EQ(stored("AN05_RAGSOC"), QStringLiteral("Nuova")) << c.name;
        EXPECT_EQ(stored("AN05_LAT"), QStringLiteral("44.1")) << c.name;
        EXPECT_EQ(stored("AN05_LNG"), QStringLiteral("8.2")) << c.name;
        EXPECT_EQ(window->txtDestLng->text(), QStringLiteral("8,2")) << c.name;
        EXPECT_EQ(window->companyMapShown(), QString()) << c.name;
    }
}

// A page of text pasted as the company's name is refused, and its box quotes
// a part of it that fits the screen; the stored name stays.
TEST_F(CompanyCard, ANamePastedPastItsLengthIsQuotedAsAReadablePart) {
    setCompany(44.1, 8.2, QStringLiteral("Vecchia"));
    dialogs.shown.clear();
    // Ten thousand characters; the box must quote exactly the first 100 followed by an ellipsis,
    // and no run of 101.
    window->txtDestRagSoc->setText(QString(10000, u'x'));
    window->cmdDestSalva->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    const QString& content = dialogs.shown[0].content;
    EXPECT_TRUE(content.contains(u'"' + QString(100, u'x') + QStringLiteral("…\"")))
        << content.left(300).toStdString();
    EXPECT_FALSE(content.contains(QString(101, u'x'))) << "quoted whole";
    EXPECT_EQ(stored("AN05_RAGSOC"), QStringLiteral("Vecchia"));
}

TEST_F(CompanyCard, ACoordinateShowsEveryStoredDigitBeforeAndAfterTheSave) {
    // Every look-up finds nothing, so each save shows one box, yet the coordinate boxes must keep
    // every stored digit.
    replies[QStringLiteral("/search")] = {200, "[]"};
    const struct {
        double stored;
        const char* shown;
    } cases[] = {
        {45.4642035, "45,4642035"},
        {-0.1234567, "-0,1234567"},
        {1234567.5, "1234567,5"},
        {12, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        setCompany(c.stored, c.stored, QStringLiteral("Ditta"));
        // Reloads the boxes from the record just stored.
        window->InizialieRecordset();
        EXPECT_EQ(window->txtDestLat->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(window->txtDestLng->text(), QString::fromLatin1(c.shown));
        dialogs.shown.clear();
        window->cmdDestSalva->click();
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(window->txtDestLat->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(window->txtDestLng->text(), QString::fromLatin1(c.shown));
        // The stored double is compared exactly, so showing and saving again loses no digit.
        EXPECT_EQ(window->rstAziende->Fields(QStringLiteral("AN05_LAT")).Value().toDouble(),
                  c.stored);
    }
}

TEST_F(CompanyCard, LogoIsCheckedCopiedAndShown) {
    const QString logo = bMain::sPathDati + QStringLiteral("_LOGO_AZIENDA.bmp");
    // A 250 by 60 red picture, and a file that has a picture's extension but holds only text.
    QImage picture(250, 60, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString good = m_root.path() + QStringLiteral("/good.bmp");
    ASSERT_TRUE(picture.save(good));
    const QString bad = m_root.path() + QStringLiteral("/bad.bmp");
    writeFile(bad, "not a picture");

    QString answer;
    // An empty answer stands for a cancelled dialog; the title check holds for every request.
    FileDialog::setAnswerer([&](const FileDialog::Request& r) {
        EXPECT_EQ(r.title, QStringLiteral("Carica Logo Azienda"));
        return answer;
    });
    const struct {
        const char* name;
        QString chosen;
        bool reported;
        bool logoAfter;
    } cases[] = {{"cancel", QString(), false, false},
                 {"not a picture", bad, true, false},
                 {"a picture", good, false, true}};
    // The order matters: the logo file must not exist until the third case copies the good
    // picture.
    for (const auto& c : cases) {
        dialogs.shown.clear();
        answer = c.chosen;
        window->cmdLogoAzienda->click();
        EXPECT_EQ(dialogs.shown.size(), c.reported ? 1 : 0) << c.name;
        EXPECT_EQ(QFile::exists(logo), c.logoAfter) << c.name;
    }
    EXPECT_EQ(QImage(logo).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(window->picLogoAzienda->pixmap().size(), QSize(250, 60));
    // No temporary file may be left in the data folder after any of the choices.
    EXPECT_EQ(QDir(bMain::sPathDati).entryList({QStringLiteral("*.tmp")}), QStringList());
}

// A logo chosen while the data folder's disk is full, or fills up under
// the copy: the earlier logo stays whole and shown, nothing is left beside
// it, and one box in Italian names the logo's file and the full disk.
TEST_F(CompanyCard, ALogoOnAFullDiskLeavesTheEarlierOneAndSaysSo) {
    const QString logo = bMain::sPathDati + QStringLiteral("_LOGO_AZIENDA.bmp");
    const auto pictureOf = [&](const char* name, Qt::GlobalColor colour) {
        QImage picture(250, 60, QImage::Format_RGB32);
        picture.fill(colour);
        const QString file = m_root.path() + QLatin1Char('/') + QLatin1String(name);
        EXPECT_TRUE(picture.save(file));
        return file;
    };
    // A red logo is first loaded with a working disk; it is the earlier logo each failing case
    // must leave in place.
    const QString earlier = pictureOf("rosso.bmp", Qt::red);
    const QString chosen = pictureOf("blu.bmp", Qt::blue);
    QString answer = earlier;
    FileDialog::setAnswerer([&](const FileDialog::Request&) { return answer; });
    window->cmdLogoAzienda->click();
    ASSERT_EQ(QImage(logo).pixelColor(0, 0), QColor(Qt::red));
    const auto filesThere = [] {
        return QDir(bMain::sPathDati).entryList(QDir::Files | QDir::Hidden);
    };
    // Hidden files are listed too, so anything left behind by a failed copy is caught.
    const QStringList before = filesThere();

    const struct {
        const char* name;
        std::function<void(FaultyDisk&)> fill;
    } cases[] = {
        {"full",
         [](FaultyDisk& disk) {
             disk.addPlainFiles(bMain::sPathDati, FaultyDisk::Full);
         }},
        {"filling up under the copy",
         [](FaultyDisk& disk) {
             // The chosen picture is well over 4096 bytes, so the disk fills up partway through
             // the copy.
             disk.addPlainFilesFillingAfter(bMain::sPathDati, 4096);
         }},
    };
    answer = chosen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.shown.clear();
        {
            // The faulty disk lives only in this block, so the checks below run after it is gone.
            FaultyDisk disk;
            c.fill(disk);
            window->cmdLogoAzienda->click();
        }
        EXPECT_EQ(QImage(logo).pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(window->picLogoAzienda->pixmap().toImage().pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(filesThere(), before);
        ASSERT_EQ(dialogs.shown.size(), 1);
        const auto& box = dialogs.shown[0];
        // The failure must come in its own box, not the generic application-error box, and without
        // the system's English text about space.
        EXPECT_NE(box.windowTitle, QStringLiteral("Attention, application error"));
        EXPECT_EQ(box.mainInstruction, QStringLiteral("Logo non caricato."));
        EXPECT_TRUE(box.content.contains(QLatin1Char('"') + logo + QLatin1Char('"')) &&
                    box.content.contains(QStringLiteral("è pieno")))
            << box.content.toStdString();
        EXPECT_FALSE(box.content.contains(QLatin1String("No space"))) << box.content.toStdString();
    }
}

TEST_F(CompanyCard, TheCardIsTitledAndEachBoxHasItsCaptionBesideIt) {
    execute(QStringLiteral("ID_COMPANY"));
    // Captions are found by their exact text among the card's labels.
    const QList<QLabel*> labels = window->rqdPosAzienda->findChildren<QLabel*>();
    const auto labelWith = [&](const QString& text) -> QLabel* {
        for (QLabel* l : labels)
            if (l->text() == text)
                return l;
        return nullptr;
    };
    QLabel* title = labelWith(QStringLiteral("Dati Azienda"));
    QLabel* why = labelWith(
        QStringLiteral("I dati dell'azienda sono necessari per calcolare il percorso ottimale."));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(why, nullptr);
    EXPECT_FALSE(title->isHidden());
    // The title's line must end above the line explaining why the data is needed.
    EXPECT_LT(title->geometry().bottom(), why->geometry().top());

    const struct {
        QLineEdit* fMain::*box;
        const char* caption;
    } cases[] = {
        {&fMain::txtDestRagSoc, "Ragione Sociale"},
        {&fMain::txtDestContCog, "Cognome"},
        {&fMain::txtDestContNom, "Nome"},
        {&fMain::txtDestPIVA, "Partita IVA"},
        {&fMain::txtDestCodFis, "Codice Fiscale"},
        {&fMain::txtDestCap, "CAP"},
        {&fMain::txtDestCity, "Città"},
        {&fMain::txtDestInd, "Indirizzo"},
        {&fMain::txtDestCountry, "Nazione"},
        {&fMain::txtDestUrl, "Indirizzo Internet"},
        {&fMain::txtDestEmail, "Email"},
        {&fMain::txtDestTel, "Telefono"},
        {&fMain::txtDestFax, "Fax"},
        {&fMain::txtDestCell, "Cellulare"},
        {&fMain::txtDestLat, "Latitudine"},
        {&fMain::txtDestLng, "Longitudine"},
    };
    for (const auto& c : cases) {
        const QString caption = QString::fromUtf8(c.caption);
        SCOPED_TRACE(caption.toStdString());
        QLabel* label = labelWith(caption);
        ASSERT_NE(label, nullptr);
        // Each case names its box through a member pointer into the window.
        const QRect box = (window->*c.box)->geometry();
        // On the box's line, left of it, and under the title's line.
        EXPECT_LT(label->geometry().right(), box.left());
        EXPECT_GE(label->geometry().center().y(), box.top());
        EXPECT_LE(label->geometry().center().y(), box.bottom());
        EXPECT_GT(box.top(), why->geometry().bottom());
    }

    // The route options are shown whole, and the logo box is 250 by 60.
    for (QRadioButton* option : window->optCalcoloPercorso)
        EXPECT_GE(option->width(), option->sizeHint().width()) << option->text().toStdString();
    // The contents area matches the 250 by 60 pictures used in the logo tests.
    EXPECT_EQ(window->picLogoAzienda->contentsRect().size(), QSize(250, 60));
}

} // namespace
