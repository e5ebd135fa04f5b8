/*
 * Builds the help dialog: a hidden menu bar whose twelve entries each load one help page, and a
 * text browser that shows a page from the help folder or, when the file is missing, a
 * page-not-found notice of its own. LoadPage records the path asked for and whether it was a file,
 * so currentPage and pageFound report the last request. On each show the dialog is centred on its
 * screen's available area and the browser gets the focus.
 */
#include "mainwindow/fhelp.h"

#include "services/procedure.h"
#include "startup/bmain.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// The menu follows this table's order; each name becomes the entry's object name and the routine
// name fHelp.<name>_Click.
const fHelp::Topic fHelp::kTopics[12] = {
    {"mnuContainer", "Containers disponibili", "Container.htm"},
    {"mnuPallet", "Magazzino Pallet", "Pallet.htm"},
    {"mnuArticoli", "Anagrafica Articoli", "Articoli.htm"},
    {"mnuCalcolaPezzi", "Calcola Pezzi per Pallet", "CalcolaPezziPallet.htm"},
    {"mnuRisultatoCorrente", "Risultato Corrente", "RisultatoCorrente.htm"},
    {"mnuAnteprima3D", "Anteprima 3D", "Anteprima3D.htm"},
    {"mnuImportData", "Import data", "Import.htm"},
    {"mnuPianiDiCarico", "Piani di Carico", "PianiDiCarico.htm"},
    {"mnuClienti", "Clienti", "Clienti.htm"},
    {"mnuDestinazioni", "Destinazioni", "Destinazioni.htm"},
    {"mnuNazioni", "Nazioni", "Nazioni.htm"},
    {"mnuColori", "Colori di default", "ColoriDiDefault.htm"},
};

fHelp::fHelp(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fHelp"));
    setWindowTitle(QStringLiteral(" Help"));
    setWindowFlags(Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(900, 500);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_menuBar = new QMenuBar(this);
    mnuGuida = m_menuBar->addMenu(QStringLiteral("Menu Guida"));
    for (const Topic& topic : kTopics) {
        QAction* entry = mnuGuida->addAction(QString::fromUtf8(topic.caption));
        entry->setObjectName(QString::fromLatin1(topic.name));
        const QString page = QString::fromLatin1(topic.page);
        const QString routine =
            QStringLiteral("fHelp.") + entry->objectName() + QStringLiteral("_Click");
        // page and routine are captured by value because topic and the loop's locals are gone when
        // the entry is triggered.
        connect(entry, &QAction::triggered, this, [this, page, routine] {
            Procedure proc(routine);
            // The load runs inside the procedure named after the entry, marked at step 1000.
            proc.run([&] {
                proc.at(1000);
                LoadPage(bMain::sPathHelp + page);
            });
        });
    }
    layout->setMenuBar(m_menuBar);
    // The menu starts hidden; VisualizzaMenuGuida shows it.
    m_menuBar->hide();

    webHelp = new QTextBrowser(this);
    webHelp->setObjectName(QStringLiteral("webHelp"));
    webHelp->setOpenLinks(true);
    webHelp->setOpenExternalLinks(true);
    layout->addWidget(webHelp);
}

void fHelp::ChangeTitle(const QString& MyTitle) {
    setWindowTitle(MyTitle);
}

void fHelp::VisualizzaMenuGuida(bool bVal) {
    m_menuBar->setVisible(bVal);
}

void fHelp::LoadPage(const QString& URL) {
    m_page = URL;
    // isFile is false for a folder as well as for a missing path, so both get the notice page.
    m_found = QFileInfo(URL).isFile();
    if (m_found) {
        webHelp->setSource(QUrl::fromLocalFile(URL));
        return;
    }
    webHelp->setHtml(QStringLiteral("<h2>Pagina non trovata</h2><p>La pagina della guida <b>") +
                     QFileInfo(URL).fileName().toHtmlEscaped() +
                     QStringLiteral("</b> non si trova nella cartella della guida:</p><p>") +
                     QFileInfo(URL).absolutePath().toHtmlEscaped() + QStringLiteral("</p>"));
}

void fHelp::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window moves so that its centre lands on the centre of the screen's available area; this
    // is skipped when no screen is known.
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    webHelp->setFocus();
}
