// f3D: the controls of the window at their design places (pixels, 15 twips
// to a pixel) and the wiring of their events to the window's handlers. The
// command row is packed into 970 pixels instead of its design width of 1040,
// so that every command lies inside the window at its restored width of 1000
// pixels (and on a 1024-pixel screen with the window at its default place).
#include "viewer3d/f3d.h"

#include "render3d/draw3d.h"
#include "viewer3d/loadlist.h"
#include "viewer3d/viewericons.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QToolButton>

namespace {

// The width Form_Resize keeps for the load list, since it reads the list's own width back.
constexpr int kListWidth = 205;
// Fits the two button rows: 44-pixel buttons at y=1 and y=46 end at y=90.
constexpr int kToolbarHeight = 91;

// For example, ("color", 0xFFFFFF) gives "color: #ffffff;". QColor built from a QRgb ignores the
// alpha byte, so only the red, green and blue bytes count.
QString colourSheet(const char* property, QRgb rgb) {
    return QString::fromLatin1(property) + QStringLiteral(": ") + QColor(rgb).name() + u';';
}

// A plain QWidget does not paint its own background unless autoFillBackground is on, so the Window
// colour alone would not show.
void fillBackground(QWidget* w, QRgb rgb) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(rgb));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// The default alignment keeps single-line captions vertically centred in their design box.
QLabel* label(QWidget* parent, const QString& text, const QRect& place,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(place);
    l->setAlignment(align);
    return l;
}

// A 28-pixel picture fills a 40×44 arrow button. Buttons with a caption switch to 20 pixels below,
// so the text fits underneath.
QToolButton* button(QWidget* parent, const char* name, const QRect& place, const QIcon& icon,
                    const QString& tip, const QString& text = QString()) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(place);
    b->setIcon(icon);
    b->setIconSize(QSize(28, 28));
    b->setToolTip(tip);
    b->setAutoRaise(false);
    // A button that shows only its picture is named by its tip for the
    // desktop's accessibility layer.
    if (text.isEmpty())
        b->setAccessibleName(tip);
    if (!text.isEmpty()) {
        // The caption under a small picture keeps "Step by Step" whole in the
        // button's design width.
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(20, 20));
    }
    return b;
}

// The outline is created after the panel's other children, so it lies on top of them. Letting
// mouse events pass through keeps clicks on the close icon under it working, and the transparent
// background keeps the panel visible.
QFrame* outline(QWidget* parent, QRgb rgb) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::Box);
    f->setStyleSheet(QStringLiteral("QFrame { border: 1px solid ") + QColor(rgb).name() +
                     QStringLiteral("; background: transparent; }"));
    f->setAttribute(Qt::WA_TransparentForMouseEvents);
    return f;
}

// One legend row of the fill bar: the caption on a coloured ground and its
// value at the right end.
QLabel* legendRow(QWidget* parent, int y, const QString& caption, QRgb ground,
                  const QString& value) {
    // The 126×16 row starts at x=28, 4 pixels right of the 24-pixel fill bar. The caption sits at
    // the left, and the value is right-aligned to end at x=124.
    auto* row = new QWidget(parent);
    row->setGeometry(28, y, 126, 16);
    fillBackground(row, ground);
    auto* text = label(row, caption, QRect(3, 0, 82, 16));
    // qGray weights red, green and blue 11:16:5 out of 32. 0xDC5C43 gives 132 and 0x66BD99 gives
    // 153, so both take white text. 0xFFFFFF gives 255 and keeps the default colour.
    const bool dark = qGray(ground) < 160;
    if (dark)
        text->setStyleSheet(colourSheet("color", 0xFFFFFF));
    auto* v = label(row, value, QRect(69, 0, 55, 16), Qt::AlignRight | Qt::AlignVCenter);
    if (dark)
        v->setStyleSheet(colourSheet("color", 0xFFFFFF));
    // Only the value label is returned, because only the value changes; the caption stays fixed.
    return v;
}

} // namespace

// The first font family is used where it exists and the second otherwise. 1040×532 is the design
// size. Children created later stack above earlier ones, so the info box, mouse panels and print
// bar lie over the view and the list.
void f3D::buildControls() {
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
    font.setPointSizeF(8.25);
    setFont(font);
    setWindowTitle(QStringLiteral("Visualizzazione 3D del Piano di Carico"));
    resize(1040, 532);

    pic3D = new QWidget(this);
    fillBackground(pic3D, 0xCCCCCC);

    m_draw = new Draw3D(pic3D);
    m_draw->setObjectName(QStringLiteral("Draw3D1"));
    // The same back colour the dispatcher sets again through Draw3D1() before showing the data.
    m_draw->ReadProperties({{QStringLiteral("BackColor"), 8421504}});

    lst3Dpallet = new QListWidget(pic3D);
    lst3Dpallet->setObjectName(QStringLiteral("lst3Dpallet"));
    // The delegate is parented to the list and is deleted with it.
    lst3Dpallet->setItemDelegate(new LoadList::Delegate(lst3Dpallet));
    lst3Dpallet->setSelectionMode(QAbstractItemView::SingleSelection);
    lst3Dpallet->setUniformItemSizes(true);
    lst3Dpallet->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is a placeholder; Form_Resize sets the real one.
    lst3Dpallet->resize(kListWidth, 300);

    buildToolbar();
    buildMousePanels();

    picInfo = new QWidget(pic3D);
    fillBackground(picInfo, 0xC0C0C0);
    // The placeholder text is replaced by applyModeTexts while loading.
    lblInfo = new QLabel(QStringLiteral("Informazioni..."), picInfo);
    lblInfo->adjustSize();
    rqd = outline(picInfo, 0xE0E0E0);

    // A fixed 271×46 size that Form_Resize centres over the view. It stays hidden outside a print.
    prgStampa3D = new QProgressBar(pic3D);
    prgStampa3D->resize(271, 46);
    prgStampa3D->setFormat(QStringLiteral("Stampa in corso..."));
    prgStampa3D->setAlignment(Qt::AlignCenter);
    prgStampa3D->hide();

    // The group stays hidden. Its six fields receive the camera values through the MoveScene
    // connection.
    grp3Dinfo = new QGroupBox(pic3D);
    grp3Dinfo->hide();
    // Each pointer-to-member slot is filled in place, so the named fields own the new line edits.
    for (QLineEdit** field :
         {&txtZoomX, &txtZoomY, &txtZoomZ, &txtRotationX, &txtRotationY, &txtRotationZ})
        *field = new QLineEdit(grp3Dinfo);

    picImgStp = new QLabel(pic3D);
    picImgStp->hide();
}

// Built 1040 wide, then stretched by Form_Resize to the window width. Left to right: counters from
// 40 to 95, arrows to 258, the container panel from 261 to 629, the display group to 763, step and
// print to 858, and the views to 970.
void f3D::buildToolbar() {
    pic3DToolbar = new QWidget(pic3D);
    pic3DToolbar->resize(1040, kToolbarHeight);
    fillBackground(pic3DToolbar, 0xCCCCCC);
    QWidget* bar = pic3DToolbar;

    auto* picContainer = label(bar, QString(), QRect(5, 5, 32, 32));
    picContainer->setPixmap(ViewerIcons::container(32));
    picContainer->setToolTip(QStringLiteral("Container"));
    auto* picBox = label(bar, QString(), QRect(5, 50, 32, 32));
    picBox->setPixmap(ViewerIcons::pallet(32));
    picBox->setToolTip(QStringLiteral("Pallet"));
    // Placeholders until the data is loaded.
    lblTotContainers = label(bar, QStringLiteral("0 di 0"), QRect(40, 0, 55, 45), Qt::AlignCenter);
    lblTotPallet = label(bar, QStringLiteral("0 di 0"), QRect(40, 45, 55, 45), Qt::AlignCenter);
    // A one-pixel rule at y=45 separates the container counter from the load counter.
    auto* line1 = new QFrame(bar);
    line1->setGeometry(2, 45, 91, 1);
    fillBackground(line1, 0x808080);

    using ViewerIcons::Arrow;
    // A 41-pixel pitch: 40-pixel buttons one pixel apart, the last ending at x=258.
    const int xs[] = {95, 136, 177, 218};
    const Arrow arrows[] = {Arrow::First, Arrow::Previous, Arrow::Next, Arrow::Last};
    QToolButton** containers[] = {&cmd3dContInizio, &cmd3dContIndietro, &cmd3dContAvanti,
                                  &cmd3dContFine};
    QToolButton** loads[] = {&cmd3dBoxInizio, &cmd3dBoxIndietro, &cmd3dBoxAvanti, &cmd3dBoxFine};
    const char* containerNames[] = {"cmd3dContInizio", "cmd3dContIndietro", "cmd3dContAvanti",
                                    "cmd3dContFine"};
    const char* loadNames[] = {"cmd3dBoxInizio", "cmd3dBoxIndietro", "cmd3dBoxAvanti",
                               "cmd3dBoxFine"};
    const char* containerTips[] = {"Primo container", "Container precedente",
                                   "Container successivo", "Ultimo container"};
    const char* loadTips[] = {"Primo pallet", "Pallet precedente", "Pallet successivo",
                              "Ultimo pallet"};
    // The top row moves between containers and the bottom row between loads. Each column shares
    // its arrow: first, previous, next, last.
    for (int i = 0; i < 4; ++i) {
        *containers[i] =
            button(bar, containerNames[i], QRect(xs[i], 1, 40, 44), ViewerIcons::arrow(arrows[i]),
                   QString::fromLatin1(containerTips[i]));
        *loads[i] = button(bar, loadNames[i], QRect(xs[i], 46, 40, 44),
                           ViewerIcons::arrow(arrows[i]), QString::fromLatin1(loadTips[i]));
    }

    buildContainerPanel();

    auto* grp3Dvisual = new QGroupBox(QStringLiteral("Visualizza"), bar);
    grp3Dvisual->setGeometry(632, 0, 131, 90);
    // The initial ticks are shown; Form_Load leaves them unchanged.
    const struct {
        QCheckBox** box;
        const char* name;
        const char* caption;
        int y;
        bool ticked;
    } checks[] = {
        {&chkMetro, "chkMetro", "Visualizza metro", 15, true},
        {&chkShowTextOnBox, "chkShowTextOnBox", "Visualizza codici", 35, true},
        {&chkDrawOnlyLastBox, "chkDrawOnlyLastBox", "Solo quello corrente", 55, false},
        {&chkHighlightLast, "chkHighlightLast", "Evidenzia corrente", 72, false},
    };
    for (const auto& c : checks) {
        *c.box = new QCheckBox(QString::fromLatin1(c.caption), grp3Dvisual);
        (*c.box)->setObjectName(QString::fromLatin1(c.name));
        (*c.box)->setGeometry(5, c.y, 125, 17);
        (*c.box)->setChecked(c.ticked);
    }

    // These two are the only buttons with captions, so they are 92 wide instead of 40.
    cmdStepViewNext = button(bar, "cmdStepViewNext", QRect(766, 1, 92, 44), ViewerIcons::step(),
                             QStringLiteral("Step View"), QStringLiteral("Step by Step"));
    cmdStampa = button(bar, "cmdStampa", QRect(766, 46, 92, 44), ViewerIcons::print(),
                       QStringLiteral("Stampa piano di carico"), QStringLiteral("Stampa 3D PdC"));
    using ViewerIcons::View;
    cmdZoomAll = button(bar, "cmdZoomAll", QRect(860, 1, 36, 44),
                        ViewerIcons::view(View::Perspective), QStringLiteral("Prospettiva"));
    cmdZoomTop = button(bar, "cmdZoomTop", QRect(897, 1, 36, 44), ViewerIcons::view(View::Top),
                        QStringLiteral("Vista dall'alto"));
    cmdZoomLeft = button(bar, "cmdZoomLeft", QRect(860, 46, 36, 44), ViewerIcons::view(View::Left),
                         QStringLiteral("Vista da sinistra"));
    cmdZoomFront = button(bar, "cmdZoomFront", QRect(897, 46, 36, 44),
                          ViewerIcons::view(View::Front), QStringLiteral("Vista frontale"));
    cmdZoomRight = button(bar, "cmdZoomRight", QRect(934, 46, 36, 44),
                          ViewerIcons::view(View::Right), QStringLiteral("Vista da destra"));
    // Sits at x=944 in the top row, in the slot above the right-side view button, sized to its
    // 16-pixel picture.
    cmdHelp = button(bar, "cmdHelp", QRect(944, 15, 16, 16), QIcon(ViewerIcons::help(16)),
                     QStringLiteral("Guida"));
    cmdHelp->setIconSize(QSize(16, 16));
    cmdHelp->setAutoRaise(true);
    cmdHelp->setCursor(Qt::PointingHandCursor);
}

// The five caption rows are 15 pixels apart, from y=14 to y=74, so the last one ends at y=89
// inside the 90-pixel group.
void f3D::buildContainerPanel() {
    grp3Dcontainer = new QGroupBox(QStringLiteral("Container"), pic3DToolbar);
    grp3Dcontainer->setGeometry(261, 0, 368, 90);
    const char* captions[] = {"Nome: ", "Numero:", "Dimensioni:", "Lato di carico:", "Direzione:"};
    QLabel** values[] = {&lblContNome, &lblContNum, &lblContDimens, &lblContLatoCarico,
                         &lblContDirezCarico};
    for (int i = 0; i < 5; ++i) {
        const int y = 14 + 15 * i;
        label(grp3Dcontainer, QString::fromLatin1(captions[i]), QRect(5, y, 72, 15));
        *values[i] = label(grp3Dcontainer, QString(), QRect(78, y, 130, 15));
    }
    lblContNome->setStyleSheet(QStringLiteral("font-weight: bold;"));

    // Holds the bar and its legend from x=210 to 364 of the 368-pixel group.
    auto* fill = new QWidget(grp3Dcontainer);
    fill->setGeometry(210, 8, 154, 78);
    prgContCarico = new QProgressBar(fill);
    prgContCarico->setGeometry(0, 0, 24, 78);
    prgContCarico->setOrientation(Qt::Vertical);
    prgContCarico->setRange(0, 1000);
    prgContCarico->setTextVisible(false);
    // The empty part of the bar shows the free-space colour and the filled chunk shows the
    // used-space colour, matching the legend rows below.
    prgContCarico->setStyleSheet(
        QStringLiteral("QProgressBar { background: #DC5C43; border: 1px solid #808080; }"
                       "QProgressBar::chunk { background: #66BD99; }"));
    // These fields keep the legend's value labels, the only parts that change.
    lblSpazioLibero =
        legendRow(fill, 0, QStringLiteral("Spazio libero"), 0xDC5C43, QStringLiteral("100%"));
    lblSpazioUtilizzato =
        legendRow(fill, 20, QStringLiteral("Spazio utilizzato"), 0x66BD99, QString());
    lblCostoCamion =
        legendRow(fill, 42, QStringLiteral("Costo camion"), 0xFFFFFF, QStringLiteral("0,00"));
    lblValUtilizzato =
        legendRow(fill, 62, QStringLiteral("Val. utilizzato"), 0xFFFFFF, QStringLiteral("0,00"));
}

// The picture fills y=12 to 97. The three captions split the 200-pixel width with integer thirds
// (0, 66, 133, each 66 wide), and the close icon sits in the top-right corner at x=186.
void f3D::buildMousePanels() {
    picMouse = new QWidget(pic3D);
    picMouse->resize(200, 125);
    fillBackground(picMouse, 0x808080);
    auto* picture = label(picMouse, QString(), QRect(0, 12, 200, 85));
    picture->setPixmap(ViewerIcons::mice(200, 85));
    const char* captions[] = {"Sposta", "Ruota", "Zoom"};
    for (int i = 0; i < 3; ++i) {
        auto* caption = label(picMouse, QString::fromLatin1(captions[i]),
                              QRect(i * 200 / 3, 97, 200 / 3, 20), Qt::AlignCenter);
        caption->setStyleSheet(colourSheet("color", 0xFFFFFF));
    }
    imgCloseMouse = label(picMouse, QString(), QRect(186, 2, 12, 12));
    imgCloseMouse->setPixmap(ViewerIcons::collapse(12));
    imgCloseMouse->setCursor(Qt::PointingHandCursor);
    imgCloseMouse->setToolTip(QStringLiteral("Chiudi"));
    imgCloseMouse->setAccessibleName(imgCloseMouse->toolTip());
    // A QLabel has no click signal, so the release reaches eventFilter instead.
    imgCloseMouse->installEventFilter(this);
    rqd2 = outline(picMouse, 0x222222);

    // Hidden until Form_Load or the close icon shows it in place of the full panel.
    picMouseMini = new QLabel(pic3D);
    picMouseMini->resize(20, 20);
    picMouseMini->setPixmap(ViewerIcons::mouse(20));
    picMouseMini->setFrameShape(QFrame::Box);
    picMouseMini->setStyleSheet(QStringLiteral("QLabel { border: 1px solid #222222; }"));
    picMouseMini->setCursor(Qt::PointingHandCursor);
    picMouseMini->setToolTip(QStringLiteral("Uso del mouse"));
    picMouseMini->setAccessibleName(picMouseMini->toolTip());
    picMouseMini->installEventFilter(this);
    picMouseMini->hide();
}

// Each pointer-to-member handler is connected for its button. clicked carries a bool that handlers
// with no arguments may ignore.
void f3D::connectControls() {
    const std::pair<QToolButton*, void (f3D::*)()> buttons[] = {
        {cmd3dContInizio, &f3D::cmd3dContInizio_Click},
        {cmd3dContIndietro, &f3D::cmd3dContIndietro_Click},
        {cmd3dContAvanti, &f3D::cmd3dContAvanti_Click},
        {cmd3dContFine, &f3D::cmd3dContFine_Click},
        {cmd3dBoxInizio, &f3D::cmd3dBoxInizio_Click},
        {cmd3dBoxIndietro, &f3D::cmd3dBoxIndietro_Click},
        {cmd3dBoxAvanti, &f3D::cmd3dBoxAvanti_Click},
        {cmd3dBoxFine, &f3D::cmd3dBoxFine_Click},
        {cmdStepViewNext, &f3D::cmdStepViewNext_Click},
        {cmdStampa, &f3D::cmdStampa_Click},
        {cmdZoomAll, &f3D::cmdZoomAll_Click},
        {cmdZoomTop, &f3D::cmdZoomTop_Click},
        {cmdZoomLeft, &f3D::cmdZoomLeft_Click},
        {cmdZoomFront, &f3D::cmdZoomFront_Click},
        {cmdZoomRight, &f3D::cmdZoomRight_Click},
        {cmdHelp, &f3D::cmdHelp_Click},
    };
    for (const auto& [b, handler] : buttons)
        connect(b, &QToolButton::clicked, this, handler);
    const std::pair<QCheckBox*, void (f3D::*)()> checks[] = {
        {chkShowTextOnBox, &f3D::chkShowTextOnBox_Click},
        {chkMetro, &f3D::chkMetro_Click},
        {chkDrawOnlyLastBox, &f3D::chkDrawOnlyLastBox_Click},
        {chkHighlightLast, &f3D::chkHighlightLast_Click},
    };
    // QCheckBox::clicked is emitted only by the user, so calling setChecked from code does not run
    // these handlers.
    for (const auto& [box, handler] : checks)
        connect(box, &QCheckBox::clicked, this, handler);
    // The selection moves by mouse and by keys alike; the program moves it
    // itself with the list's signals blocked.
    connect(lst3Dpallet, &QListWidget::itemSelectionChanged, this, &f3D::lst3Dpallet_Click);
    // Every camera move of the view reaches Draw3D1_MoveScene.
    connect(m_draw, &Draw3D::MoveScene, this, &f3D::Draw3D1_MoveScene);
    // Wheel turns over the drawing surface are turned into zoom units in eventFilter.
    m_draw->picDraw()->installEventFilter(this);
}
