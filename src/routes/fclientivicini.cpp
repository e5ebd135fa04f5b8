// fClientiVicini: the form, its destination look-up and its search.
#include "routes/fclientivicini.h"

#include "customers/coordinates.h"
#include "mainwindow/fmain.h"
#include "platform/commandbars/glyphicon.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/grid/flexgrid.h"
#include "platform/grid/typednumber.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "routes/destinationcodes.h"
#include "routes/nearbysearch.h"
#include "services/bfunction.h"
#include "services/cfunction.h"
#include "services/databasefailure.h"
#include "services/freedmemory.h"
#include "services/procedure.h"
#include "services/servicehost.h"
#include "startup/bmain.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>

#include <cmath>
#include <utility>

namespace {

// Twips of the form's design to pixels.
int px(int twips) {
    return twips / 15;
}

QString localText(const QVariant& value) {
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'g', 15);
    }
    return value.toString();
}

} // namespace

fClientiVicini::fClientiVicini(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fClientiVicini"));
    setWindowTitle(QStringLiteral("Cerca clienti vicini"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    setFont(QFont(QStringLiteral("Tahoma"), 10));
    setFixedSize(px(13425), px(7215) - 30);
    TSK = new TaskDialog(this);

    auto* header = new QFrame(this);
    header->setGeometry(0, 0, px(14325), px(690));
    header->setStyleSheet(QStringLiteral("background: white; border-bottom: 1px solid #8b9097;"));
    // The header picture: the ribbon's own picture of the nearby-customers
    // command, so the window is recognised as the one that button opens.
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(px(150), px(75), px(480), px(480));
    image->setPixmap(
        GlyphIcon::make(QStringLiteral("\u27A4"), QColor(0xC5, 0x7B, 0x1D)).pixmap(image->size()));
    auto* title = new QLabel(QStringLiteral("Cerca clienti vicini a una destinazione"), this);
    title->setGeometry(px(750), px(75), px(7000), px(435));
    title->setStyleSheet(QStringLiteral("color: #404040; font-size: 18pt;"));

    auto* band = new QFrame(this);
    band->setGeometry(0, px(690), px(13815), px(1425));
    band->setStyleSheet(QStringLiteral("background: #404040;"));

    auto label = [this](const QString& text, int left, int top, int width) {
        auto* l = new QLabel(text, this);
        l->setGeometry(px(left), px(top), px(width) + 20, px(240) + 2);
        l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    };
    auto edit = [this](const char* name, int left, int top) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(px(left), px(top), px(2715), px(315) + 4);
        return e;
    };
    label(QStringLiteral("Seleziona una destinazione:"), 150, 795, 2400);
    cmbDest = new QComboBox(this);
    cmbDest->setObjectName(QStringLiteral("cmbDest"));
    cmbDest->setEditable(true);
    cmbDest->setInsertPolicy(QComboBox::NoInsert);
    cmbDest->setGeometry(px(150), px(1050), px(3165), px(360));
    cmbDest->installEventFilter(this);
    label(QStringLiteral("Città:"), 3525, 795, 465);
    txtCity = edit("txtCity", 3450, 1050);
    label(QStringLiteral("CAP:"), 3525, 1395, 420);
    txtZipCode = edit("txtZipCode", 3450, 1650);
    label(QStringLiteral("Indirizzo:"), 6300, 795, 795);
    txtAddress = edit("txtAddress", 6225, 1050);
    label(QStringLiteral("Nazione:"), 6300, 1395, 750);
    txtCountry = edit("txtCountry", 6225, 1650);
    label(QStringLiteral("Latitudine:"), 9075, 795, 900);
    txtLat = edit("txtLat", 9000, 1050);
    label(QStringLiteral("Longitudine:"), 9075, 1395, 1050);
    txtLong = edit("txtLong", 9000, 1650);
    label(QStringLiteral("Km di ricerca:"), 11775, 795, 1500);
    txtKm = new QLineEdit(QStringLiteral("50"), this);
    txtKm->setObjectName(QStringLiteral("txtKm"));
    txtKm->setGeometry(px(11775), px(1050), px(1515), px(315) + 4);
    txtKm->installEventFilter(this);
    CmdRicerca = new QPushButton(QStringLiteral("Ricerca"), this);
    CmdRicerca->setObjectName(QStringLiteral("CmdRicerca"));
    CmdRicerca->setGeometry(px(11775), px(1425), px(1515), px(540));

    PRG = new QProgressBar(this);
    PRG->setObjectName(QStringLiteral("PRG"));
    PRG->setGeometry(px(9000), px(225), px(4290), px(240));
    PRG->setRange(0, 0);
    PRG->setTextVisible(false);
    PRG->hide();

    GRID = new FlexGrid(this);
    GRID->setObjectName(QStringLiteral("GRID"));
    GRID->setGeometry(px(150), px(2250), px(13140), px(4815) - 30);
    GRID->setCols(8);
    GRID->setRows(2);
    const struct {
        const char* caption;
        int width;
        bool right;
    } columns[] = {{"Codice", 1140, false},    {"Rag.Sociale", 2505, false},
                   {"Indirizzo", 2505, false}, {"Cap", 1005, false},
                   {"Località", 1995, false},  {"Provincia", 1005, false},
                   {"Nazione", 1500, false},   {"Km", 1140, true}};
    for (int c = 0; c < 8; ++c) {
        GRID->setTextMatrix(0, c, QString::fromUtf8(columns[c].caption));
        GRID->setColWidth(c, px(columns[c].width));
        // A header stands over its column's cells, on the same side.
        if (QTableWidgetItem* header = GRID->horizontalHeaderItem(c))
            header->setTextAlignment((columns[c].right ? Qt::AlignRight : Qt::AlignLeft) |
                                     Qt::AlignVCenter);
    }
    GRID->setEditTriggers(QAbstractItemView::NoEditTriggers);

    connect(cmbDest, &QComboBox::activated, this, [this] { CercaDest(); });
    connect(cmbDest, &QComboBox::editTextChanged, this, [this] { CercaDest(); });
    connect(CmdRicerca, &QPushButton::clicked, this, &fClientiVicini::CmdRicerca_Click);
}

namespace {

bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

bool fClientiVicini::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtKm && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtKm, [this] { txtKm->selectAll(); });
    if (watched == cmbDest && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(key) && !key->isAutoRepeat())
            CercaDest();
    }
    return QDialog::eventFilter(watched, event);
}

void fClientiVicini::keyPressEvent(QKeyEvent* event) {
    // Enter in the destination box is the box's: its release shows the
    // destination. "Ricerca", the default button, searches from the other
    // fields and from its own press.
    if (isEnter(event) && cmbDest->hasFocus()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool fClientiVicini::Form_Load() {
    Procedure proc(QStringLiteral("fClientiVicini.Form_Load"));
    QString refused;
    proc.run([&] {
        proc.at(1000);
        if (!oConn)
            return;
        const QSignalBlocker quiet(cmbDest);
        m_codes = new DestinationCodes(oConn, this);
        // A refused read fetches no code.
        refused = DatabaseFailure::passingText(oConn->DataSource(), [&] { m_codes->fetchPage(); });
        if (!refused.isEmpty())
            return;
        cmbDest->setModel(m_codes);
        // The list's end reached, by the scroll bar or the keys: the next
        // page of codes.
        QScrollBar* scroll = cmbDest->view()->verticalScrollBar();
        connect(scroll, &QScrollBar::valueChanged, this, [this, scroll](int value) {
            if (value == scroll->maximum() && !m_codes->atEnd())
                fetchCodes();
        });
        // The box's own completer would look only among the codes fetched:
        // this one asks the table for the codes that begin with the text.
        proc.at(1005);
        m_prefixes = new DestinationPrefixes(oConn, this);
        auto* completer = new QCompleter(m_prefixes, this);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::PopupCompletion);
        cmbDest->setCompleter(completer);
        connect(cmbDest->lineEdit(), &QLineEdit::textEdited, this, &fClientiVicini::completeTyped);
        cmbDest->setEditText(QString());
    });
    if (refused.isEmpty())
        return true;
    bMain::oFunction->ShowMessage(
        parentWidget(), TSK, QStringLiteral("Cerca clienti vicini"),
        QStringLiteral("Ricerca dei clienti vicini non aperta."),
        QStringLiteral("Le destinazioni non possono essere lette ora.\r\n\r\n") + refused, 1, 1);
    return false;
}

void fClientiVicini::fetchCodes() {
    Procedure proc(QStringLiteral("fClientiVicini.fetchCodes"));
    proc.run([&] {
        proc.at(1000);
        m_codes->fetchPage();
    });
}

void fClientiVicini::completeTyped(const QString& typed) {
    Procedure proc(QStringLiteral("fClientiVicini.completeTyped"));
    proc.run([&] {
        proc.at(1000);
        if (m_prefixes)
            m_prefixes->lookUp(typed);
    });
}

void fClientiVicini::CercaDest() {
    Procedure proc(QStringLiteral("fClientiVicini.CercaDest"));
    proc.run([&] {
        proc.at(1000);
        const QString code = cmbDest->currentText();
        if (!oConn || code.isEmpty())
            return;
        // The typed code is a value of the look-up, never its grammar; the
        // code is the destinations' key, so the look-up finds its one row.
        const auto found = oConn->Execute(
            QStringLiteral("select AN01_ZIPCODE, AN01_CITY, AN01_ADDRESS, AN01_COUNTRY_AN00, "
                           "AN01_LATITUDE, AN01_LONGITUDE from AN01_DESTINATIONS where "
                           "AN01_CODE = ?"),
            QVariantList{code});
        proc.at(1005);
        if (found->EOF_())
            return;
        auto value = [&](const char* column) {
            return localText(bFunction::NVL(found->Fields(QString::fromLatin1(column)), QString()));
        };
        txtZipCode->setText(value("AN01_ZIPCODE"));
        txtCity->setText(value("AN01_CITY"));
        txtAddress->setText(value("AN01_ADDRESS"));
        txtCountry->setText(value("AN01_COUNTRY_AN00"));
        txtLat->setText(value("AN01_LATITUDE"));
        txtLong->setText(value("AN01_LONGITUDE"));
    });
}

void fClientiVicini::CmdRicerca_Click() {
    Procedure proc(QStringLiteral("fClientiVicini.CmdRicerca_Click"));
    proc.run([&] {
        proc.at(1000);
        // No latitude, or a latitude of 0, means no point to search from:
        // the search stops without a word, as for a destination without
        // coordinates.
        const QString latText = txtLat->text().trimmed();
        const std::optional<double> lat =
            Coordinates::fromTyped(latText, Coordinates::kLatitudeLimit);
        if (latText.isEmpty() || (lat && *lat == 0))
            return;
        const std::optional<double> lng =
            Coordinates::fromTyped(txtLong->text(), Coordinates::kLongitudeLimit);
        if (!lat || !lng) {
            bMain::oFunction->ShowMessage(
                this, TSK, QStringLiteral("Cerca clienti vicini"),
                QStringLiteral("Coordinate non valide"),
                QStringLiteral("Latitudine e longitudine devono essere gradi con la virgola come "
                               "separatore dei decimali: la latitudine tra -90 e 90, la "
                               "longitudine tra -180 e 180.\r\n\r\nLatitudine: ") +
                    txtLat->text() + QStringLiteral("\r\nLongitudine: ") + txtLong->text(),
                3, 1);
            return;
        }
        proc.at(1005);
        // No radius, or one that is no number, searches the point itself.
        const long radius = long(std::floor(TypedNumber::read(txtKm->text()).value_or(0)));

        proc.at(1010);
        GRID->setRows(1);
        if (!oConn)
            return;
        // The window answers while the customers are searched; "Ricerca"
        // waits for the search under way, and the bar shows that it works.
        const bool hadFocus = CmdRicerca->hasFocus();
        CmdRicerca->setEnabled(false);
        PRG->show();
        m_searching = true;
        const auto giveBack = qScopeGuard([&] {
            m_searching = false;
            PRG->hide();
            CmdRicerca->setEnabled(true);
            if (hadFocus)
                CmdRicerca->setFocus();
            if (const std::optional<int> asked = std::exchange(m_endAsked, std::nullopt))
                done(*asked);
        });
        const std::vector<NearbySearch::Customer> found =
            NearbySearch::run(*oConn, *lat, *lng, radius, [] {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            });
        proc.at(1015);
        showFound(found);
    });
}

void fClientiVicini::showFound(const std::vector<NearbySearch::Customer>& found) {
    // A wide radius over a large address book finds hundreds of thousands
    // of customers: the grid takes all its rows at once, they are filled a
    // slice at a time, nearest first, and the window answers between two
    // slices.
    constexpr qint64 kSliceMs = 40;
    if (m_endAsked)
        return;
    const QLocale locale;
    GRID->setRows(int(found.size()) + 1);
    QElapsedTimer slice;
    slice.start();
    int row = 1;
    for (const NearbySearch::Customer& customer : found) {
        for (int c = 0; c < int(customer.values.size()); ++c)
            GRID->setTextMatrix(row, c,
                                bFunction::NVL(customer.values[size_t(c)], QString()).toString());
        GRID->setTextMatrix(row, 7,
                            locale.toString(bFunction::NVL(customer.km, 0).toDouble(), 'f', 3));
        if (QTableWidgetItem* km = GRID->item(row - 1, 7))
            km->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ++row;
        if (slice.hasExpired(kSliceMs)) {
            QCoreApplication::processEvents();
            // A dialog asked to close shows no more rows.
            if (m_endAsked)
                return;
            slice.restart();
        }
    }
}

void fClientiVicini::done(int result) {
    if (m_searching) {
        m_endAsked = result;
        return;
    }
    QDialog::done(result);
}

void fMain::showNearbyCustomers() {
    Procedure proc(QStringLiteral("fMain.showNearbyCustomers"));
    proc.run([&] {
        proc.at(1000);
        // The form reads the destinations from their table: the window's
        // own stay unread when they were, and keep their filter and row.
        {
            fClientiVicini form(this);
            form.oConn = bMain::cnDati;
            if (form.Form_Load())
                form.exec();
        }
        // The customers found and their grid are gone with the form.
        FreedMemory::giveBack();
    });
}
