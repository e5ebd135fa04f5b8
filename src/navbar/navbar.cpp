// NavBar: see navbar.h.
#include "navbar/navbar.h"

#include "navbar/navbutton.h"
#include "navbar/propertystore.h"
#include "navbar/separatorline.h"

namespace Trackpane {

namespace {

// Every control the bar shows is this tall. It is also the height Layout gives the four navigation
// buttons while the lower row is hidden, against 49 while it shows.
constexpr int kBarHeight = 70;
// The navigation group's width. Its buttons end at 199 (cmdFine at 150, 49 wide), and its own
// separator is placed at 200. Layout adds this width with no extra gap, unlike the stand-alone
// buttons.
constexpr int kNavigatorWidth = 202;
// The route group's width: its last button starts at 132 and is 64 wide, so it ends exactly at
// 196.
constexpr int kMapsWidth = 196;
// Every separator runs from y 5 to y 65, which leaves 5 pixels above and below it in the 70-pixel
// bar.
constexpr int kSeparatorTop = 5;
constexpr int kSeparatorBottom = 65;
// The Windows system colour for button faces (index 15).
constexpr quint32 kButtonFaceColour = 0x8000000Fu;

// Indices into Ln: the navigation group's own separator, the route group's,
// the one ahead of cmdDelFilter and the one ahead of cmdCaricaMagazzino.
enum SeparatorIndex { kNavigatorLine, kMapsLine, kNoFilterLine, kWarehouseLine, kLineCount };

// The tab indices of the two group containers, after the 17 buttons.
constexpr int kNavigatorTabIndex = 17;
constexpr int kMapsTabIndex = 18;

// Each persisted property paired with its default. The constructor hands the list to ButtonBar and
// PersistedKeys builds its key list from it, so the two cannot disagree. The route group, the
// warehouse button and the pieces-per-pallet button start hidden; every other group and button
// starts shown.
std::vector<std::pair<QString, QVariant>> persistedDefaults() {
    // Wraps a UTF-8 literal in a QVariant holding a QString, so each text default is stored as a
    // string value.
    const auto text = [](const char* value) {
        return QVariant(QString::fromUtf8(value));
    };
    return {
        {QStringLiteral("BackColor"), QVariant(kButtonFaceColour)},
        {QStringLiteral("DisplayNavigator"), true},
        {QStringLiteral("DisplayAggiungi"), true},
        {QStringLiteral("DisplayElimina"), true},
        {QStringLiteral("DisplayEliminaTutti"), true},
        {QStringLiteral("DisplayNoFiltro"), true},
        {QStringLiteral("DisplayEsportaExcel"), true},
        {QStringLiteral("DisplayOrderMaps"), false},
        {QStringLiteral("DisplayCaricaMagazzino"), false},
        {QStringLiteral("DisplayCalcolaPezzi"), false},
        {QStringLiteral("DisplaySelTutti"), true},
        {QStringLiteral("TextInizio"), text("Inizio")},
        {QStringLiteral("TextIndietro"), text("Indietro")},
        {QStringLiteral("TextAvanti"), text("Avanti")},
        {QStringLiteral("TextFine"), text("Fine")},
        {QStringLiteral("TextSelTutti"), text("Seleziona tutti")},
        {QStringLiteral("TextDeselTutti"), text("Deselez. tutti")},
        {QStringLiteral("TextZero"), text("Zero")},
        {QStringLiteral("TextAggiungi"), text("Aggiungi")},
        {QStringLiteral("TextElimina"), text("Elimina")},
        {QStringLiteral("TextEliminaTutti"), text("Elimina tutti")},
        {QStringLiteral("TextNoFiltro"), text("No Filtro")},
        {QStringLiteral("TextEsportaExcel"), text("Esporta su Excel")},
        {QStringLiteral("TextCaricaInMagazzino"), text("Carica in Magazzino")},
        {QStringLiteral("TextCalcolaPezzi"), text("Calcola Pezzi per Pallet")},
        {QStringLiteral("TextAzzeraPercorso"), text("Azzera percorso")},
        {QStringLiteral("TextOrdinaDestinazioni"), text("Ordina destinazioni")},
        {QStringLiteral("TextPercorsoSuMappa"), text("Percorso su mappa")},
        {QStringLiteral("TextOrdinaConGMaps"), text("Ordina con GMaps")},
        {QStringLiteral("EnableNoFiltro"), true},
    };
}

} // namespace

// ButtonBar receives the defaults before any control exists. createControls must come before
// relayout, because Layout dereferences every group, button and Ln entry, and these are still null
// until createControls fills them.
NavBar::NavBar(QWidget* parent) : ButtonBar(persistedDefaults(), parent) {
    createControls();
    relayout();
}

NavBar::~NavBar() = default;

// The groups are made first because the navigation and route buttons need them as their parents.
void NavBar::createControls() {
    picNavigator = addGroup("picNavigator", kNavigatorTabIndex, QSize(kNavigatorWidth, kBarHeight));
    picMaps = addGroup("picMaps", kMapsTabIndex, QSize(kMapsWidth, kBarHeight));

    // Chooses each button's parent: Navigator and Maps buttons sit at fixed places inside their
    // group, while Bar buttons belong to the bar itself and are moved by Layout.
    enum Group { Navigator, Bar, Maps };
    // field is a pointer to the member that receives the new button, and event is the bar's signal
    // that a click raises, so one loop can build all 17 buttons.
    struct ButtonDef {
        NavButton* NavBar::*field;
        const char* name;
        const char* tag;
        int iconSize;
        Group group;
        QRect geometry; // inside the group; stand-alone buttons take only the size
        void (NavBar::*event)();
    };
    // Inside the navigation group the four arrows start 50 apart and are 49 wide, which leaves
    // one-pixel gaps. The lower row sits at y 50, 20 high, so it ends at 70. cmdZero has an empty
    // tag and icon size 0. Bar buttons are 64 wide except cmdCalcolaPezzi at 74. Route buttons
    // start at 2, 67 and 132, after their separator at 0.
    static const ButtonDef defs[] = {
        {&NavBar::cmdInizio, "cmdInizio", "Inizio", 32, Navigator, {0, 0, 49, 49}, &NavBar::Inizio},
        {&NavBar::cmdIndietro,
         "cmdIndietro",
         "Indietro",
         32,
         Navigator,
         {50, 0, 49, 49},
         &NavBar::Indietro},
        {&NavBar::cmdAvanti,
         "cmdAvanti",
         "Avanti",
         32,
         Navigator,
         {100, 0, 49, 49},
         &NavBar::Avanti},
        {&NavBar::cmdFine, "cmdFine", "Fine", 32, Navigator, {150, 0, 49, 49}, &NavBar::Ultimo},
        {&NavBar::cmdSelAll,
         "cmdSelAll",
         "Seleziona tutti",
         16,
         Navigator,
         {0, 50, 80, 20},
         &NavBar::SelezionaTutti},
        {&NavBar::cmdDeselAll,
         "cmdDeselAll",
         "Deselez. tutti",
         16,
         Navigator,
         {81, 50, 80, 20},
         &NavBar::DeselezionaTutti},
        {&NavBar::cmdZero, "cmdZero", "", 0, Navigator, {162, 50, 37, 20}, &NavBar::AzzeraQuantita},
        {&NavBar::cmdAdd, "cmdAdd", "Aggiungi", 32, Bar, {0, 0, 64, 70}, &NavBar::Aggiungi},
        {&NavBar::cmdDel, "cmdDel", "Elimina", 32, Bar, {0, 0, 64, 70}, &NavBar::Elimina},
        {&NavBar::cmdDelAll,
         "cmdDelAll",
         "Elimina tutti",
         32,
         Bar,
         {0, 0, 64, 70},
         &NavBar::EliminaTutti},
        {&NavBar::cmdDelFilter,
         "cmdDelFilter",
         "No Filtro",
         32,
         Bar,
         {0, 0, 64, 70},
         &NavBar::NoFilter},
        {&NavBar::cmdExportExcel,
         "cmdExportExcel",
         "Esporta su Excel",
         32,
         Bar,
         {0, 0, 64, 70},
         &NavBar::EsportaExcel},
        {&NavBar::cmdCaricaMagazzino,
         "cmdCaricaMagazzino",
         "Carica in Magazzino",
         32,
         Bar,
         {0, 0, 64, 70},
         &NavBar::CaricaMagazzino},
        {&NavBar::cmdCalcolaPezzi,
         "cmdCalcolaPezzi",
         "Calcola Pezzi per Pallet",
         32,
         Bar,
         {0, 0, 74, 70},
         &NavBar::CalcolaPezzi},
        {&NavBar::cmdAzzeraOrdinamento,
         "cmdAzzeraOrdinamento",
         "Azzera percorso",
         32,
         Maps,
         {2, 0, 64, 70},
         &NavBar::AzzeraOrdinamento},
        {&NavBar::cmdOrdinaDestinazioni,
         "cmdOrdinaDestinazioni",
         "Ordina destinazioni",
         32,
         Maps,
         {67, 0, 64, 70},
         &NavBar::OrdinaDestinazioni},
        {&NavBar::cmdPercorsoSuMappa,
         "cmdPercorsoSuMappa",
         "Percorso su mappa",
         32,
         Maps,
         {132, 0, 64, 70},
         &NavBar::PercorsoSuMappa},
    };

    for (const ButtonDef& def : defs) {
        // Bar buttons get the bar as parent, so their geometry here supplies only the size; Layout
        // sets their position.
        QWidget* owner = def.group == Navigator ? picNavigator : def.group == Maps ? picMaps : this;
        NavButton* button = addButton(def.name, def.tag, def.iconSize, owner, def.geometry);
        // Stores the button through the member pointer, for example into cmdInizio for the first
        // entry.
        this->*def.field = button;
        // Connects clicked straight to the bar's signal, so each click re-raises the event with
        // clicked's checked argument dropped.
        connect(button, &QAbstractButton::clicked, this, def.event);
    }

    // Four lines: the first two belong to the groups and stay where they are placed here, and the
    // last two belong to the bar and are moved by Layout.
    for (int i = 0; i < kLineCount; ++i) {
        QWidget* owner = i == kNavigatorLine ? picNavigator : i == kMapsLine ? picMaps : this;
        auto* line = new SeparatorLine(owner);
        line->setObjectName(QStringLiteral("Ln%1").arg(i));
        Ln.push_back(line);
    }
    // These two places never change. One is just right of cmdFine, the other just left of
    // cmdAzzeraOrdinamento, which starts at 2.
    Ln[kNavigatorLine]->place(200, kSeparatorTop, kSeparatorBottom);
    Ln[kMapsLine]->place(0, kSeparatorTop, kSeparatorBottom);
}

// --- Properties ------------------------------------------------------------

QString NavBar::TextAzzeraPercorso() const {
    return text("TextAzzeraPercorso");
}
void NavBar::setTextAzzeraPercorso(const QString& value) {
    writeText("TextAzzeraPercorso", value);
    // The caption changes at once, with no relayout; the button keeps its width.
    cmdAzzeraOrdinamento->setText(value);
}
QString NavBar::TextOrdinaDestinazioni() const {
    return text("TextOrdinaDestinazioni");
}
void NavBar::setTextOrdinaDestinazioni(const QString& value) {
    writeText("TextOrdinaDestinazioni", value);
    cmdOrdinaDestinazioni->setText(value);
}
QString NavBar::TextPercorsoSuMappa() const {
    return text("TextPercorsoSuMappa");
}
void NavBar::setTextPercorsoSuMappa(const QString& value) {
    writeText("TextPercorsoSuMappa", value);
    cmdPercorsoSuMappa->setText(value);
}
QString NavBar::TextOrdinaConGMaps() const {
    return text("TextOrdinaConGMaps");
}
void NavBar::setTextOrdinaConGMaps(const QString& value) {
    // Only the value is written, because no button of this bar carries this text.
    writeText("TextOrdinaConGMaps", value);
}
QString NavBar::TextNoFiltro() const {
    return text("TextNoFiltro");
}
void NavBar::setTextNoFiltro(const QString& value) {
    writeText("TextNoFiltro", value);
    cmdDelFilter->setText(value);
}
QString NavBar::TextEsportaExcel() const {
    return text("TextEsportaExcel");
}
void NavBar::setTextEsportaExcel(const QString& value) {
    writeText("TextEsportaExcel", value);
    cmdExportExcel->setText(value);
}
QString NavBar::TextCaricaInMagazzino() const {
    return text("TextCaricaInMagazzino");
}
void NavBar::setTextCaricaInMagazzino(const QString& value) {
    writeText("TextCaricaInMagazzino", value);
    cmdCaricaMagazzino->setText(value);
}
QString NavBar::TextCalcolaPezzi() const {
    return text("TextCalcolaPezzi");
}
void NavBar::setTextCalcolaPezzi(const QString& value) {
    writeText("TextCalcolaPezzi", value);
    cmdCalcolaPezzi->setText(value);
}
QString NavBar::TextAggiungi() const {
    return text("TextAggiungi");
}
void NavBar::setTextAggiungi(const QString& value) {
    writeText("TextAggiungi", value);
    cmdAdd->setText(value);
}
QString NavBar::TextElimina() const {
    return text("TextElimina");
}
void NavBar::setTextElimina(const QString& value) {
    writeText("TextElimina", value);
    cmdDel->setText(value);
}
QString NavBar::TextEliminaTutti() const {
    return text("TextEliminaTutti");
}
void NavBar::setTextEliminaTutti(const QString& value) {
    writeText("TextEliminaTutti", value);
    cmdDelAll->setText(value);
}

// The lower row's captions show only while the lower row does; the four
// navigation buttons carry captions only while it is hidden.
QString NavBar::TextDeselTutti() const {
    return text("TextDeselTutti");
}
void NavBar::setTextDeselTutti(const QString& value) {
    writeText("TextDeselTutti", value);
    if (DisplaySelTutti())
        cmdDeselAll->setText(value);
}
QString NavBar::TextSelTutti() const {
    return text("TextSelTutti");
}
void NavBar::setTextSelTutti(const QString& value) {
    writeText("TextSelTutti", value);
    if (DisplaySelTutti())
        cmdSelAll->setText(value);
}
QString NavBar::TextZero() const {
    return text("TextZero");
}
void NavBar::setTextZero(const QString& value) {
    writeText("TextZero", value);
    // A skipped caption is not lost: Layout sets the lower row's captions from the stored texts
    // every time it runs.
    if (DisplaySelTutti())
        cmdZero->setText(value);
}
QString NavBar::TextInizio() const {
    return text("TextInizio");
}
void NavBar::setTextInizio(const QString& value) {
    writeText("TextInizio", value);
    // While the lower row shows, the arrows stay without captions. Layout applies the stored text
    // when DisplaySelTutti is turned off.
    if (!DisplaySelTutti())
        cmdInizio->setText(value);
}
QString NavBar::TextIndietro() const {
    return text("TextIndietro");
}
void NavBar::setTextIndietro(const QString& value) {
    writeText("TextIndietro", value);
    if (!DisplaySelTutti())
        cmdIndietro->setText(value);
}
QString NavBar::TextAvanti() const {
    return text("TextAvanti");
}
void NavBar::setTextAvanti(const QString& value) {
    writeText("TextAvanti", value);
    if (!DisplaySelTutti())
        cmdAvanti->setText(value);
}
QString NavBar::TextFine() const {
    return text("TextFine");
}
void NavBar::setTextFine(const QString& value) {
    writeText("TextFine", value);
    if (!DisplaySelTutti())
        cmdFine->setText(value);
}

bool NavBar::DisplayOrderMaps() const {
    return flag("DisplayOrderMaps");
}
void NavBar::setDisplayOrderMaps(bool value) {
    // Only the flag is written here. The group is shown or hidden, and the bar moved, only when
    // Layout runs.
    writeFlag("DisplayOrderMaps", value);
}
bool NavBar::DisplayCaricaMagazzino() const {
    return flag("DisplayCaricaMagazzino");
}
void NavBar::setDisplayCaricaMagazzino(bool value) {
    writeFlag("DisplayCaricaMagazzino", value);
}
bool NavBar::DisplayCalcolaPezzi() const {
    return flag("DisplayCalcolaPezzi");
}
void NavBar::setDisplayCalcolaPezzi(bool value) {
    writeFlag("DisplayCalcolaPezzi", value);
}

// Builds a throwaway store from the same defaults, so the list needs no bar instance.
QStringList NavBar::PersistedKeys() {
    return PropertyStore(persistedDefaults()).keys();
}

// --- Layout ----------------------------------------------------------------

void NavBar::Layout() {
    // Every group and button is shown exactly when its flag says so, also
    // after a load, which only stores the flags.
    int x = 0;
    // The group's width is added with no one-pixel gap; its own separator at 200 separates it from
    // what follows.
    picNavigator->setVisible(DisplayNavigator());
    if (DisplayNavigator()) {
        picNavigator->move(x, 0);
        x += picNavigator->width();
    }
    for (auto [button, shown] :
         {std::pair{cmdAdd, DisplayAggiungi()}, std::pair{cmdDel, DisplayElimina()},
          std::pair{cmdDelAll, DisplayEliminaTutti()}}) {
        button->setVisible(shown);
        if (shown) {
            button->move(x, 0);
            // With the default flags: 0 → 202 after the navigation group, then 267, 332 and 397
            // after add, delete and delete all.
            x += button->width() + 1;
        }
    }
    cmdDelFilter->setVisible(DisplayNoFiltro());
    Ln[kNoFilterLine]->setVisible(DisplayNoFiltro());
    if (DisplayNoFiltro()) {
        // The separator takes the current x and the button starts 2 pixels later. With the
        // defaults the line goes to 397, cmdDelFilter to 399, and x becomes 464.
        Ln[kNoFilterLine]->place(x, kSeparatorTop, kSeparatorBottom);
        x += 2;
        cmdDelFilter->move(x, 0);
        x += cmdDelFilter->width() + 1;
    }
    cmdExportExcel->setVisible(DisplayEsportaExcel());
    if (DisplayEsportaExcel()) {
        cmdExportExcel->move(x, 0);
        x += cmdExportExcel->width() + 1;
    }
    cmdCaricaMagazzino->setVisible(DisplayCaricaMagazzino());
    Ln[kWarehouseLine]->setVisible(DisplayCaricaMagazzino());
    if (DisplayCaricaMagazzino()) {
        Ln[kWarehouseLine]->place(x, kSeparatorTop, kSeparatorBottom);
        x += 2;
        cmdCaricaMagazzino->move(x, 0);
        x += cmdCaricaMagazzino->width() + 1;
    }
    cmdCalcolaPezzi->setVisible(DisplayCalcolaPezzi());
    if (DisplayCalcolaPezzi()) {
        cmdCalcolaPezzi->move(x, 0);
        x += cmdCalcolaPezzi->width() + 1;
    }
    // The route group gets a one-pixel gap after it, unlike the navigation group. Its own
    // separator at 0 stands between it and the button before it.
    picMaps->setVisible(DisplayOrderMaps());
    if (DisplayOrderMaps()) {
        picMaps->move(x, 0);
        x += picMaps->width() + 1;
    }

    const bool lowerRow = DisplaySelTutti();
    for (NavButton* button : {cmdSelAll, cmdDeselAll, cmdZero})
        button->setVisible(lowerRow);
    const std::pair<NavButton*, QString> arrows[] = {{cmdInizio, TextInizio()},
                                                     {cmdIndietro, TextIndietro()},
                                                     {cmdAvanti, TextAvanti()},
                                                     {cmdFine, TextFine()}};
    for (const auto& [button, caption] : arrows) {
        // With the lower row shown the arrows are 49 high and have no captions. With it hidden
        // they grow to 70 over the row's space and show their texts. Their width stays as created.
        button->setText(lowerRow ? QString() : caption);
        button->resize(button->width(), lowerRow ? 49 : kBarHeight);
    }

    // Captions are reapplied every time, even on hidden buttons. This restores any text a gated
    // setter skipped.
    cmdSelAll->setText(TextSelTutti());
    cmdDeselAll->setText(TextDeselTutti());
    cmdZero->setText(TextZero());
    cmdAdd->setText(TextAggiungi());
    cmdDel->setText(TextElimina());
    cmdDelAll->setText(TextEliminaTutti());
    cmdDelFilter->setText(TextNoFiltro());
    cmdExportExcel->setText(TextEsportaExcel());
    cmdCaricaMagazzino->setText(TextCaricaInMagazzino());
    cmdCalcolaPezzi->setText(TextCalcolaPezzi());
    cmdAzzeraOrdinamento->setText(TextAzzeraPercorso());
    cmdOrdinaDestinazioni->setText(TextOrdinaDestinazioni());
    cmdPercorsoSuMappa->setText(TextPercorsoSuMappa());

    // Enabled state is applied on every layout, so a value written before the controls were shown
    // still takes effect.
    cmdDelFilter->setEnabled(EnableNoFiltro());

    // The rule leaves the last one-pixel gap out; a bar with nothing shown
    // would come to -1 and is made empty instead.
    x -= 1;
    // With the defaults, x reaches 529 after cmdExportExcel, and the bar becomes 528 by 70.
    setFixedSize(qMax(0, x), kBarHeight);
}

} // namespace Trackpane
