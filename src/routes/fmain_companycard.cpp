// The company card: its buttons, the save with the geolocation of the
// company's address, the company map in the panel's web view, the logo, and
// the switch of the route buttons of the pallets' bar.
#include "mainwindow/fmain.h"
#include "navbar/navbar.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"
#include "routes/routecommon.h"
#include "routes/routetexts.h"
#include "services/apperror.h"
#include "services/bfunction.h"
#include "services/cfunction.h"
#include "services/databasefailure.h"
#include "services/filereplace.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "startup/bmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWindow>
#include <functional>

#include <unistd.h>

namespace {

const char* const kMapView = "webAziendaView";

// The web view draws its page through a window that never reaches the
// screen; the desktop's accessibility layer would list it as one more window
// of the program, named "Offscreen". Typed as a pop-up it stays off that
// list, and since it is never shown nothing else changes.
void keepDrawingWindowsOffTheDesktopList() {
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->inherits("QQuickWidgetOffscreenWindow") && window->type() != Qt::Popup)
            window->setFlags((window->flags() & ~Qt::WindowType_Mask) | Qt::Popup);
}

// The card's text boxes and the columns they write, in the save's order.
struct CardColumn {
    QLineEdit* fMain::*box;
    const char* column;
};
const CardColumn kCardColumns[] = {
    {&fMain::txtDestRagSoc, "AN05_RAGSOC"},
    {&fMain::txtDestContCog, "AN05_COGNOME"},
    {&fMain::txtDestContNom, "AN05_NOME"},
    {&fMain::txtDestPIVA, "AN05_PIVA"},
    {&fMain::txtDestCodFis, "AN05_CODFISC"},
    {&fMain::txtDestCap, "AN05_CAP"},
    {&fMain::txtDestCity, "AN05_LOCALITA"},
    {&fMain::txtDestInd, "AN05_INDIRIZZO"},
    {&fMain::txtDestCountry, "AN05_COUNTRY_AN00"},
    {&fMain::txtDestUrl, "AN05_URL"},
    {&fMain::txtDestEmail, "AN05_EMAIL"},
    {&fMain::txtDestTel, "AN05_TEL"},
    {&fMain::txtDestFax, "AN05_FAX"},
    {&fMain::txtDestCell, "AN05_CELL"},
};

// The text between `open` and `close` after `from`; null when absent.
QString between(const QString& text, const QString& open, const QString& close, qsizetype& from) {
    const qsizetype start = text.indexOf(open, from);
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf(close, start + open.size());
    if (end < 0)
        return {};
    from = end + close.size();
    return text.mid(start + open.size(), end - start - open.size());
}

double coordinate(const QString& text) {
    bool ok = false;
    const double value = RouteTexts::readPlain(text, &ok);
    if (!ok)
        throw AppError(QStringLiteral("Type mismatch: ") + text);
    return jet::SqlFunctions::roundHalfEven(value, 7);
}

// Writes the company's row: `fill` sets its fields, then the row is saved. A
// file that another workstation holds is waited for beside the window; a
// refused save leaves the row as it was read.
// The planner's words when the file still refused it (held, its disk full),
// else empty.
QString storeCard(fMain& window, jet::Recordset& row, const std::function<void()>& fill) {
    const std::shared_ptr<jet::Connection> file = window.ConnectionOf(&row);
    if (!file)
        throw AppError(QStringLiteral("Object variable or With block variable not set"));
    return DatabaseFailure::passingText(file->DataSource(), [&] {
        try {
            fill();
            row.Update();
        } catch (...) {
            ResumeNext skip;
            skip.step([&] { row.CancelUpdate(); });
            throw;
        }
    });
}

} // namespace

void fMain::designCompanyMap() {
    // The map keeps its designed place, right of the card's fields.
    const int mapLeft = kCompanyMapLeft;
    auto* map = new QWidget(rqdPosAzienda);
    map->setObjectName(QStringLiteral("webAzienda"));
    map->setGeometry(mapLeft, 75, 400, 300);
    auto* layout = new QVBoxLayout(map);
    layout->setContentsMargins(0, 0, 0, 0);
    webAzienda = map;

    const struct {
        QPushButton** button;
        const char* name;
        const char* caption;
        void (fMain::*click)();
    } buttons[] = {
        {&cmdDestSalva, "cmdDestSalva", "Salva dati Azienda", &fMain::cmdDestSalva_Click},
        {&cmdDestRefreshMap, "cmdDestRefreshMap", "Aggiorna mappa",
         &fMain::cmdDestRefreshMap_Click},
        {&cmdLogoAzienda, "cmdLogoAzienda", "Carica Logo Azienda", &fMain::cmdLogoAzienda_Click},
    };
    int left = mapLeft;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), rqdPosAzienda);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setGeometry(left, 30, 150, 32);
        left += 160;
        connect(button, &QPushButton::clicked, this, b.click);
        *b.button = button;
    }

    TimerFunction = new QTimer(this);
    TimerFunction->setObjectName(QStringLiteral("TimerFunction"));
    TimerFunction->setInterval(1000);
    connect(TimerFunction, &QTimer::timeout, this, &fMain::TimerFunction_Timer);

    if (navMagazzino)
        connectBar(
            navMagazzino,
            {{&Trackpane::NavBar::OrdinaDestinazioni, &fMain::navMagazzino_OrdinaDestinazioni},
             {&Trackpane::NavBar::PercorsoSuMappa, &fMain::navMagazzino_PercorsoSuMappa}});
}

void fMain::AggiornaMappaAzienda(double Latitudine, double Longitudine, const QString& RagSoc) {
    Procedure proc(QStringLiteral("fMain.AggiornaMappaAzienda"));
    proc.run([&] {
        proc.at(1000);
        const QString address =
            RouteTexts::companyMapAddress(RouteCommon::mapSite(), Latitudine, Longitudine, RagSoc);
        auto* view = webAzienda->findChild<QWebEngineView*>(QString::fromLatin1(kMapView));
        if (!view) {
            // The embedded browser will not start its sandbox for the
            // superuser; only then is it switched off.
            if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
                qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
            view = new QWebEngineView(webAzienda);
            view->setObjectName(QString::fromLatin1(kMapView));
            // The page's drawing window comes with the page, anew for each.
            connect(view, &QWebEngineView::loadStarted, view, &keepDrawingWindowsOffTheDesktopList);
            connect(view, &QWebEngineView::loadFinished, view,
                    &keepDrawingWindowsOffTheDesktopList);
            webAzienda->layout()->addWidget(view);
        }
        proc.at(1005);
        webAzienda->setProperty("shownAddress", address);
        view->load(QUrl(address));
    });
}

QString fMain::companyMapShown() const {
    return webAzienda ? webAzienda->property("shownAddress").toString() : QString();
}

void fMain::cmdDestRefreshMap_Click() {
    Procedure proc(QStringLiteral("fMain.cmdDestRefreshMap_Click"));
    proc.run([&] {
        proc.at(1000);
        jet::Recordset& row = *rstAziende;
        const QVariant lat = row.Fields(QStringLiteral("AN05_LAT")).Value();
        const QVariant lng = row.Fields(QStringLiteral("AN05_LNG")).Value();
        if (lat.isNull() || lng.isNull())
            throw AppError(QStringLiteral("Invalid use of Null"));
        AggiornaMappaAzienda(
            lat.toDouble(), lng.toDouble(),
            bFunction::NVL(row.Fields(QStringLiteral("AN05_RAGSOC")), QString()).toString());
    });
}

void fMain::cmdDestSalva_Click() {
    GridLock gridLock(*this);
    Procedure proc(QStringLiteral("fMain.cmdDestSalva_Click"));
    proc.run([&] {
        proc.at(1000);
        jet::Recordset& row = *rstAziende;
        const QString refused = storeCard(*this, row, [&] {
            for (const CardColumn& c : kCardColumns)
                row.Fields(QString::fromLatin1(c.column))
                    .setValue((this->*c.box)->text().trimmed());
            row.Fields(QStringLiteral("AN05_TIPOPERCORSO"))
                .setValue(optCalcoloPercorso[0]->isChecked() ? 0 : 1);
        });
        // The boxes keep what the planner typed, for another save.
        if (!refused.isEmpty()) {
            RouteCommon::tell(*this, QStringLiteral("Dati Azienda"),
                              QStringLiteral("Dati dell'azienda non salvati."),
                              QStringLiteral("I dati dell'azienda non sono stati salvati: nel "
                                             "database restano quelli di prima.\r\n\r\n") +
                                  refused);
            return;
        }

        proc.at(1005);
        const QString address =
            bFunction::NVL(row.Fields(QStringLiteral("AN05_COUNTRY_AN00")), QString()).toString() +
            QStringLiteral(", ") +
            bFunction::NVL(row.Fields(QStringLiteral("AN05_LOCALITA")), QString()).toString() +
            QStringLiteral(", ") +
            bFunction::NVL(row.Fields(QStringLiteral("AN05_INDIRIZZO")), QString()).toString();
        bool found = false;
        const QString answer = bMain::oFunction->GetLocation(address, &found);

        proc.at(1010);
        if (found && answer.contains(QLatin1String("<location>"))) {
            qsizetype from = answer.indexOf(QLatin1String("<location>"));
            const QString lat =
                between(answer, QStringLiteral("<lat>"), QStringLiteral("</lat>"), from);
            const QString lng =
                between(answer, QStringLiteral("<lng>"), QStringLiteral("</lng>"), from);
            const double latitude = coordinate(lat);
            const double longitude = coordinate(lng);
            const QString refused = storeCard(*this, row, [&] {
                row.Fields(QStringLiteral("AN05_LAT")).setValue(latitude);
                row.Fields(QStringLiteral("AN05_LNG")).setValue(longitude);
            });
            if (!refused.isEmpty()) {
                RouteCommon::tell(*this, QStringLiteral("Dati Azienda"),
                                  QStringLiteral("Posizione non salvata."),
                                  QStringLiteral("I dati dell'azienda sono stati salvati, ma la "
                                                 "posizione trovata no: latitudine e longitudine "
                                                 "restano quelle di prima.\r\n\r\n") +
                                      refused);
                return;
            }
            proc.at(1015);
            AggiornaMappaAzienda(
                latitude, longitude,
                bFunction::NVL(row.Fields(QStringLiteral("AN05_RAGSOC")), QString()).toString());
        } else {
            // The old position stays: a route drawn from 0, 0 helps no one.
            RouteCommon::tell(*this, QStringLiteral("Dati Azienda"),
                              QStringLiteral("Posizione non trovata"),
                              QStringLiteral("I dati dell'azienda sono stati salvati, ma il "
                                             "servizio di geolocalizzazione non ha trovato "
                                             "l'indirizzo: latitudine e longitudine restano "
                                             "quelle di prima.\r\n\r\nIndirizzo cercato: ") +
                                  address);
        }

        proc.at(1020);
        txtDestLat->setText(
            CardNumberText(bFunction::NVL(row.Fields(QStringLiteral("AN05_LAT")), 0).toDouble()));
        txtDestLng->setText(
            CardNumberText(bFunction::NVL(row.Fields(QStringLiteral("AN05_LNG")), 0).toDouble()));
    });
}

void fMain::cmdLogoAzienda_Click() {
    Procedure proc(QStringLiteral("fMain.cmdLogoAzienda_Click"));
    proc.run([&] {
        proc.at(1000);
        FileRequest request;
        request.kind = FileRequest::Open;
        request.title = QStringLiteral("Carica Logo Azienda");
        request.filter = QStringLiteral("Logo Azienda (*.bmp)|*.bmp");
        const std::optional<QString> chosen = askFile(request);
        if (!chosen)
            return;

        proc.at(1005);
        if (QImage(*chosen).isNull())
            throw AppError(QStringLiteral("Il file scelto non è un'immagine leggibile: ") +
                           *chosen);

        // The copy is made beside the logo and renamed over it in one step,
        // so a failed copy leaves the earlier logo whole. A full disk is the
        // planner's to mend: told in one box, not as a fault.
        proc.at(1010);
        const QString logo = bMain::sPathDati + QStringLiteral("_LOGO_AZIENDA.bmp");
        const QString copy = FileReplace::besideTarget(logo, QStringLiteral("logo"));
        const QString refused =
            DatabaseFailure::passingText(logo, [&] { FileReplace::copyFile(*chosen, copy); });
        if (!refused.isEmpty()) {
            bMain::oFunction->ShowMessage(this, TSK, QStringLiteral("Carica Logo Azienda"),
                                          QStringLiteral("Logo non caricato."), refused, 1, 1);
            return;
        }
        proc.at(1015);
        try {
            FileReplace::replace(copy, logo);
        } catch (...) {
            QFile::remove(copy);
            throw;
        }
        proc.at(1020);
        CaricaLogoAzienda();
    });
}

void fMain::CaricaLogoAzienda() {
    Procedure proc(QStringLiteral("fMain.CaricaLogoAzienda"));
    proc.run([&] {
        proc.at(1000);
        const QString logo = bMain::sPathDati + QStringLiteral("_LOGO_AZIENDA.bmp");
        if (!QFileInfo::exists(logo))
            return;
        const QPixmap picture(logo);
        if (picture.isNull())
            throw AppError(QStringLiteral("Invalid picture: ") + logo);
        picLogoAzienda->setPixmap(picture);
    });
}
