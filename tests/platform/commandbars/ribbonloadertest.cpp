// The ribbon definition shipped with the installation and the loader's
// refusals.
#include "platform/commandbars/ribbonloader.h"
#include "platform/commandbars/commandbars.h"
#include "platform/commandbars/ribbonbar.h"
#include "support/datafolder.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using Type = CommandBarControl::Type;

// A NoType entry skips the type check and a null key skips the key check. Either way the id must
// still exist.
struct Expected {
    int id;
    Type type;
    const char* key;
};

// Every control the window's handlers address, by id, type and key.
const Expected kShippedControls[] = {
    {1021, Type::Button, "ID_CAMION"},
    {1022, Type::Button, "ID_PALLET"},
    {1024, Type::Button, "ID_ARTICOLI"},
    {1025, Type::Button, "ID_OTTIMIZZA"},
    {1026, Type::Button, "ID_DESTINAZIONI"},
    {1027, Type::Button, "ID_NAZIONI"},
    {1029, Type::Button, nullptr},
    {1031, Type::Button, "ID_DEFAULTCOLOR"},
    {1032, Type::Button, "ID_CLIENTI"},
    {1034, Type::Button, "ID_COMPANY"},
    {1058, Type::Button, "ID_PIANI_DI_CARICO"},
    {1053, Type::Button, nullptr},
    {1054, Type::Button, nullptr},
    {1038, Type::NoType, nullptr},
    {1040, Type::NoType, nullptr},
    {1055, Type::CheckBox, nullptr},
    {1068, Type::ComboBox, "ID_PDC_FILTER_ANNO"},
    {1069, Type::ComboBox, "ID_PDC_FILTER_CLIENTE"},
    {1079, Type::ComboBox, nullptr},
    {1080, Type::ComboBox, nullptr},
    {1081, Type::ComboBox, nullptr},
    {1095, Type::ComboBox, "ID_DATABASECONTAINER"},
    {1096, Type::ComboBox, "ID_DATABASEPALLET"},
    {1097, Type::ComboBox, "ID_DATABASEARTICOLI"},
};

// Keys that some control in the shipped definition must carry, whatever its id or type.
const char* const kCommandKeys[] = {
    "ID_OPTIM_COST",
    "ID_OPTIM_CONT",
    "ID_VISUAL3D",
    "ID_VISUALIZZA3D",
    "ID_VIEWROUTEMAPS",
    "ID_CUSTNEAR",
    "ID_STATISTICHEPIANIDICARICO",
    "ID_STATISTICHECONTAINER",
    "ID_STAMPALISTADICARICO",
    "ID_IMPORTDATA",
    "ID_BACKUPDB",
    "ID_RESTOREDB",
    "ID_IMPOSTAPERCORSODATABASE",
    "ID_COLLEGATIALDATABASELOCALE",
    "ID_HELP",
    "ID_INFO",
    "ID_HOMEPAGE",
    "ID_EMAIL",
    "ID_ESCI",
};

// The numeric ids the program's sources look controls and tabs up by: literals
// passed to findControl (or the window's control() helper over it), findTab and
// DeCheckAllButton, and the id lists that loops hand to them
// ("for (int id : {…})", "ids[] = {…}").
QSet<int> idsLookedUpBySources() {
    // Matches an integer literal that is the last argument of findControl, or the only argument of
    // control(), findTab() or DeCheckAllButton(). For example, "findControl(0, 1068)" yields 1068.
    // An id computed at run time is not seen.
    static const QRegularExpression direct(QStringLiteral(
        R"((?:findControl\([^,()]*,|\bcontrol\(|findTab\(|DeCheckAllButton\()\s*(\d+)\s*\))"));
    // Matches a braced list of digits following the word id or ids and a ':' or '='. For example,
    // "for (int id : {1095, 1096})" captures "1095, 1096".
    static const QRegularExpression list(QStringLiteral(R"(\bids?\b[^{;]*[:=]\s*\{([\d,\s]+)\})"));
    QSet<int> ids;
    // Walks every .cpp file below the program's source folder, recursively. A file that cannot be
    // opened is skipped, and the test does not fail because of it.
    QDirIterator files(QStringLiteral(BRIMLO_PROGRAM_SOURCES), {QStringLiteral("*.cpp")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& m : direct.globalMatch(text))
            ids.insert(m.captured(1).toInt());
        for (const QRegularExpressionMatch& m : list.globalMatch(text))
            for (const QString& id : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
                ids.insert(id.trimmed().toInt());
    }
    return ids;
}

} // namespace

TEST(ShippedRibbon, HoldsEveryIdTheProgramLooksUp) {
    const QSet<int> ids = idsLookedUpBySources();
    // The lookups the window is known to make must be among those found, or the
    // scan has stopped seeing them.
    for (int known : {1021, 1022, 1037, 1053, 1054, 1055, 1068, 1081, 1095, 1038})
        ASSERT_TRUE(ids.contains(known)) << known;

    TempDataFolder folder;
    ASSERT_TRUE(folder.isValid()) << folder.error().toStdString();
    QWidget host;
    CommandBars bars(&host);
    QString error;
    ASSERT_TRUE(bars.loadDesignerBars(folder.file(QStringLiteral("Layout.dll")), &error))
        << error.toStdString();
    // An id may name either a control or a tab. 1037 is found as a tab.
    for (int id : ids)
        EXPECT_TRUE(bars.findControl(0, id) || bars.ribbonBar()->findTab(id))
            << "id " << id << " is not in the shipped ribbon definition";
}

TEST(ShippedRibbon, HoldsEveryControlTheWindowAddresses) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.isValid()) << folder.error().toStdString();
    QWidget host;
    CommandBars bars(&host);
    QString error;
    ASSERT_TRUE(bars.loadDesignerBars(folder.file(QStringLiteral("Layout.dll")), &error))
        << error.toStdString();

    for (const Expected& e : kShippedControls) {
        CommandBarControl* control = bars.findControl(0, e.id);
        ASSERT_NE(control, nullptr) << e.id;
        if (e.type != Type::NoType) {
            EXPECT_EQ(control->type(), e.type) << e.id;
        }
        if (e.key) {
            EXPECT_EQ(control->key(), QLatin1String(e.key)) << e.id;
        }
    }
    // Each of the three combos with these ids holds exactly two items.
    for (int id : {1095, 1096, 1097})
        EXPECT_EQ(bars.findControl(Type::ComboBox, id)->listCount(), 2) << id;

    QStringList keys;
    // Keys are gathered from all controls, so the command keys can be checked without knowing
    // their ids.
    for (CommandBarControl* control : bars.controls())
        keys << control->key();
    for (const char* key : kCommandKeys)
        EXPECT_TRUE(keys.contains(QLatin1String(key))) << key;

    ASSERT_NE(bars.ribbonBar()->findTab(1037), nullptr);
    // A fresh load selects the first tab.
    EXPECT_EQ(bars.ribbonBar()->selectedIndex(), 0);
    // Each of these image ids must give a non-null image.
    for (int image : {1073, 1074, 1075, 1083, 1084})
        EXPECT_FALSE(bars.image(image).isNull()) << image;
}

TEST(RibbonLoader, RefusesBrokenDefinitionsAndKeepsNothing) {
    struct Case {
        const char* name;
        const char* document;
        const char* message;
    };
    // Each document must be refused with an error containing the given fragment. XML that cannot
    // be parsed is reported with a line.
    const Case cases[] = {
        {"not xml", "<commandbars><ribbon>", "line"},
        {"other root", "<layout/>", "not a command-bar definition"},
        {"duplicate id",
         "<commandbars><ribbon><tab id='1' caption='A'><group id='2' caption='G'>"
         "<button id='3' key='ID_A'/><button id='3' key='ID_B'/></group></tab></ribbon>"
         "</commandbars>",
         "id 3 is used twice"},
        {"missing id", "<commandbars><ribbon><tab caption='A'/></ribbon></commandbars>",
         "positive numeric id"},
        {"unknown control",
         "<commandbars><ribbon><tab id='1' caption='A'><group id='2' caption='G'>"
         "<slider id='3'/></group></tab></ribbon></commandbars>",
         "unknown control <slider>"},
        {"bad image colour",
         "<commandbars><images><image id='1' glyph='x' color='nocolour'/></images>"
         "</commandbars>",
         "colour"},
    };
    for (const Case& c : cases) {
        QObject owner;
        RibbonLoader::Definition definition;
        QString error;
        EXPECT_FALSE(RibbonLoader::parse(c.document, &owner, &definition, &error)) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.message)))
            << c.name << ": " << error.toStdString();
        // The loader creates controls as children of owner, so an empty child list means nothing
        // made for a refused document survives.
        EXPECT_TRUE(owner.children().isEmpty()) << c.name;
    }
}

TEST(RibbonLoader, ReadsControlsWithTheirSettings) {
    const char* document =
        "<commandbars><systemmenu caption='Archivio'><button id='9' key='ID_ESCI'/></systemmenu>"
        "<ribbon><tab id='1' caption='Casa'><group id='2' caption='Gruppo'>"
        "<button id='3' key='ID_A' caption='A' size='large' image='7' checked='true'/>"
        "<combo id='4' key='ID_C' width='90' selected='2'><item>uno</item><item>due</item>"
        "</combo>"
        "<popup id='5' key='ID_P'><checkbox id='6' key='ID_K' visible='false'/></popup>"
        "</group></tab></ribbon></commandbars>";
    QObject owner;
    RibbonLoader::Definition d;
    QString error;
    ASSERT_TRUE(RibbonLoader::parse(document, &owner, &d, &error)) << error.toStdString();
    EXPECT_EQ(d.systemCaption, QStringLiteral("Archivio"));
    ASSERT_EQ(d.systemMenu.size(), 1);
    ASSERT_EQ(d.tabs.size(), 1);
    // The first group holds the button, the combo and the popup. The checkbox belongs to the
    // popup, which is why the count is 3.
    const QList<CommandBarControl*> controls = d.tabs[0]->groups().at(0)->controls();
    ASSERT_EQ(controls.size(), 3);
    EXPECT_TRUE(controls[0]->isLarge());
    EXPECT_TRUE(controls[0]->isChecked());
    EXPECT_EQ(controls[0]->iconId(), 7);
    EXPECT_EQ(controls[1]->width(), 90);
    // selected='2' counts from 1, so it picks "due".
    EXPECT_EQ(controls[1]->listIndex(), 2);
    EXPECT_EQ(controls[1]->text(), QStringLiteral("due"));
    ASSERT_EQ(controls[2]->children().size(), 1);
    EXPECT_EQ(controls[2]->children()[0]->type(), CommandBarControl::CheckBox);
    // visible='false' is read onto the control.
    EXPECT_FALSE(controls[2]->children()[0]->isVisible());
}
