// fCalcolaPezzi: the window itself — its controls, the one instance, the
// usable space, the focus chain, saving and closing. The computation and the
// preview live in fcalcolapezzi_compute.cpp and fcalcolapezzi_preview.cpp.
#include "calculator/fcalcolapezzi.h"

#include "calculator/countrequest.h"
#include "mainwindow/fhelp.h"
#include "platform/commandbars/glyphicon.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/jet/connection.h"
#include "render3d/draw3d.h"
#include "services/cfunction.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "startup/bmain.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWheelEvent>

namespace {

QPointer<fCalcolaPezzi> g_window;

// The window is laid out in twips, 15 to the pixel.
int px(int twips) {
    return qRound(twips / 15.0);
}
QRect twips(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

// Colours as the window's design gives them, &HBBGGRR.
QColor bgr(quint32 value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

constexpr quint32 kGreyLine = 0x97908B;
constexpr quint32 kWindowColour = 0xFFFFFF;
constexpr quint32 kPalletColour = 0xC0FFFF;
constexpr quint32 kBaseColour = 0xC0E0FF;
constexpr quint32 kUsableColour = 0xC0FFC0;
constexpr quint32 kViewBack = 0x808080;

// Tahoma, or a narrow face in its place: the columns of fields are laid out
// for Tahoma's widths.
QFont tahoma(double points) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setStretch(QFont::SemiCondensed);
    return font;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption, int left, int top) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->adjustSize();
    l->move(px(left), px(top));
    return l;
}

QLineEdit* field(QWidget* parent, const char* name, int maxLength, quint32 background, bool right,
                 const QRect& place) {
    auto* f = new QLineEdit(parent);
    f->setObjectName(QLatin1String(name));
    f->setMaxLength(maxLength);
    f->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    QPalette palette = f->palette();
    palette.setColor(QPalette::Base, bgr(background));
    palette.setColor(QPalette::Text, Qt::black);
    f->setPalette(palette);
    f->setGeometry(place);
    return f;
}

QFrame* line(QWidget* parent, const char* name, int from, int to, int at) {
    auto* l = new QFrame(parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::NoFrame);
    l->setAutoFillBackground(true);
    QPalette palette = l->palette();
    palette.setColor(QPalette::Window, bgr(kGreyLine));
    l->setPalette(palette);
    l->setGeometry(px(from), px(at), px(to - from), 1);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& place) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Enter belongs to the fields' focus chain, never to a default button.
    b->setAutoDefault(false);
    b->setGeometry(place);
    return b;
}

QPushButton* stepButton(QWidget* parent, const char* name, const QString& glyph, const QString& tip,
                        int left) {
    auto* b = button(parent, name, QString(), twips(left, 7050, 660, 660));
    b->setIcon(GlyphIcon::make(glyph, QColor(0x4A, 0x6E, 0x9C)));
    b->setIconSize(QSize(28, 28));
    b->setToolTip(tip);
    // Only a picture shows: the tip names the button for the accessibility layer.
    b->setAccessibleName(tip);
    return b;
}

} // namespace

fCalcolaPezzi* fCalcolaPezzi::Instance() {
    if (g_window && g_window->m_unloaded)
        delete g_window.data();
    if (!g_window) {
        g_window = new fCalcolaPezzi;
        // The load handler.
        g_window->Initialize3D();
    }
    return g_window;
}

fCalcolaPezzi* fCalcolaPezzi::Existing() {
    return g_window;
}

void fCalcolaPezzi::Release() {
    delete g_window.data();
}

fCalcolaPezzi::fCalcolaPezzi() {
    setObjectName(QStringLiteral("fCalcolaPezzi"));
    setWindowTitle(QStringLiteral("Calcola pezzi per Pallet"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFont(tahoma(8.25));
    TSK = new TaskDialog(this);
    buildControls();
    // The client area holds the view and the buttons below the fields whole.
    setFixedSize(px(11115), px(8565));
}

fCalcolaPezzi::~fCalcolaPezzi() = default;

void fCalcolaPezzi::buildControls() {
    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("Shape"));
    band->setGeometry(twips(-75, -75, 11400, 765));
    band->setStyleSheet(QStringLiteral("QFrame#Shape { background: white; border: 1px solid %1; }")
                            .arg(bgr(kGreyLine).name()));

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(twips(150, 75, 480, 480));
    image->setPixmap(
        GlyphIcon::make(QStringLiteral("▦"), QColor(0xC8, 0x8A, 0x2E)).pixmap(image->size()));
    auto* title = new QLabel(QStringLiteral("Calcola pezzi per Pallet"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setFont(tahoma(18));
    title->setStyleSheet(QStringLiteral("color: #404040;"));
    title->setGeometry(twips(750, 75, 3645, 435));
    title->adjustSize();
    cmdHelp = new QToolButton(this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdHelp->setAutoRaise(true);
    cmdHelp->setIcon(GlyphIcon::make(QStringLiteral("?"), QColor(0x1E, 0x78, 0xC8)));
    cmdHelp->setIconSize(QSize(16, 16));
    cmdHelp->setCursor(Qt::PointingHandCursor);
    cmdHelp->setToolTip(QStringLiteral("Guida"));
    cmdHelp->setAccessibleName(cmdHelp->toolTip());
    cmdHelp->setFocusPolicy(Qt::NoFocus);
    cmdHelp->setGeometry(twips(10875, 30, 240, 240));

    label(this, "lblCodArt", QStringLiteral("Codice Articolo"), 150, 750);
    txtCodArt = field(this, "txtCodArt", 25, kWindowColour, false, twips(75, 975, 2640, 315));
    label(this, "lblLungArt", QStringLiteral("Lunghezza"), 75, 1350);
    label(this, "lblLargArt", QStringLiteral("Larghezza"), 975, 1350);
    label(this, "lblAltArt", QStringLiteral("Spessore"), 1875, 1350);
    txtLungArt = field(this, "txtLungArt", 4, kWindowColour, true, twips(75, 1575, 840, 315));
    txtLargArt = field(this, "txtLargArt", 4, kWindowColour, true, twips(975, 1575, 840, 315));
    txtAltArt = field(this, "txtAltArt", 4, kWindowColour, true, twips(1875, 1575, 840, 315));
    line(this, "Line1", 75, 2700, 2025);

    label(this, "lblCodPallet", QStringLiteral("Codice Pallet"), 150, 2175);
    txtCodPallet =
        field(this, "txtCodPallet", 25, kPalletColour, false, twips(75, 2400, 2640, 315));
    label(this, "lblLungPallet", QStringLiteral("Lunghezza"), 75, 2775);
    label(this, "lblLargPallet", QStringLiteral("Larghezza"), 975, 2775);
    label(this, "lblAltPallet", QStringLiteral("Altezza"), 1875, 2775);
    txtLungPallet = field(this, "txtLungPallet", 4, kPalletColour, true, twips(75, 3000, 840, 315));
    txtLargPallet =
        field(this, "txtLargPallet", 4, kPalletColour, true, twips(975, 3000, 840, 315));
    txtAltPallet = field(this, "txtAltPallet", 4, kPalletColour, true, twips(1875, 3000, 840, 315));
    label(this, "lblSpessPallet", QStringLiteral("Spessore Base Pallet"), 300, 3450);
    txtSpessPallet =
        field(this, "txtSpessPallet", 3, kBaseColour, true, twips(1875, 3375, 840, 315));
    line(this, "Line2", 75, 2700, 3900);

    label(this, "lblSpazioUtile", QStringLiteral("Spazio utile di elaborazione"), 75, 4050);
    label(this, "lblSpzLung", QStringLiteral("Lunghezza"), 75, 4350);
    label(this, "lblSpzLarg", QStringLiteral("Larghezza"), 975, 4350);
    label(this, "lblSpzAlt", QStringLiteral("Altezza"), 1875, 4350);
    txtSpzLung = field(this, "txtSpzLung", 6, kUsableColour, true, twips(75, 4575, 840, 315));
    txtSpzLarg = field(this, "txtSpzLarg", 6, kUsableColour, true, twips(975, 4575, 840, 315));
    txtSpzAlt = field(this, "txtSpzAlt", 6, kUsableColour, true, twips(1875, 4575, 840, 315));
    line(this, "Line3", 75, 2775, 5100);

    cmdCalcola = button(this, "cmdCalcola", QStringLiteral("Calcola numero pezzi"),
                        twips(75, 5250, 2700, 690));

    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("rqdTot"));
    box->setGeometry(twips(75, 6000, 2700, 990));
    box->setStyleSheet(QStringLiteral("QFrame#rqdTot { background: white; border: 1px solid %1; }")
                           .arg(bgr(kGreyLine).name()));
    lblPezziPerPallet = new QLabel(this);
    lblPezziPerPallet->setObjectName(QStringLiteral("lblPezziPerPallet"));
    lblPezziPerPallet->setFont(tahoma(36));
    lblPezziPerPallet->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    lblPezziPerPallet->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    lblPezziPerPallet->setGeometry(twips(150, 6150, 2490, 735));
    // The small caption stays readable above the count's box.
    auto* caption = label(this, "lblTotPezzi", QStringLiteral("Tot. Pezzi"), 150, 6075);
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(bgr(kGreyLine).name()));
    lblEsito = new QLabel(QStringLiteral("Non entra nel pallet"), this);
    lblEsito->setObjectName(QStringLiteral("lblEsito"));
    lblEsito->setStyleSheet(QStringLiteral("color: #C00000;"));
    // Shown only with a count of 0, which leaves the box's left part free.
    lblEsito->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    lblEsito->setGeometry(twips(150, 6600, 1800, 285));
    lblEsito->hide();

    cmdInizio =
        stepButton(this, "cmdInizio", QStringLiteral("|◀"), QStringLiteral("Primo pezzo"), 75);
    cmdIndietro = stepButton(this, "cmdIndietro", QStringLiteral("◀"),
                             QStringLiteral("Pezzo precedente"), 750);
    cmdAvanti = stepButton(this, "cmdAvanti", QStringLiteral("▶"),
                           QStringLiteral("Pezzo successivo"), 1425);
    cmdFine =
        stepButton(this, "cmdFine", QStringLiteral("▶|"), QStringLiteral("Ultimo pezzo"), 2100);
    cmdSalvaNumPezzi = button(this, "cmdSalvaNumPezzi", QStringLiteral("Salva numero pezzi"),
                              twips(75, 7800, 2700, 690));

    auto* behind = new QFrame(this);
    behind->setObjectName(QStringLiteral("pic3Dnhing"));
    behind->setGeometry(twips(2850, 750, 8190, 7140));
    behind->setStyleSheet(QStringLiteral("background: #808080;"));
    Draw3D1 = new Draw3D(this);
    Draw3D1->setObjectName(QStringLiteral("Draw3D1"));
    Draw3D1->InitProperties();
    Draw3D1->setBackColor(qint32(kViewBack));
    Draw3D1->setGeometry(twips(2850, 750, 8190, 7740));

    for (QLineEdit* size : sizeFields())
        connect(size, &QLineEdit::textChanged, this, [this] { CalcolaMisureUtile(); });
    for (QLineEdit* f : {txtCodArt, txtLungArt, txtLargArt, txtAltArt, txtCodPallet, txtLungPallet,
                         txtLargPallet, txtAltPallet, txtSpessPallet})
        f->installEventFilter(this);
    setTabOrder(txtCodArt, txtLungArt);
    setTabOrder(txtLungArt, txtLargArt);
    setTabOrder(txtLargArt, txtAltArt);
    setTabOrder(txtAltArt, txtCodPallet);
    setTabOrder(txtCodPallet, txtLungPallet);
    setTabOrder(txtLungPallet, txtLargPallet);
    setTabOrder(txtLargPallet, txtAltPallet);
    setTabOrder(txtAltPallet, txtSpessPallet);
    setTabOrder(txtSpessPallet, txtSpzLung);
    setTabOrder(txtSpzLung, txtSpzLarg);
    setTabOrder(txtSpzLarg, txtSpzAlt);
    setTabOrder(txtSpzAlt, cmdCalcola);

    connect(cmdCalcola, &QPushButton::clicked, this, [this] { cmdCalcola_Click(); });
    connect(cmdSalvaNumPezzi, &QPushButton::clicked, this, [this] { cmdSalvaNumPezzi_Click(); });
    connect(cmdInizio, &QPushButton::clicked, this, [this] { cmdInizio_Click(); });
    connect(cmdIndietro, &QPushButton::clicked, this, [this] { cmdIndietro_Click(); });
    connect(cmdAvanti, &QPushButton::clicked, this, [this] { cmdAvanti_Click(); });
    connect(cmdFine, &QPushButton::clicked, this, [this] { cmdFine_Click(); });
    connect(cmdHelp, &QToolButton::clicked, this, [this] { cmdHelp_Click(); });
}

QList<QLineEdit*> fCalcolaPezzi::sizeFields() const {
    return {txtLungArt,    txtLargArt,   txtAltArt,     txtLungPallet,
            txtLargPallet, txtAltPallet, txtSpessPallet};
}

void fCalcolaPezzi::Initialize3D() {
    Procedure proc(QStringLiteral("fCalcolaPezzi.Initialize3D"));
    proc.run([&] {
        proc.at(1000);
        SalvaDatiPallet = false;
        m_lastRunFailed = false;
        lblEsito->hide();
        m_emptyWhenOpened.clear();
        for (const QLineEdit* size : sizeFields())
            if (size->text().trimmed().isEmpty())
                m_emptyWhenOpened.append(size);
        proc.at(1005);
        AzzeraVista3D();
    });
}

void fCalcolaPezzi::ShowModal(QWidget* owner) {
    if (owner && parentWidget() != owner->window())
        setParent(owner->window(), windowFlags());
    if (owner) {
        const QRect frame = owner->window()->frameGeometry();
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    exec();
}

void fCalcolaPezzi::CalcolaMisureUtile() {
    Procedure proc(QStringLiteral("fCalcolaPezzi.CalcolaMisureUtile"));
    proc.run([&] {
        proc.at(1000);
        txtSpzLung->setText(txtLungPallet->text());
        proc.at(1005);
        txtSpzLarg->setText(txtLargPallet->text());
        proc.at(1010);
        txtSpzAlt->setText(
            PiecesRequest::usableHeight(txtAltPallet->text(), txtSpessPallet->text()));
    });
}

bool fCalcolaPezzi::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The chain of the nine fields ends on the compute button.
            const QList<QWidget*> chain{txtCodArt,      txtLungArt,    txtLargArt,    txtAltArt,
                                        txtCodPallet,   txtLungPallet, txtLargPallet, txtAltPallet,
                                        txtSpessPallet, cmdCalcola};
            const qsizetype at = chain.indexOf(static_cast<QWidget*>(watched));
            if (at >= 0 && at + 1 < chain.size()) {
                chain[at + 1]->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void fCalcolaPezzi::cmdSalvaNumPezzi_Click() {
    Procedure proc(QStringLiteral("fCalcolaPezzi.cmdSalvaNumPezzi_Click"));
    proc.run([&] {
        proc.at(1000);
        const QString refused = QStringLiteral("Impossibile salvare.");
        if (m_lastRunFailed) {
            showMessage(refused, QStringLiteral("L'ultimo calcolo non è riuscito. Ripetere il "
                                                "calcolo prima di salvare."));
            return;
        }
        proc.at(1005);
        // The article keeps whole millimetres: text, decimals or a negative
        // size would be lost or refused on the way back, and a size it has
        // must not go back empty.
        const auto savable = [this](const QList<QLineEdit*>& fields) {
            for (const QLineEdit* f : fields) {
                const bool emptied =
                    f->text().trimmed().isEmpty() && !m_emptyWhenOpened.contains(f);
                if (emptied || !PiecesRequest::savable(f->text()))
                    return false;
            }
            return true;
        };
        const QString whole = QStringLiteral(" Servono millimetri interi, senza decimali.");
        if (!savable({txtLungArt, txtLargArt, txtAltArt})) {
            showMessage(refused,
                        PiecesRequest::refusalText(PiecesRequest::Refusal::Article) + whole);
            return;
        }
        if (!savable({txtLungPallet, txtLargPallet, txtAltPallet, txtSpessPallet})) {
            showMessage(refused,
                        PiecesRequest::refusalText(PiecesRequest::Refusal::Pallet) + whole);
            return;
        }
        proc.at(1010);
        SalvaDatiPallet = true;
        proc.at(1015);
        accept();
    });
}

void fCalcolaPezzi::cmdHelp_Click() {
    Procedure proc(QStringLiteral("fCalcolaPezzi.cmdHelp_Click"));
    proc.run([&] {
        proc.at(1000);
        fHelp help(this);
        help.ChangeTitle(QStringLiteral("Guida"));
        help.LoadPage(bMain::sPathHelp + QStringLiteral("CalcolaPezziPallet.htm"));
        help.exec();
    });
}

void fCalcolaPezzi::showMessage(const QString& mainText, const QString& content) {
    bMain::oFunction->ShowMessage(this, TSK, QStringLiteral("Attenzione"), mainText, content, 3, 1);
}

void fCalcolaPezzi::reject() {
    // Destroying or closing the window inside the engine's wait would pull
    // it from under the computation still running on it.
    if (m_computing)
        return;
    ResumeNext skip;
    skip.step([&] { m_unloaded = true; });
    skip.step([&] { QDialog::reject(); });
}

void fCalcolaPezzi::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ResumeNext skip;
    skip.step([&] { AzzeraVista3D(); });
}

void fCalcolaPezzi::wheelEvent(QWheelEvent* event) {
    // One notch of an ordinary wheel is 120; finer wheels add up to it.
    m_wheelRemainder += event->angleDelta().y();
    const int notches = m_wheelRemainder / 120;
    m_wheelRemainder -= notches * 120;
    if (notches != 0)
        wlMouse_WheelRotation(notches);
    event->accept();
}
