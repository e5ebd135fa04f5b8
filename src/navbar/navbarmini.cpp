// NavBarMini: see navbarmini.h.
#include "navbar/navbarmini.h"

#include "navbar/navbutton.h"
#include "navbar/propertystore.h"
#include "navbar/separatorline.h"

namespace Trackpane {

namespace {

// The bar and its buttons are 24 pixels high, and every button is 24 wide. Buttons inside a group
// start 25 apart, so the navigation group (99 = 75 + 24) and the selection group (49 = 25 + 24)
// end exactly on their last button.
constexpr int kBarHeight = 24;
constexpr int kButtonSize = 24;
// Each separator runs from y 2 to y 22 of the 24-pixel bar.
constexpr int kLineTop = 2;
constexpr int kLineBottom = 22;
constexpr quint32 kButtonFaceColour = 0x8000000Fu;
constexpr int kNavigatorTabIndex = 11;
constexpr int kSelAllTabIndex = 12;

// There are no text properties here: this bar never sets a caption, and its buttons carry only
// tags and icons.
std::vector<std::pair<QString, QVariant>> persistedDefaults() {
    return {
        {QStringLiteral("BackColor"), QVariant(kButtonFaceColour)},
        {QStringLiteral("DisplayNavigator"), true},
        {QStringLiteral("DisplayAggiungi"), true},
        {QStringLiteral("DisplayElimina"), true},
        {QStringLiteral("DisplayEliminaTutti"), true},
        {QStringLiteral("DisplayNoFiltro"), true},
        {QStringLiteral("DisplayEsportaExcel"), true},
        {QStringLiteral("DisplaySelTutti"), true},
        {QStringLiteral("EnableNoFiltro"), true},
    };
}

} // namespace

// Same order as NavBar: Layout uses every pointer that createControls sets.
NavBarMini::NavBarMini(QWidget* parent) : ButtonBar(persistedDefaults(), parent) {
    createControls();
    relayout();
}

NavBarMini::~NavBarMini() = default;

void NavBarMini::createControls() {
    picNavigator = addGroup("picNavigator", kNavigatorTabIndex, QSize(99, 25));
    picSelAll = addGroup("picSelAll", kSelAllTabIndex, QSize(49, 25));

    struct ButtonDef {
        NavButton* NavBarMini::*field;
        const char* name;
        const char* tag;
        QWidget* owner;
        int left; // inside the group; stand-alone buttons are placed by the layout
        void (NavBarMini::*event)();
    };
    // Not static, unlike NavBar's table, because the owners are this bar's own pointers and differ
    // for each instance.
    const ButtonDef defs[] = {
        {&NavBarMini::cmdInizio, "cmdInizio", "Inizio", picNavigator, 0, &NavBarMini::Inizio},
        {&NavBarMini::cmdIndietro, "cmdIndietro", "Indietro", picNavigator, 25,
         &NavBarMini::Indietro},
        {&NavBarMini::cmdAvanti, "cmdAvanti", "Avanti", picNavigator, 50, &NavBarMini::Avanti},
        {&NavBarMini::cmdFine, "cmdFine", "Fine", picNavigator, 75, &NavBarMini::Ultimo},
        {&NavBarMini::cmdSelAll, "cmdSelAll", "Seleziona tutti", picSelAll, 0,
         &NavBarMini::SelezionaTutti},
        {&NavBarMini::cmdDeselAll, "cmdDeselAll", "Deseleziona tutti", picSelAll, 25,
         &NavBarMini::DeselezionaTutti},
        {&NavBarMini::cmdAdd, "cmdAdd", "Aggiungi", this, 0, &NavBarMini::Aggiungi},
        {&NavBarMini::cmdDel, "cmdDel", "Elimina", this, 0, &NavBarMini::Elimina},
        {&NavBarMini::cmdDelAll, "cmdDelAll", "Elimina tutti", this, 0, &NavBarMini::EliminaTutti},
        {&NavBarMini::cmdDelFilter, "cmdDelFilter", "No filtro", this, 0, &NavBarMini::NoFilter},
        {&NavBarMini::cmdExportExcel, "cmdExportExcel", "Esporta su Excel", this, 0,
         &NavBarMini::EsportaExcel},
    };

    for (const ButtonDef& def : defs) {
        // left only matters inside a group; stand-alone buttons are moved by Layout.
        NavButton* button = addButton(def.name, def.tag, 16, def.owner,
                                      QRect(def.left, 0, kButtonSize, kButtonSize));
        this->*def.field = button;
        connect(button, &QAbstractButton::clicked, this, def.event);
    }

    // Line 0 stands ahead of the selection group, 1 ahead of the add and
    // delete block, 2 ahead of cmdDelFilter, 3 ahead of cmdExportExcel.
    for (int i = 0; i < 4; ++i) {
        // Every line belongs to the bar and is placed only by Layout, so a hidden group takes its
        // separator away with it.
        auto* line = new SeparatorLine(this);
        line->setObjectName(QStringLiteral("Ln%1").arg(i));
        Ln.push_back(line);
    }
}

QStringList NavBarMini::PersistedKeys() {
    return PropertyStore(persistedDefaults()).keys();
}

void NavBarMini::Layout() {
    // Each separator keeps one empty pixel on either side.
    const auto separator = [this](int index, bool shown, int& left) {
        Ln[index]->setVisible(shown);
        if (!shown)
            return;
        Ln[index]->place(left + 1, kLineTop, kLineBottom);
        left += 3;
    };

    int left = 0;
    picNavigator->setVisible(DisplayNavigator());
    if (DisplayNavigator()) {
        picNavigator->move(left, 0);
        left += picNavigator->width();
    }
    picSelAll->setVisible(DisplaySelTutti());
    separator(0, DisplaySelTutti(), left);
    if (DisplaySelTutti()) {
        picSelAll->move(left, 0);
        left += picSelAll->width();
    }
    // The add and delete block shares one separator, which shows if any of its three buttons does.
    const bool anyEdit = DisplayAggiungi() || DisplayElimina() || DisplayEliminaTutti();
    separator(1, anyEdit, left);
    for (auto [button, shown] :
         {std::pair{cmdAdd, DisplayAggiungi()}, std::pair{cmdDel, DisplayElimina()},
          std::pair{cmdDelAll, DisplayEliminaTutti()}}) {
        button->setVisible(shown);
        if (shown) {
            button->move(left, 0);
            left += button->width() + 1;
        }
    }
    // Removes the last button's gap so no extra pixel is added before the next separator's own
    // empty pixel.
    if (anyEdit)
        left -= 1;
    cmdDelFilter->setVisible(DisplayNoFiltro());
    separator(2, DisplayNoFiltro(), left);
    if (DisplayNoFiltro()) {
        cmdDelFilter->move(left, 0);
        // No gap is added after this button, since the next separator brings its own spacing.
        left += cmdDelFilter->width();
    }
    cmdExportExcel->setVisible(DisplayEsportaExcel());
    separator(3, DisplayEsportaExcel(), left);
    if (DisplayEsportaExcel()) {
        cmdExportExcel->move(left, 0);
        left += cmdExportExcel->width();
    }
    cmdDelFilter->setEnabled(EnableNoFiltro());

    // The width is the running total, with no trimming. With the defaults: 99, 102, 151, 154, then
    // 229 → 228, 231, 255, 258, 282. With everything hidden it is 0.
    setFixedSize(left, kBarHeight);
}

} // namespace Trackpane
