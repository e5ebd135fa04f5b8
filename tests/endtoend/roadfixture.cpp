/*
 * Runs the end-to-end planner fixture. SetUp loads canned geocoding and map replies into the local
 * server, installs answerers for every task dialog and file dialog, clears the pictures folder and
 * then shows the main window. The helpers drive the window as a user would, through bar buttons,
 * grid cells, cell buttons and toolbar actions, and they save pictures and PDFs under one running
 * number. The file dialog answerer reads nextFile when a dialog asks, so a helper sets nextFile
 * before the click that opens the dialog. resultOnView and enginePlacements return sorted lines of
 * the same form, so the grids can be compared with the engine's own table.
 */
#include "roadfixture.h"

#include "platform/dialogs/filedialog.h"
#include "platform/grid/datagriddelegate.h"
#include "platform/report/reportpreview.h"
#include "services/cfunction.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {

// The geocoding answers of the day: the company and the customers' cities.
const struct {
    // The search text the program sends; it is the key of the server's reply table.
    const char* search;
    const char* json;
} kPlaces[] = {
    {"Italia, Bologna, Via Stalingrado 12", R"([{"lat":"44.5135","lon":"11.3621"}])"},
    {"IT, Modena, Via Emilia Est 10", R"([{"lat":"44.6434","lon":"10.9353"}])"},
    {"IT, Modena", R"([{"lat":"44.6471","lon":"10.9252"}])"},
    {"IT, Parma, Via Mazzini 3", R"([{"lat":"44.8009","lon":"10.3287"}])"},
    {"IT, Parma", R"([{"lat":"44.8015","lon":"10.3279"}])"},
    {"IT, Ferrara, Corso Giovecca 5", R"([{"lat":"44.8374","lon":"11.6231"}])"},
    {"IT, Ferrara", R"([{"lat":"44.8381","lon":"11.6198"}])"},
    {"IT, Ravenna, Via Cavour 8", R"([{"lat":"44.4167","lon":"12.1967"}])"},
    {"IT, Ravenna", R"([{"lat":"44.4184","lon":"12.2035"}])"},
};

} // namespace

void Road::SetUp() {
    ASSERT_TRUE(m_files.isValid());
    CustomersWindow::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so the fixture checks for
    // a fatal failure before going on.
    if (HasFatalFailure())
        return;
    // The map site is served by the same local server as the geocoding.
    web::setRouteBase(server.base());
    // Each search text gets its JSON answer as a reply, keyed by the exact text.
    for (const auto& place : kPlaces)
        replies[QString::fromUtf8(place.search)] = json(place.json);
    // The company map page, as the map site would answer it.
    LocalWebServer::Reply map;
    map.contentType = "text/html; charset=utf-8";
    map.body = "<html><body style=\"background:#dfe9d8;font:16px sans-serif\"><p>Mappa: "
               "Brimlo Trasporti, 44.5135 11.3621</p></body></html>";
    // The map page is keyed by path and query, with the company's coordinates and name as the
    // program puts them.
    replies[QStringLiteral("maps/mappa-azienda.php?LAT=44.5135&LNG=11.3621&RGS=Brimlo Trasporti")] =
        map;
    // A planner answers Yes to questions; every dialog is still recorded.
    m_planner = std::make_unique<ScopedTaskDialogAnswerer>([this](const TaskDialog::Message& m) {
        dialogs.shown.append(m);
        return (m.commonButtons & TaskDialog::YesButton) ? int(TaskDialog::YesButton)
                                                         : int(TaskDialog::OkButton);
    });
    // The lambda reads nextFile when it is called, so each file dialog gets whatever path the step
    // stored last.
    FileDialog::setAnswerer([this](const FileDialog::Request&) { return nextFile; });
    // Pictures from an earlier run are removed, so the numbering in the folder starts again with
    // this run.
    QDir(shotsFolder()).removeRecursively();
    QDir().mkpath(shotsFolder());
    window->resize(1440, 900);
    window->show();
    // The short wait lets the shown window handle its first events before a step begins.
    QTest::qWait(50);
}

void Road::prepare() {
    // The program binds its packing engine from its own folder.
    ASSERT_TRUE(
        QFile::link(QCoreApplication::applicationDirPath() + QStringLiteral("/libBrimloLoad.so"),
                    path(QStringLiteral("program/libBrimloLoad.so"))));
}

void Road::TearDown() {
    // Both answerers are cleared before the base teardown, so no later dialog reaches a lambda
    // that refers to this fixture.
    FileDialog::setAnswerer(nullptr);
    m_planner.reset();
    CustomersWindow::TearDown();
}

QString Road::shotsFolder() const {
    return QStringLiteral(BRIMLO_SHOTS_FOLDER);
}

QString Road::nextShotPath(const QString& name, const QString& extension) {
    // ++m_shots gives every picture and PDF of the test one shared sequence, padded to two digits.
    // The third call with "pallets" and "png" gives "03-pallets.png", and from the hundredth call
    // on the number has three digits.
    return shotsFolder() +
           QStringLiteral("/%1-%2.%3").arg(++m_shots, 2, 10, QLatin1Char('0')).arg(name, extension);
}

void Road::shoot(QWidget* widget, const QString& name) {
    ASSERT_NE(widget, nullptr) << name.toStdString();
    // The short wait lets pending paints finish before grab takes the picture.
    QTest::qWait(30);
    const QString file = nextShotPath(name, QStringLiteral("png"));
    EXPECT_TRUE(widget->grab().save(file)) << file.toStdString();
}

PdfContent Road::savePdf(QWidget* preview, const QString& name) {
    // If the preview has no ReportPreview child, the helper adds a failure and returns an empty
    // PdfContent, so the step goes on.
    auto* control = preview->findChild<ReportPreview*>();
    if (!control) {
        ADD_FAILURE() << "no preview in " << name.toStdString();
        return {};
    }
    QAction* save = nullptr;
    // The loop does not stop at a match, so when several actions carry the text, the last one is
    // used.
    for (QAction* action : control->toolBar()->actions())
        if (action->text() == QLatin1String("Salva PDF..."))
            save = action;
    if (!save) {
        ADD_FAILURE() << "no PDF command in " << name.toStdString();
        return {};
    }
    const QString pdf = nextShotPath(name, QStringLiteral("pdf"));
    // The save command asks for a file name; setting nextFile first makes the answerer give it
    // this path.
    nextFile = pdf;
    QTest::mouseClick(control->toolBar()->widgetForAction(save), Qt::LeftButton);
    const PdfContent content = readPdf(pdf);
    for (int page = 0; page < content.pageCount(); ++page)
        EXPECT_TRUE(renderPdfPage(pdf, page, 60)
                        .save(pdf.chopped(4) + QStringLiteral("-page%1.png").arg(page + 1)));
    return content;
}

void Road::clickBarButton(QWidget* bar, const char* name) {
    auto* button = bar->findChild<QAbstractButton*>(QString::fromLatin1(name));
    // The button is found by object name anywhere below the bar; the asserts stop the step when it
    // is missing or not visible.
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isVisible()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::qWait(20);
}

void Road::scrollHome(DataGrid* grid) {
    grid->view()->horizontalScrollBar()->setValue(0);
}

void Road::clickCellButton(DataGrid* grid, int row, int column) {
    // Clicking the cell first makes its row current, so the button drawn in the cell belongs to
    // the row the step wants.
    clickCell(grid, row, column);
    QTableView* view = grid->view();
    // visualRect is in viewport coordinates, so the click goes to the viewport, at the centre of
    // the button's rectangle inside that cell.
    const QRect cell = view->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      DataGridDelegate::buttonRect(cell).center());
    QTest::qWait(20);
}

void Road::onNextModal(const std::function<void(QWidget*)>& inDialog, const char* className) {
    // Polled rather than waited for: the command may let events through
    // before its window opens, and a wait here would hold the command up.
    auto* poll = new QTimer;
    // The timer and the clock live on the heap because they outlive this call; the timeout lambda
    // stops and frees both once it has finished.
    auto* clock = new QElapsedTimer;
    clock->start();
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, clock, inDialog, className] {
        QWidget* modal = QApplication::activeModalWidget();
        // With className null any modal widget counts; otherwise the active modal must inherit the
        // named class, so a modal of another class keeps the poll waiting.
        const bool opened = modal && (!className || modal->inherits(className));
        // The poll runs every 20 ms until the modal opens or 60000 ms have passed; after that it
        // records the failure.
        if (!opened && clock->elapsed() < 60000)
            return;
        poll->stop();
        // deleteLater is used instead of delete because the timer is still inside its own timeout
        // signal.
        poll->deleteLater();
        delete clock;
        if (!opened) {
            ADD_FAILURE() << "no modal window " << (className ? className : "") << " opened";
            return;
        }
        inDialog(modal);
        // The callback may already have closed the dialog; only a window that is still shown gets
        // closed here.
        if (modal->isVisible())
            modal->close();
    });
    poll->start();
}

QStringList Road::resultOnView() {
    QStringList lines;
    DataGrid* containers = window->gridOptimCont;
    DataGrid* pallets = window->gridOptim;
    for (int c = 0; c < containers->rowCountShown(); ++c) {
        // Clicking each container row makes the pallet grid show that container's pallets. Columns
        // 2 and 3 give the container's name and number, column 4 the pallet code and columns 5 to
        // 7 its position.
        clickCell(containers, c, 2);
        const QString container =
            containers->cellText(c, 2) + QLatin1Char('#') + containers->cellValue(c, 3).toString();
        for (int p = 0; p < pallets->rowCountShown(); ++p)
            lines << container + QLatin1Char(' ') + pallets->cellText(p, 4) +
                         QStringLiteral(" x=%1 y=%2 z=%3")
                             .arg(pallets->cellValue(p, 5).toInt())
                             .arg(pallets->cellValue(p, 6).toInt())
                             .arg(pallets->cellValue(p, 7).toInt());
    }
    // Sorting makes the list independent of row order, so it can be compared with
    // enginePlacements' sorted list.
    lines.sort();
    return lines;
}

QStringList Road::enginePlacements() {
    // Reads LoadTable directly from the exchange database the engine wrote, through the program's
    // own connection string.
    jet::Connection boxData(bMain::oFunction->GetStringConnection(bMain::sDbBoxData));
    QStringList lines;
    // The grids show the length as Y and the height as Z; the engine keeps
    // the height in PosY and the length in PosZ.
    for (auto rs = boxData.Execute(QStringLiteral("select * from LoadTable")); !rs->EOF_();
         rs->MoveNext()) {
        auto field = [&](const char* name) {
            return rs->Fields(QString::fromLatin1(name)).Value();
        };
        lines << field("ContainerName").toString() + QLatin1Char('#') +
                     field("ContainerNum").toString() + QLatin1Char(' ') +
                     field("BoxName").toString() +
                     QStringLiteral(" x=%1 y=%2 z=%3")
                         .arg(field("PosX").toInt())
                         .arg(field("PosZ").toInt())
                         .arg(field("PosY").toInt());
    }
    lines.sort();
    return lines;
}

double Road::resultRunNumber() {
    auto rs =
        bMain::cnTemp->Execute(QStringLiteral("select max(MG07_COUNTER) from MG07_OPTIM_CONT"));
    // When no row comes back, the run number is 0.
    return rs->EOF_() ? 0 : rs->Fields(0).Value().toDouble();
}

QStringList Road::mainTextsSince(int first) const {
    QStringList texts;
    // A step can record dialogs.shown.size() before a command and get back only the texts that
    // command raised; a first index at or past the end gives an empty list.
    for (int i = first; i < dialogs.shown.size(); ++i)
        texts << dialogs.shown[i].mainInstruction;
    return texts;
}
