// fImport: the window, its controls, the mapping grid and the target list.
#include "import/fimport.h"

#include "import/importcancel.h"
#include "import/importpictures.h"
#include "import/importtargets.h"
#include "import/sourcedatabase.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/grid/flexgrid.h"
#include "services/cfunction.h"
#include "services/procedure.h"
#include "startup/apptitle.h"
#include "startup/bmain.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

namespace {

// The background of every cell of a mandatory grid row, set by SetFieldObbligatorio and turned
// back to white by cmbTo_Click.
const QColor mandatoryColour(245, 222, 188);

// Places a control by the window's design, given in twips.
void place(QWidget* widget, int left, int top, int width, int height) {
    // The design uses 15 twips per pixel, so a left of 150 lands at pixel 10. Integer division
    // drops remainders, and -75 gives -5.
    widget->setGeometry(left / 15, top / 15, width / 15, height / 15);
}

} // namespace

// The controls must exist before Form_Load, which fills cmbTo and writes the grid through
// cmbTo_Click.
fImport::fImport(ImportTables tables, QWidget* parent)
    : QDialog(parent), m_tables(std::move(tables)) {
    buildControls();
    Form_Load();
}

fImport::~fImport() {
    // Closes the source database, if one was opened, when the window is destroyed.
    Form_Unload();
}

void fImport::buildControls() {
    setWindowTitle(QStringLiteral("Import"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);
    // Room for every control of the design; the design's height counted the
    // window's frame.
    setFixedSize(9825 / 15, 8295 / 15);
    setWindowIcon(ImportPictures::windowIcon());

    auto* band = new QFrame(this);
    band->setStyleSheet(QStringLiteral("background: white; border: 1px solid #8b9097;"));
    // The band starts 5 px left of and above the window and reaches past its right side, so of its
    // border only the lower edge shows.
    place(band, -75, -75, 10500, 765);
    auto* image1 = new QLabel(this);
    image1->setPixmap(ImportPictures::title().pixmap(32, 32));
    place(image1, 150, 75, 480, 480);
    auto* lblTitle = new QLabel(QStringLiteral("Importa dati"), this);
    QFont titleFont = font;
    titleFont.setPointSize(18);
    lblTitle->setFont(titleFont);
    place(lblTitle, 750, 75, 3980, 435);
    cmdHelp = new QLabel(this);
    cmdHelp->setPixmap(ImportPictures::help().pixmap(16, 16));
    cmdHelp->setCursor(Qt::PointingHandCursor);
    cmdHelp->setToolTip(QStringLiteral("Guida"));
    // A picture that acts as a button: its tip names it for the desktop's
    // accessibility layer.
    cmdHelp->setAccessibleName(cmdHelp->toolTip());
    // Mouse releases on the help picture reach eventFilter, which turns them into cmdHelp_Click.
    cmdHelp->installEventFilter(this);
    place(cmdHelp, 9555, 30, 240, 240);

    auto* lblTo = new QLabel(QStringLiteral("Importa dati sul modulo:"), this);
    place(lblTo, 75, 750, 2740, 195);
    cmbTo = new QComboBox(this);
    cmbTo->setIconSize(QSize(24, 24));
    place(cmbTo, 75, 975, 3315, 555);
    cmdSelDatabase =
        new QPushButton(ImportPictures::database(), QStringLiteral("Seleziona\ndatabase"), this);
    cmdSelDatabase->setIconSize(QSize(24, 24));
    place(cmdSelDatabase, 3450, 975, 1440, 615);
    cmdSelFileDati = new QPushButton(ImportPictures::dataFile(),
                                     QStringLiteral("Seleziona\nfile di dati"), this);
    cmdSelFileDati->setIconSize(QSize(24, 24));
    place(cmdSelFileDati, 4950, 975, 1440, 615);
    auto* lblTable = new QLabel(QStringLiteral("Tabella dati origine:"), this);
    place(lblTable, 6450, 975, 2410, 195);
    cmbTable = new QComboBox(this);
    cmbTable->setIconSize(QSize(16, 16));
    place(cmbTable, 6450, 1200, 3315, 405);
    cmbTable2 = new QComboBox(this);
    cmbTable2->hide();

    GRID = new FlexGrid(this);
    place(GRID, 75, 1650, 9690, 4440);
    QFont gridFont(QStringLiteral("Tahoma"));
    gridFont.setPointSizeF(9.75);
    GRID->setFont(gridFont);
    // The five columns are: 0 the import flag, 1 the label, 2 the table column, 3 the hint, and 4
    // the source column.
    GRID->setCols(5);
    GRID->setRows(1);
    const QString headers[] = {QStringLiteral("Importa"), QStringLiteral("Colonna"),
                               QStringLiteral("Field"), QStringLiteral("Tipo"),
                               QStringLiteral("Inserisci dati da")};
    // The label, column and hint columns take the widest text of any target
    // in the grid's font, so none is cut; the source column takes the rest.
    const QFontMetrics metrics(gridFont);
    // Column 0 is fixed at 53 px (795 / 15). Columns 1 to 3 start at their header's width and grow
    // to the widest text of any target.
    int widths[] = {795 / 15, 0, 0, 0, 0};
    for (int c = 1; c <= 3; ++c)
        widths[c] = metrics.horizontalAdvance(headers[c]);
    for (const ImportTarget& target : ImportTargets::all())
        for (const ImportField& f : target.fields) {
            widths[1] = qMax(widths[1], metrics.horizontalAdvance(f.label));
            widths[2] = qMax(widths[2], metrics.horizontalAdvance(f.column));
            widths[3] = qMax(widths[3], metrics.horizontalAdvance(f.hint));
        }
    // Each of columns 1 to 4 gets 12 px of margin. Column 4 is then set again from its header
    // alone, since its entries come from the source chosen later.
    for (int c = 1; c <= 4; ++c)
        widths[c] += 12;
    widths[4] = metrics.horizontalAdvance(headers[4]) + 12;
    // When the source column would not show its header, the table column
    // names give way: the labels already say which column a row is.
    const int room = GRID->width() - 2 * GRID->frameWidth() -
                     GRID->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int excess = widths[0] + widths[1] + widths[2] + widths[3] + widths[4] - room;
    if (excess > 0)
        widths[2] = qMax(widths[2] - excess, 60);
    for (int c = 0; c < 5; ++c) {
        GRID->setTextMatrix(0, c, headers[c]);
        GRID->setColWidth(c, widths[c]);
    }
    // The stretched last section gives the source column whatever width is left.
    GRID->horizontalHeader()->setStretchLastSection(true);
    GRID->setColBoolean(0, true);
    // Every edit trigger is on, and GRID_BeforeEdit then cancels edits in columns 1 to 3, leaving
    // only the flag and source columns editable.
    GRID->setEditTriggers(QAbstractItemView::AllEditTriggers);

    cmdApriImp =
        new QPushButton(ImportPictures::openSettings(), QStringLiteral("Apri impostazioni"), this);
    cmdApriImp->setIconSize(QSize(32, 32));
    place(cmdApriImp, 75, 6150, 2415, 615);
    cmdSalvaImp =
        new QPushButton(ImportPictures::saveSettings(), QStringLiteral("Salva impostazioni"), this);
    cmdSalvaImp->setIconSize(QSize(32, 32));
    place(cmdSalvaImp, 75, 6825, 2415, 615);
    chkPrimaRigaHead =
        new QCheckBox(QStringLiteral("Utilizza la prima riga come nomi colonne"), this);
    place(chkPrimaRigaHead, 2700, 6225, 4240, 240);
    chkRaggruppa = new QCheckBox(QStringLiteral("Ragguppa i codici e somma le quantità"), this);
    place(chkRaggruppa, 2700, 6675, 4240, 240);
    chkMoltiplicaDimensioni =
        new QCheckBox(QStringLiteral("Moltiplica i valori delle dimensioni x"), this);
    place(chkMoltiplicaDimensioni, 2700, 7125, 3415, 240);
    txtMoltiplicaDimensioni = new QLineEdit(QStringLiteral("1000"), this);
    place(txtMoltiplicaDimensioni, 6150, 7080, 740, 315);
    cmdImporta = new QPushButton(ImportPictures::import(), QStringLiteral("Importa dati"), this);
    cmdImporta->setIconSize(QSize(24, 24));
    place(cmdImporta, 7125, 6150, 2640, 1320);
    PRG = new QProgressBar(this);
    PRG->setTextVisible(false);
    place(PRG, 75, 7500, 9690, 345);
    txtConnString = new QLineEdit(this);
    txtConnString->setReadOnly(true);
    txtConnString->setStyleSheet(QStringLiteral("background: #e0e0e0;"));
    place(txtConnString, 75, 7875, 9690, 315);

    TSK = new TaskDialog(this);
    CDL = new FileDialog(this);

    connect(GRID, &FlexGrid::beforeEdit, this, &fImport::GRID_BeforeEdit);
    connect(GRID, &FlexGrid::comboCloseUp, this, &fImport::GRID_ComboCloseUp);
    connect(cmdSelFileDati, &QPushButton::clicked, this, &fImport::cmdSelFileDati_Click);
    connect(cmdSelDatabase, &QPushButton::clicked, this, &fImport::cmdSelDatabase_Click);
    connect(cmbTable, &QComboBox::activated, this, &fImport::cmbTable_Click);
    connect(chkPrimaRigaHead, &QCheckBox::clicked, this, &fImport::chkPrimaRigaHead_Click);
    connect(chkMoltiplicaDimensioni, &QCheckBox::clicked, this,
            &fImport::chkMoltiplicaDimensioni_Click);
    connect(cmdApriImp, &QPushButton::clicked, this, &fImport::cmdApriImp_Click);
    connect(cmdSalvaImp, &QPushButton::clicked, this, &fImport::cmdSalvaImp_Click);
    connect(cmdImporta, &QPushButton::clicked, this, &fImport::cmdImporta_Click);
}

bool fImport::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes the release, so nothing else acts on it.
    if (watched == cmdHelp && event->type() == QEvent::MouseButtonRelease) {
        cmdHelp_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void fImport::Form_Load() {
    Procedure proc(QStringLiteral("fImport.Form_Load"));
    proc.run([&] {
        proc.at(1000);
        cnOrigine = std::make_unique<SourceDatabase>();
        proc.at(1010);
        for (const ImportTarget& target : ImportTargets::all())
            cmbTo->addItem(ImportPictures::byNumber(target.picture), target.plainName,
                           target.plainName);
        proc.at(1020);
        // The index is set before either signal is connected, so cmbTo_Click is called directly
        // just below.
        cmbTo->setCurrentIndex(0);
        // The containers' field table is in the grid when the window opens.
        cmbTo_Click();
        // A selection made by the program (the opener) changes the index
        // only; the planner's pick, even of the target already shown, is an
        // activation, and starts the mapping afresh. A pick of another
        // target sends both, and the field table is simply written twice.
        connect(cmbTo, &QComboBox::currentIndexChanged, this, &fImport::cmbTo_Click);
        connect(cmbTo, &QComboBox::activated, this, &fImport::cmbTo_Click);
        proc.at(1030);
        // The window opens with the file options disabled and all three check boxes cleared.
        setFileOptionsEnabled(false);
        chkPrimaRigaHead->setChecked(false);
        chkRaggruppa->setChecked(false);
        chkMoltiplicaDimensioni->setChecked(false);
    });
}

void fImport::Form_Unload() {
    if (cnOrigine)
        cnOrigine->close();
    // Resetting after the close leaves isDatabaseOpen false.
    cnOrigine.reset();
}

void fImport::stopImport() {
    // This only asks for a stop, and the running import or read acts on the request itself. With
    // nothing running, nothing happens.
    if (m_cancel)
        m_cancel->request();
}

// Closing the window while an import runs stops the import; the window
// closes as soon as the import has let go of it.
void fImport::closeEvent(QCloseEvent* event) {
    // While an import or read runs, the close is ignored and remembered in m_closeAfterImport, and
    // the stop is asked for.
    if (m_importing) {
        m_closeAfterImport = true;
        stopImport();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void fImport::reject() {
    // Escape and other rejects follow the same rule as closing, so the dialog never ends in the
    // middle of an import.
    if (m_importing) {
        m_closeAfterImport = true;
        stopImport();
        return;
    }
    QDialog::reject();
}

bool fImport::isDatabaseOpen() const {
    // The result is false when no source database object exists, as after Form_Unload.
    return cnOrigine && cnOrigine->isOpen();
}

void fImport::showMessage(const QString& title, const QString& main, const QString& content) {
    // The message goes through the main window's shared function object when there is one, or else
    // through a temporary one, with the same arguments either way.
    if (bMain::oFunction)
        bMain::oFunction->ShowMessage(this, TSK, title, main, content, 3, 1);
    else
        cFunction().ShowMessage(this, TSK, title, main, content, 3, 1);
}

void fImport::MexBox(const QString& mexWinTitle, const QString& mexMessTitle,
                     const QString& mexMessage) {
    Procedure proc(QStringLiteral("fImport.MexBox"));
    proc.run([&] {
        proc.at(1000);
        // Resetting first keeps nothing of an earlier message. The dialog shows the information
        // icon with an OK button only, and the program's title as its footer.
        TSK->reset();
        TSK->setWindowTitle(mexWinTitle);
        TSK->setMainInstruction(mexMessTitle);
        TSK->setContent(mexMessage);
        TSK->setFooter(AppTitle::title());
        TSK->setOwner(this);
        TSK->setWindowIcon(windowIcon());
        TSK->setMainIcon(TaskDialog::InformationIcon);
        TSK->setCommonButtons(TaskDialog::OkButton);
        proc.at(1010);
        TSK->showDialog();
    });
}

// --- The mapping grid ---------------------------------------------------------

void fImport::SetFieldObbligatorio(int row) {
    // Every column of the row is coloured, and the flag is set to "-1", so a mandatory field
    // starts chosen.
    for (int c = 0; c < GRID->cols(); ++c)
        GRID->setCellBackColor(row, c, mandatoryColour);
    GRID->setTextMatrix(row, 0, QStringLiteral("-1"));
}

void fImport::AzzeraCollegamenti() {
    // Column 4 of each data row is emptied, leaving the header row alone, so every source choice
    // is dropped.
    for (int row = 1; row < GRID->rows(); ++row)
        GRID->setTextMatrix(row, 4, QString());
}

void fImport::GRID_BeforeEdit(int, int col, bool* cancel) {
    // Columns 1 to 3 describe the target and stay read-only; the row does not matter.
    if (col == 1 || col == 2 || col == 3)
        *cancel = true;
}

void fImport::GRID_ComboCloseUp(int row, int) {
    // Closing a row's combo marks that row for import, whatever was picked.
    GRID->setTextMatrix(row, 0, QStringLiteral("-1"));
}

void fImport::selectTarget(int tipoImport) {
    // The last match wins. With no match, the position stays 0, so the first target is used. If
    // the index changes, currentIndexChanged rebuilds the grid through cmbTo_Click. TipoImport is
    // set here as well, so it holds even when the index did not change.
    int position = 0;
    for (size_t i = 0; i < ImportTargets::all().size(); ++i)
        if (ImportTargets::all()[i].tipoImport == tipoImport)
            position = int(i);
    cmbTo->setCurrentIndex(position);
    TipoImport = ImportTargets::all()[size_t(position)].tipoImport;
}

QList<int> fImport::mandatoryRows(int tipoImport) {
    // Rows are numbered from 1, since row 0 is the header. Fields 0 and 2 being mandatory gives
    // rows 1 and 3; an unknown TipoImport gives an empty list.
    QList<int> rows;
    if (const ImportTarget* target = ImportTargets::byTipo(tipoImport))
        for (size_t i = 0; i < target->fields.size(); ++i)
            if (target->fields[i].mandatory)
                rows.append(int(i) + 1);
    return rows;
}

void fImport::cmbTo_Click() {
    Procedure proc(QStringLiteral("fImport.cmbTo_Click"));
    proc.run([&] {
        proc.at(1000);
        const QString name = cmbTo->currentData().toString();
        proc.at(1010);
        // The rows of the previous target are whitened and unflagged first, using the grid's old
        // row count, before the grid is resized to the new target.
        for (int row = 0; row < GRID->rows(); ++row) {
            for (int c = 0; c < GRID->cols(); ++c)
                GRID->setCellBackColor(row, c, Qt::white);
            if (row > 0)
                GRID->setTextMatrix(row, 0, QStringLiteral("0"));
        }
        proc.at(1020);
        const ImportTarget* target = nullptr;
        // The target is found by the plain name stored as the item's data. If none matches, the
        // grid keeps its rows, only cleared.
        for (const ImportTarget& candidate : ImportTargets::all())
            if (candidate.plainName == name)
                target = &candidate;
        if (target) {
            TipoImport = target->tipoImport;
            // The row count is one header row plus one row per field.
            GRID->setRows(int(target->fields.size()) + 1);
            for (size_t i = 0; i < target->fields.size(); ++i) {
                const int row = int(i) + 1;
                const ImportField& field = target->fields[i];
                GRID->setTextMatrix(row, 0, QStringLiteral("0"));
                for (int c = 0; c < GRID->cols(); ++c)
                    GRID->setCellBackColor(row, c, Qt::white);
                GRID->setTextMatrix(row, 1, field.label);
                GRID->setTextMatrix(row, 2, field.column);
                GRID->setTextMatrix(row, 3, field.hint);
                if (field.mandatory)
                    SetFieldObbligatorio(row);
            }
        }
        proc.at(1030);
        // The text colours and the small hint font go to every data row, also when no target was
        // found.
        for (int row = 1; row < GRID->rows(); ++row) {
            GRID->setCellForeColor(row, 1, QColor(150, 0, 0));
            GRID->setCellForeColor(row, 3, QColor(150, 150, 150));
            GRID->setCellFontSize(row, 3, 8);
            GRID->setCellForeColor(row, 4, QColor(0, 150, 0));
        }
        GRID->setHeaderPicture(1, ImportPictures::column());
        proc.at(1040);
        // Every change of target drops the source choices, so the mapping starts afresh.
        AzzeraCollegamenti();
    });
}
