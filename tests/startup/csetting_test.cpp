// Window and grid settings: what a save writes, what a load applies (or
// refuses), the column-width files, the theme name and the command-bar
// layout, and settings written at one run being read at the next.
#include "startupfixture.h"

#include "platform/commandbars/commandbars.h"
#include "platform/commandbars/ribbonbar.h"
#include "platform/grid/datagrid.h"
#include "platform/registry/registrystore.h"
#include "startup/cregistry.h"
#include "startup/csetting.h"
#include "startup/fsplash.h"
#include "startup/windowsettings.h"
#include "support/faultydisk.h"
#include "support/stepsnoted.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

class SettingTest : public StartupFixture {
protected:
    // Each test starts with a fresh cRegistry and a data path inside this test's own folder, both
    // set before fMain::Instance builds the window, so the window and every later load or save see
    // this test's state and not one left by an earlier test.
    void SetUp() override {
        StartupFixture::SetUp();
        bMain::oRegistry = std::make_shared<cRegistry>();
        bMain::sPathDati = path("documents") + '/';
        // No data folder is installed here: the window reports its missing
        // ribbon files while it is created.
        DialogRecorder creation;
        // The recorder lives only for this block, so any box shown while the window is built is
        // caught here and never reaches a test's own recorder.
        window = fMain::Instance();
    }

    // The text stored under the main window's section, or nullopt.
    std::optional<QString> stored(const char* name) {
        // Reads straight from the user store instead of through cSetting, so a test checks what a
        // save really wrote; a failed query gives nullopt, which lets a test prove a value was not
        // written at all.
        registry::Value v;
        if (registry::Store::user().queryValue(registry::HKEY_CURRENT_USER,
                                               cSetting::SectionKey(window),
                                               QString::fromLatin1(name), &v) != registry::Success)
            return std::nullopt;
        // The last byte of the raw data is dropped before decoding, so the comparison is with the
        // stored text alone.
        return QString::fromUtf8(v.data.left(v.data.size() - 1));
    }

    void store(const char* name, const QString& text) {
        // Writes through cRegistry as REG_SZ, the same kind of value a save writes, so a later
        // load reads these texts exactly as it would read the program's own.
        cRegistry reg;
        reg.setValueEx(cRegistry::HKEY_CURRENT_USER, cSetting::SectionKey(window),
                       QString::fromLatin1(name), cRegistry::REG_SZ, QVariant(), text);
    }

    // Gives a grid `columns` columns of the given width.
    static QStandardItemModel* giveColumns(QTableView* grid, int columns, int width) {
        // The model has one row and is parented to the grid, so it is freed with the grid; it
        // replaces whatever model the grid had, and each call starts from a known column count.
        auto* model = new QStandardItemModel(1, columns, grid);
        grid->setModel(model);
        for (int i = 0; i < columns; ++i) {
            // The window's grids hide some designed columns; these are all shown.
            grid->setColumnHidden(i, false);
            grid->setColumnWidth(i, width);
        }
        return model;
    }

    static QList<int> widthsOf(QTableView* grid) {
        // Every model column is read, hidden or not, so a width a load skipped shows up as the
        // width giveColumns gave.
        QList<int> widths;
        for (int i = 0; i < grid->model()->columnCount(); ++i)
            widths.append(grid->columnWidth(i));
        return widths;
    }

    cSetting setting;
    fMain* window = nullptr;
};

TEST_F(SettingTest, TheSectionIsNamedAfterTitleAndForm) {
    // The key is built from the application title and the form's name; setting a new title changes
    // only the title part, so settings saved under one title are not read under another.
    EXPECT_EQ(cSetting::SectionKey(window),
              QStringLiteral("Software\\OrvantoWorks\\Brimlo Desk\\Setting_fMain"));
    AppTitle::setTitle(QStringLiteral("Lestaro"));
    EXPECT_EQ(cSetting::SectionKey(window),
              QStringLiteral("Software\\OrvantoWorks\\Lestaro\\Setting_fMain"));
}

TEST_F(SettingTest, AFirstRunOpensMaximisedOverTheDefaultPlacement) {
    // With no section stored, the grid has no width file here either, so its three columns must
    // keep 77 after the load.
    giveColumns(window->gridPallet->view(), 3, 77);
    window->ColorCurrPos = 3;
    window->ColorCurrVal = 5;
    DialogRecorder recorder;
    // An empty registry is not an error: no box is shown, the window opens maximised, its normal
    // placement takes the default rectangle and both colour values replace 3 and 5 with their
    // defaults.
    setting.LoadAllFormSetting(window);
    EXPECT_TRUE(recorder.shown.isEmpty());
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window->normalGeometry(), QRect(50, 50, 1000, 600));
    EXPECT_EQ(window->ColorCurrPos, 10);
    EXPECT_EQ(window->ColorCurrVal, 0xA0A0FF);
    EXPECT_EQ(widthsOf(window->gridPallet->view()), (QList<int>{77, 77, 77}));
}

TEST_F(SettingTest, SavingWritesTheStateAndOnlyANormalPlacement) {
    // Placement is stored in twips, so the expected texts below are the pixel values multiplied by
    // these factors.
    const int tx = cSetting::TwipsPerPixelX();
    const int ty = cSetting::TwipsPerPixelY();
    const struct {
        const char* name;
        Qt::WindowState state;
        const char* windowState;
        bool placementWritten;
    } cases[] = {
        {"normal", Qt::WindowNoState, "0", true},
        {"maximised", Qt::WindowMaximized, "2", false},
        {"minimised", Qt::WindowMinimized, "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The section is deleted before each case, so a Left that is missing after the save proves
        // that this save did not write it.
        registry::Store::user().deleteKey(registry::HKEY_CURRENT_USER,
                                          cSetting::SectionKey(window));
        // The state is cleared before setGeometry so the geometry set becomes the normal
        // placement, then the case's state is applied over it; maximised and minimised windows
        // therefore still have a normal placement of 100,120,800,500 that the save must not write.
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(100, 120, 800, 500);
        window->setWindowState(c.state);
        window->ColorCurrPos = 14;
        window->ColorCurrVal = 255;
        setting.SaveAllFormSetting(window);
        // Only a maximised window stores "2"; a minimised one stores "0", the same as a normal
        // one, so the next start does not open it minimised.
        EXPECT_EQ(stored("WindowState"), QString::fromLatin1(c.windowState));
        EXPECT_EQ(stored("ColorCurrPos"), QStringLiteral("14"));
        EXPECT_EQ(stored("ColorCurrVal"), QStringLiteral("255"));
        if (c.placementWritten) {
            EXPECT_EQ(stored("Left"), QString::number(100 * tx));
            EXPECT_EQ(stored("Top"), QString::number(120 * ty));
            EXPECT_EQ(stored("Width"), QString::number(800 * tx));
            EXPECT_EQ(stored("Height"), QString::number(500 * ty));
        } else {
            EXPECT_EQ(stored("Left"), std::nullopt);
        }
    }
}

// A value that is not a number is named with its section and file in one
// Italian warning, as an unreadable file is, and takes its default; what
// comes before and after it is still applied, the placement edge by edge.
TEST_F(SettingTest, AValueThatIsNotANumberIsNamedAndTakesItsDefault) {
    // Twips factors for building stored values from pixels, as a save writes them.
    const int tx = cSetting::TwipsPerPixelX();
    const int ty = cSetting::TwipsPerPixelY();
    const struct {
        const char* name;
        std::vector<std::pair<const char*, QString>> values;
        const char* wrong;
        bool maximised;
        QRect placement;
    } cases[] = {
        {"window state in letters",
         {{"WindowState", QStringLiteral("massimizzata")},
          {"Left", QString::number(100 * tx)},
          {"Top", QString::number(80 * ty)}},
         "WindowState",
         true,
         QRect(100, 80, 1000, 600)},
        {"empty text is not missing",
         {{"WindowState", QString()}},
         "WindowState",
         true,
         QRect(50, 50, 1000, 600)},
        {"a bad top keeps the left before it",
         {{"WindowState", QStringLiteral("0")},
          {"Left", QString::number(120 * tx)},
          {"Top", QStringLiteral("alto")},
          {"Width", QString::number(700 * tx)}},
         "Top",
         false,
         QRect(120, 50, 700, 600)},
    };
    // In each case the bad value sits among good ones: the first case shows a bad state with a
    // good placement, the second shows that an empty text counts as present and wrong, and the
    // third shows that Left and Width around a bad Top still apply while Top and Height fall back
    // to 50 and 600.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        registry::Store::user().deleteKey(registry::HKEY_CURRENT_USER,
                                          cSetting::SectionKey(window));
        for (const auto& [name, text] : c.values)
            store(name, text);
        // Stored after the bad value, so ColorCurrPos reading 7 shows the load went on past the
        // error instead of stopping at it.
        store("ColorCurrPos", QStringLiteral("7"));
        giveColumns(window->gridCamion->view(), 2, 90);
        // A grid width file is written too, so the test also shows that a bad registry value does
        // not keep the grid widths from loading.
        writeFile(bMain::sPathDati + "GridContainer.dll", "200\r\n300\r\n");
        window->setWindowState(Qt::WindowNoState);
        // The window is first set to a known normal place and a different ColorCurrPos, so every
        // expected value below can only come from the load.
        window->setGeometry(10, 10, 300, 200);
        window->ColorCurrPos = 21;
        // The splash is loaded so the load's progress steps are recorded; the trail must match the
        // one a clean load gives in GridFilesSetTheFirstColumnsAndIgnoreTheRest, so a bad value
        // neither skips nor adds a step.
        fSplash::Load();
        DialogRecorder recorder;
        setting.LoadAllFormSetting(window);
        const QList<int> trail = fSplash::ProgressTrail();
        fSplash::Unload();
        // Exactly one box for all the load's problems; the report must name the wrong value, the
        // section key and the store's file path.
        ASSERT_EQ(recorder.shown.size(), 1);
        EXPECT_EQ(recorder.shown[0].mainIcon, int(TaskDialog::WarningIcon));
        EXPECT_EQ(recorder.shown[0].mainInstruction,
                  QStringLiteral("Impostazioni della finestra non valide"));
        const QString& report = recorder.shown[0].content;
        EXPECT_TRUE(report.contains(QString::fromLatin1(c.wrong) + " = \""))
            << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("non è un numero: al suo posto si usa il "
                                                   "valore predefinito")))
            << report.toStdString();
        EXPECT_TRUE(report.contains(cSetting::SectionKey(window))) << report.toStdString();
        EXPECT_TRUE(report.contains(registry::Store::user().filePath())) << report.toStdString();
        EXPECT_EQ(bool(window->windowState() & Qt::WindowMaximized), c.maximised);
        EXPECT_EQ(window->normalGeometry(), c.placement);
        EXPECT_EQ(window->ColorCurrPos, 7);
        EXPECT_EQ(widthsOf(window->gridCamion->view()), (QList<int>{200, 300}));
        // Same progress steps as a load with no bad values.
        EXPECT_EQ(trail, (QList<int>{32, 34, 38, 40, 41, 42, 44, 45, 48, 50}));
    }
}

// A settings file that cannot be read is said once at start with its name;
// the defaults apply, and the close leaves the file as it is without naming
// it again.
TEST_F(SettingTest, AnUnreadableSettingsFileIsNamedAndNeverWrittenOver) {
    const QString file = registry::Store::user().filePath();
    const struct {
        const char* name;
        bool folder;
        QByteArray content;
        const char* problem;
    } cases[] = {
        {"not JSON", false, QByteArray("{ \"keys\": broken"), "non è JSON valido"},
        {"a folder in its place", true, QByteArray(), "non è un file"},
        {"JSON of another shape", false, QByteArray("{\"keys\": {\"HKEY_CURRENT_USER\": []}}"),
         "non contiene impostazioni"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both a file and a folder are removed, because the previous case may have left either one
        // at this path.
        QFile::remove(file);
        QDir(file).removeRecursively();
        // The parent folder is created first, so writeFile or mkpath can put the case's content in
        // place even on the first pass.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        if (c.folder)
            ASSERT_TRUE(QDir().mkpath(file));
        else
            writeFile(file, c.content);
        // The grid width file is not in the settings store, so its widths 200 and 300 must still
        // load while the store itself is unreadable.
        giveColumns(window->gridCamion->view(), 2, 90);
        writeFile(bMain::sPathDati + "GridContainer.dll", "200\r\n300\r\n");
        {
            DialogRecorder recorder;
            setting.LoadAllFormSetting(window);
            ASSERT_EQ(recorder.shown.size(), 1);
            EXPECT_EQ(recorder.shown[0].mainIcon, 1);
            EXPECT_TRUE(recorder.shown[0].content.contains(file));
            EXPECT_TRUE(recorder.shown[0].content.contains(QString::fromUtf8(c.problem)))
                << recorder.shown[0].content.toStdString();
        }
        // With the store unreadable every window value takes its default, the same as on a first
        // run.
        EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(window->normalGeometry(), QRect(50, 50, 1000, 600));
        EXPECT_EQ(widthsOf(window->gridCamion->view()), (QList<int>{200, 300}));
        {
            DialogRecorder recorder;
            // The save must neither show a box nor touch the file: a folder stays a folder and a
            // file keeps its bytes, so the user's unreadable settings are not replaced by
            // defaults.
            setting.SaveAllFormSetting(window);
            EXPECT_TRUE(recorder.shown.isEmpty())
                << "named again at close: " << recorder.shown.value(0).content.toStdString();
        }
        EXPECT_EQ(QFileInfo(file).isDir(), c.folder);
        if (!c.folder) {
            QFile in(file);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            EXPECT_EQ(in.readAll(), c.content);
        }
    }
    // Removes a folder the last case may have left where the settings file goes, so later tests
    // find a plain path.
    QDir(file).removeRecursively();
}

// A settings file that becomes unreadable while the program runs, after a
// start that read it, is named by the first close and by no later one.
TEST_F(SettingTest, ASettingsFileSpoiltDuringTheRunIsNamedAtTheFirstClose) {
    const QString file = registry::Store::user().filePath();
    // A good value is stored first, so the load below reads the file without complaint.
    store("WindowState", QStringLiteral("2"));
    {
        DialogRecorder recorder;
        setting.LoadAllFormSetting(window);
        ASSERT_TRUE(recorder.shown.isEmpty()) << recorder.shown[0].content.toStdString();
    }
    // The file is spoilt only after the load, so the close is the first to find it unreadable.
    writeFile(file, "{ \"keys\": broken");
    // Drives two saves in a row: the first must show one box naming the file, the second none.
    for (const qsizetype said : {1, 0}) {
        DialogRecorder recorder;
        setting.SaveAllFormSetting(window);
        ASSERT_EQ(recorder.shown.size(), said);
        if (said)
            EXPECT_TRUE(recorder.shown[0].content.contains(file + QStringLiteral("\" non può "
                                                                                 "essere letto")))
                << recorder.shown[0].content.toStdString();
    }
}

// A settings file the planner made read-only is left as it is, with its
// permissions, and named once in a run, in the one message that names
// whatever else could not be saved; a later save of the same run says
// nothing more.
TEST_F(SettingTest, AReadOnlySettingsFileIsLeftAsItIsAndNamedOncePerRun) {
    store("WindowState", QStringLiteral("0"));
    const QString file = registry::Store::user().filePath();
    // A grid width file in the data folder is made read-only as well, so one save meets two files
    // it cannot write.
    const QString grid = bMain::sPathDati + "GridColor.dll";
    writeFile(grid, "11\r\n");
    const auto readOnly = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup;
    for (const QString& f : {file, grid})
        ASSERT_TRUE(QFile::setPermissions(f, readOnly));
    auto content = [](const QString& f) {
        QFile in(f);
        // A file that cannot be opened reads as "(missing)", which never equals real content, so a
        // removed file fails the comparison.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(missing)");
    };
    const QByteArray before = content(file);
    giveColumns(window->gridColor->view(), 1, 90);
    // Maximised, so a written state would be "2"; reading "0" at the end shows the store was not
    // written.
    window->setWindowState(Qt::WindowMaximized);
    {
        DialogRecorder recorder;
        setting.SaveAllFormSetting(window);
        // Both the settings file and the grid file must be named in one message, without a raw
        // technical text containing "Failed".
        ASSERT_EQ(recorder.shown.size(), 1) << "one message, not one per value";
        const TaskDialog::Message& said = recorder.shown[0];
        EXPECT_EQ(said.mainInstruction, QStringLiteral("Impostazioni non salvate"));
        EXPECT_TRUE(
            said.content.contains(QStringLiteral("le impostazioni della finestra: il file \"") +
                                  file + QStringLiteral("\" è in sola lettura")))
            << said.content.toStdString();
        EXPECT_TRUE(said.content.contains(QStringLiteral("il file GridColor.dll")))
            << said.content.toStdString();
        EXPECT_FALSE(said.content.contains(QStringLiteral("Failed"))) << said.content.toStdString();
    }
    {
        DialogRecorder recorder;
        // A second save in the same run still reports the read-only grid file, but not the
        // settings file already named.
        setting.SaveAllFormSetting(window);
        ASSERT_EQ(recorder.shown.size(), 1) << "the grid file, not the settings file again";
        EXPECT_FALSE(recorder.shown[0].content.contains(file))
            << recorder.shown[0].content.toStdString();
    }
    EXPECT_EQ(content(file), before);
    EXPECT_EQ(stored("WindowState"), QStringLiteral("0"));
    // Masks out Qt's ReadUser, WriteUser and ExeUser flags, which depend on who runs the test,
    // leaving the owner, group and other bits of the file itself.
    const QFile::Permissions fileBits = ~QFile::Permissions(0x0f00);
    EXPECT_EQ(QFile::permissions(file) & fileBits, QFile::ReadOwner | QFile::ReadGroup);
}

// Grid-width files that cannot be written at close are named once; the
// window's own values are saved all the same.
TEST_F(SettingTest, GridFilesThatCannotBeWrittenAreNamedOnce) {
    // Points the data path at a folder that does not exist, so no grid width file can be written.
    bMain::sPathDati = path("documents/gone") + '/';
    giveColumns(window->gridPallet->view(), 2, 70);
    DialogRecorder recorder;
    setting.SaveAllFormSetting(window);
    ASSERT_EQ(recorder.shown.size(), 1);
    const QString& text = recorder.shown[0].content;
    EXPECT_EQ(recorder.shown[0].mainInstruction, QStringLiteral("Impostazioni non salvate"));
    // The one message names every entry of kGridFiles and the folder, not just the grid given
    // columns above.
    for (const cSetting::GridFile& f : cSetting::kGridFiles)
        EXPECT_TRUE(text.contains(QLatin1String(f.file))) << f.file;
    EXPECT_TRUE(text.contains(bMain::sPathDati)) << text.toStdString();
    // The registry values are saved even though every grid file failed.
    EXPECT_TRUE(stored("WindowState").has_value());
}

// A grid file the planner made read-only keeps its widths and its
// permissions and is named; a writable one keeps who may read and write it.
TEST_F(SettingTest, AReadOnlyGridFileIsLeftAsItIsAndNamed) {
    const QString readOnly = bMain::sPathDati + "GridColor.dll";
    const QString writable = bMain::sPathDati + "GridCountry.dll";
    writeFile(readOnly, "11\r\n");
    writeFile(writable, "12\r\n");
    const auto owner = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(readOnly, owner));
    // The writable file is left without group write; after the save it must keep exactly the bits
    // it had, so rewriting a file does not widen who may write it.
    ASSERT_TRUE(QFile::setPermissions(writable, owner | QFile::WriteOwner | QFile::WriteUser));
    giveColumns(window->gridColor->view(), 1, 90);
    giveColumns(window->gridCountry->view(), 1, 95);
    DialogRecorder recorder;
    setting.SaveAllFormSetting(window);
    ASSERT_EQ(recorder.shown.size(), 1);
    const QString& text = recorder.shown[0].content;
    EXPECT_TRUE(text.contains(QStringLiteral("il file GridColor.dll nella cartella")) &&
                text.contains(QStringLiteral("(sola lettura)")))
        << text.toStdString();
    auto content = [](const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(missing)");
    };
    // The read-only file keeps its old width 11 instead of the grid's 90.
    EXPECT_EQ(content(readOnly), QByteArray("11\r\n"));
    // The user's bits say what this user may do; the owner's are the file's.
    const QFile::Permissions fileBits = ~QFile::Permissions(0x0f00);
    EXPECT_EQ(QFile::permissions(readOnly) & fileBits, QFile::ReadOwner | QFile::ReadGroup);
    // The writable file holds the grid's new width, one line ending in CRLF.
    EXPECT_EQ(content(writable), QByteArray("95\r\n"));
    EXPECT_EQ(QFile::permissions(writable) & fileBits,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

// A grid file that the full disk cannot take keeps its widths, and is named,
// rather than being replaced by a file cut short.
TEST_F(SettingTest, AGridFileOnAFullDiskKeepsItsWidthsAndIsNamed) {
    const QString file = bMain::sPathDati + "GridColor.dll";
    writeFile(file, "11\r\n");
    giveColumns(window->gridColor->view(), 1, 90);
    DialogRecorder recorder;
    {
        // The simulated full disk applies only inside this block; the recorder outside it still
        // catches the box the save shows.
        FaultyDisk disk;
        disk.addPlainFiles(bMain::sPathDati, FaultyDisk::Full);
        setting.SaveAllFormSetting(window);
    }
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The old content survives whole, so the save never truncates the file before knowing the new
    // content fits.
    EXPECT_EQ(in.readAll(), QByteArray("11\r\n"));
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_TRUE(recorder.shown[0].content.contains(QStringLiteral("GridColor.dll")))
        << recorder.shown[0].content.toStdString();
}

TEST_F(SettingTest, GridFilesSetTheFirstColumnsAndIgnoreTheRest) {
    const struct {
        const char* name;
        std::optional<QByteArray> file;
        QList<int> widths;
    } cases[] = {
        {"no file keeps the designed widths", std::nullopt, {60, 60, 60, 60}},
        {"empty file changes nothing", QByteArray(), {60, 60, 60, 60}},
        {"fewer lines set only the first columns",
         QByteArray("120\r\n80.5\r\n"),
         {120, 80, 60, 60}},
        {"extra lines change nothing more",
         QByteArray("41\n42\n43\n44\n45\n46\n"),
         {41, 42, 43, 44}},
        {"a line without a number gives 0", QByteArray("abc\r\n150 px\r\n"), {0, 150, 60, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets the grid to four columns of 60 and removes the file, so no case sees a
        // width or file left by the one before.
        giveColumns(window->gridOptim->view(), 4, 60);
        QFile::remove(bMain::sPathDati + "GridOptim.dll");
        if (c.file)
            writeFile(bMain::sPathDati + "GridOptim.dll", *c.file);
        fSplash::Load();
        DialogRecorder recorder;
        // A missing, empty or odd file shows no box; widths come from the lines read in order, for
        // example "80.5" rounds to 80, "150 px" reads its leading 150, "abc" gives 0, and lines
        // past the fourth column are ignored.
        setting.LoadAllFormSetting(window);
        const QList<int> trail = fSplash::ProgressTrail();
        fSplash::Unload();
        EXPECT_TRUE(recorder.shown.isEmpty());
        EXPECT_EQ(widthsOf(window->gridOptim->view()), c.widths);
        EXPECT_EQ(trail, (QList<int>{32, 34, 38, 40, 41, 42, 44, 45, 48, 50}));
    }
}

TEST_F(SettingTest, SavedGridFilesHoldTheLastWidthsOnly) {
    // Widths are set after giveColumns, so the saved file reflects these and not the initial 10.
    giveColumns(window->gridColor->view(), 3, 10);
    window->gridColor->view()->setColumnWidth(0, 100);
    window->gridColor->view()->setColumnWidth(1, 64);
    window->gridColor->view()->setColumnWidth(2, 250);
    setting.SaveAllFormSetting(window);
    // A second save with a changed middle width must replace the file, not add to it: the file
    // holds three lines, with 70 in the middle.
    window->gridColor->view()->setColumnWidth(1, 70);
    setting.SaveAllFormSetting(window);
    auto content = [&](const char* file) {
        QFile in(bMain::sPathDati + file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(missing)");
    };
    EXPECT_EQ(content("GridColor.dll"), QByteArray("100\r\n70\r\n250\r\n"));
    // The other grids keep one line per designed column.
    for (const cSetting::GridFile& f : cSetting::kGridFiles) {
        // Every other grid named in kGridFiles is found by its object name and must have one
        // CRLF-ended line per model column.
        if (QString::fromLatin1(f.grid) != QLatin1String("gridColor")) {
            auto* grid = window->findChild<QTableView*>(QString::fromLatin1(f.grid));
            ASSERT_NE(grid, nullptr) << f.grid;
            EXPECT_EQ(content(f.file).count("\r\n"), grid->model()->columnCount()) << f.file;
        }
    }
}

TEST(GridWidthText, WholeNumbersHalvesToEvenWithin16Bits) {
    const struct {
        double width;
        const char* line;
    } cases[] = {{1234.5, "1234"}, {1235.5, "1236"},   {-3, "-3"},
                 {40000, "32767"}, {-40000, "-32768"}, {0.4, "0"}};
    // Widths round half to even, so 1234.5 becomes 1234 and 1235.5 becomes 1236, and are clamped
    // to the 16-bit signed range, so 40000 becomes 32767 and -40000 becomes -32768.
    for (const auto& c : cases)
        EXPECT_EQ(cSetting::WidthFileText({c.width}), QByteArray(c.line) + "\r\n") << c.width;
    // No widths give an empty file, not a lone line break.
    EXPECT_EQ(cSetting::WidthFileText({}), QByteArray());
    // Reading accepts leading spaces and exponents, so " 7.5e1" gives 75; a line that is not a
    // number, such as ".x", gives 0 instead of being skipped, so later lines keep their column.
    EXPECT_EQ(cSetting::WidthsOfFileText("12\r\n-4\r\n 7.5e1\r\n.x\r\n"),
              (QList<int>{12, -4, 75, 0}));
}

// Where a restored window opens, on desktops of one and of two screens (the
// second left of the primary one, which comes first).
TEST(WindowPlacement, APlaceIsKeptOnlyWhereItLiesOnAScreen) {
    const QRect small(0, 0, 1024, 768);
    const QList<QRect> one = {small};
    const QList<QRect> two = {QRect(0, 0, 1920, 1080), QRect(-1280, 0, 1280, 1024)};
    const QRect byDefault(50, 50, 1000, 600);
    // An edge this large still fits in an int when multiplied by 15, the factor used in the twips
    // test below, so it tests the largest placement the store could yield.
    const int far = 2147483647 / 15;
    const struct {
        const char* name;
        QList<QRect> screens;
        QRect wanted;
        QRect opens;
    } cases[] = {
        {"wholly on the screen stays", one, QRect(10, 20, 800, 500), QRect(10, 20, 800, 500)},
        {"the default past a 1024-pixel screen moves onto it", one, byDefault,
         QRect(24, 50, 1000, 600)},
        {"partly below the screen moves up", one, QRect(100, 500, 800, 500),
         QRect(100, 268, 800, 500)},
        {"partly left of the only screen moves right", one, QRect(-80, 30, 900, 500),
         QRect(0, 30, 900, 500)},
        {"larger than the screen takes the screen", one, QRect(-100, -100, 5000, 4000), small},
        {"entirely left of and above the screen takes the default", one,
         QRect(-3000, -2000, 1000, 600), QRect(24, 50, 1000, 600)},
        {"edges at the largest number take the default", one, QRect(far, far, far, far),
         QRect(24, 50, 1000, 600)},
        {"no size takes the default", one, QRect(300, 200, 0, 0), QRect(24, 50, 1000, 600)},
        {"on the screen left of the primary keeps its negative edge", two,
         QRect(-1200, 30, 900, 500), QRect(-1200, 30, 900, 500)},
        {"across two screens goes onto the one that holds most of it", two,
         QRect(-300, 100, 1000, 600), QRect(0, 100, 1000, 600)},
        {"without screens nothing moves", {}, QRect(-3000, 0, 10, 10), QRect(-3000, 0, 10, 10)},
    };
    // Worked cases: the default 50..1050 across a 1024-wide screen shifts left by 26 to x 24; a
    // window from y 500 with height 500 ends at 1000 past 768, so it moves up to 268; across two
    // screens it lands on the one it overlaps most, 700 pixels of the primary against 300 of the
    // left one.
    for (const auto& c : cases)
        EXPECT_EQ(WindowSettings::fitOnScreens(c.wanted, c.screens, byDefault), c.opens) << c.name;
    // A fallback that meets no screen goes onto the primary one.
    EXPECT_EQ(WindowSettings::fitOnScreens(QRect(), two, QRect(5000, 5000, 2500, 600)),
              QRect(0, 480, 1920, 600));
}

TEST(WindowPlacement, StoredTwipsBecomePixelsWithinReach) {
    const struct {
        double twips;
        int pixels;
    } cases[] = {{1500, 100},      {-1200, -80},         {22, 1},           {2147483647.0, 1 << 24},
                 {1e300, 1 << 24}, {-1e300, -(1 << 24)}, {qQNaN(), 1 << 24}};
    // With 15 twips per pixel, 1500 gives 100, -1200 gives -80 and 22 rounds to 1; huge values
    // clamp to plus or minus 1 << 24, and NaN gives the positive limit.
    for (const auto& c : cases)
        EXPECT_EQ(WindowSettings::pixelsOfTwips(c.twips, 15), c.pixels) << c.twips;
}

// Placements read from the settings on the test's own screen: what lies off
// it opens on it, and the close stores the place the window really had.
TEST_F(SettingTest, AStoredPlaceOffTheScreenOpensOnIt) {
    const int tx = cSetting::TwipsPerPixelX();
    const int ty = cSetting::TwipsPerPixelY();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The screen must hold the default 1000 by 600 window at 50,50, so cases that take the default
    // can expect it unchanged.
    ASSERT_GE(screen.width(), 1100);
    ASSERT_GE(screen.height(), 700);
    // Formats an already computed twips value as the text a save would store.
    auto pixels = [](int n) {
        return QString::number(n);
    };
    const struct {
        const char* name;
        QString left, top, width, height;
        QRect opens;
    } cases[] = {
        {"negative edges", pixels(-3000 * tx), pixels(-2000 * ty), pixels(1000 * tx),
         pixels(600 * ty), QRect(50, 50, 1000, 600)},
        {"edges at the largest number", QStringLiteral("2147483647"), QStringLiteral("2147483647"),
         QStringLiteral("2147483647"), QStringLiteral("2147483647"), QRect(50, 50, 1000, 600)},
        {"larger than the screen", pixels(100 * tx), pixels(100 * ty),
         pixels((screen.width() + 400) * tx), pixels((screen.height() + 300) * ty), screen},
        {"past the right edge", pixels((screen.right() - 200) * tx), pixels(100 * ty),
         pixels(1000 * tx), pixels(600 * ty), QRect(screen.right() + 1 - 1000, 100, 1000, 600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        registry::Store::user().deleteKey(registry::HKEY_CURRENT_USER,
                                          cSetting::SectionKey(window));
        store("WindowState", QStringLiteral("0"));
        store("Left", c.left);
        store("Top", c.top);
        store("Width", c.width);
        store("Height", c.height);
        DialogRecorder recorder;
        setting.LoadAllFormSetting(window);
        EXPECT_TRUE(recorder.shown.isEmpty());
        EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(window->frameGeometry(), c.opens);
        // The close stores where the window really opened, so the next start does not reopen it
        // off screen.
        setting.SaveAllFormSetting(window);
        EXPECT_EQ(stored("Left"), QString::number(c.opens.x() * tx));
        EXPECT_EQ(stored("Width"), QString::number(c.opens.width() * tx));
    }
}

TEST_F(SettingTest, ThemeNameAndCommandBarLayout) {
    // Without a stored theme the load returns the default name; an empty name saved after it reads
    // back empty instead of the default.
    EXPECT_EQ(setting.LoadMotiveMain(window), QStringLiteral("Office2010.dll"));
    setting.SaveMotiveMain(window, QStringLiteral("Office2016Black.dll"));
    EXPECT_EQ(setting.LoadMotiveMain(window), QStringLiteral("Office2016Black.dll"));
    setting.SaveMotiveMain(window, QString());
    EXPECT_EQ(setting.LoadMotiveMain(window), QString());

    DialogRecorder recorder;
    // The layout is saved under the current title, so loading it under another title finds
    // nothing.
    setting.SaveSettingCommandBars(window);
    EXPECT_TRUE(recorder.shown.isEmpty());
    EXPECT_TRUE(window->CmdBars->loadCommandBars("OrvantoWorks", "Brimlo Desk", "Layout_fMain"));
    EXPECT_FALSE(window->CmdBars->loadCommandBars("OrvantoWorks", "Lestaro", "Layout_fMain"));

    // A plain widget without command bars gets the save's error report, which names the routine
    // that failed.
    QWidget plain;
    plain.setObjectName(QStringLiteral("fAltro"));
    setting.SaveSettingCommandBars(&plain);
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_TRUE(recorder.shown[0].content.contains("Routine: cSetting.SaveSettingCommandBars()"));
}

// A command-bar layout that cannot be stored is named with its file, in
// Italian; one the planner made read-only is left as it is.
TEST_F(SettingTest, ACommandBarLayoutThatCannotBeStoredIsNamed) {
    const QString file = CommandBars::layoutFile("OrvantoWorks", "Brimlo Desk");
    const struct {
        const char* name;
        bool readOnly;
        const char* said;
    } cases[] = {
        {"read-only file", true, "\" è in sola lettura e non è stato modificato"},
        {"full disk", false, "\" non può essere scritto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is a run of its own: what a run said is not said again.
        bMain::oRegistry = std::make_shared<cRegistry>();
        // The layout file is removed and the ribbon set not minimised, so the save below writes a
        // known baseline to compare with.
        QFile::remove(file);
        window->CmdBars->ribbonBar()->setMinimized(false);
        ASSERT_TRUE(
            window->CmdBars->saveCommandBars("OrvantoWorks", "Brimlo Desk", "Layout_fMain"));
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray before = in.readAll();
        in.close();
        // Minimising the ribbon makes the next save's layout differ from the baseline, so an
        // unchanged file shows the save was refused and not just the same.
        window->CmdBars->ribbonBar()->setMinimized(true);
        DialogRecorder recorder;
        if (c.readOnly) {
            ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser));
            setting.SaveSettingCommandBars(window);
        } else {
            FaultyDisk disk;
            disk.addPlainFiles(QFileInfo(file).absolutePath(), FaultyDisk::Full);
            setting.SaveSettingCommandBars(window);
        }
        ASSERT_EQ(recorder.shown.size(), 1);
        EXPECT_EQ(recorder.shown[0].mainInstruction, QStringLiteral("Impostazioni non salvate"));
        EXPECT_TRUE(recorder.shown[0].content.contains(file + QString::fromUtf8(c.said)))
            << recorder.shown[0].content.toStdString();
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), before);
        in.close();
        // The file is made writable again so the next case can remove and rewrite it.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
}

TEST_F(StartupFixture, SettingsWrittenAtOneRunAreReadAtTheNext) {
    install(dataFolder());
    DialogRecorder recorder;
    // A full start, close and release; the close writes what the second start below must read.
    ASSERT_TRUE(bMain::Main());
    fMain* first = fMain::Existing();
    first->setWindowState(Qt::WindowNoState);
    first->setGeometry(120, 90, 900, 640);
    first->ColorCurrPos = 17;
    // The frame geometry is taken after setGeometry, so the second window must open at the same
    // place, frame included.
    const QRect placed = first->frameGeometry();
    first->close();
    fMain::Release();
    // Release must leave bMain::oSetting empty, so the second Main builds its service objects anew
    // and truly rereads the stored settings.
    EXPECT_EQ(bMain::oSetting, nullptr) << "closing releases the service objects";

    ASSERT_TRUE(bMain::Main());
    fMain* second = fMain::Existing();
    EXPECT_FALSE(second->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(second->frameGeometry(), placed);
    EXPECT_EQ(second->ColorCurrPos, 17);
    EXPECT_TRUE(recorder.shown.isEmpty());
}

// A close writes the settings files on a thread of their own while the
// window goes on answering, so a busy disk never holds it still; what it
// wrote is what the next start reads.
TEST_F(StartupFixture, ClosingWritesTheSettingsBesideTheWindowWhichAnswers) {
    install(dataFolder());
    DialogRecorder recorder;
    ASSERT_TRUE(bMain::Main());
    fMain* window = fMain::Existing();
    window->setWindowState(Qt::WindowNoState);
    window->setGeometry(140, 70, 910, 650);
    window->ColorCurrPos = 23;
    const QRect placed = window->frameGeometry();
    QStringList writes;
    {
        // Runs named "write settings" are noted only while this object lives, so they are copied
        // out before the block ends.
        const StepsNoted noted(QStringLiteral("write settings"));
        window->close();
        writes = noted.runs();
    }
    fMain::Release();
    // The window's settings and grid widths, then the command-bar layout.
    EXPECT_EQ(writes, QStringList(2, QStringLiteral("write settings, the window answering")));

    ASSERT_TRUE(bMain::Main());
    EXPECT_EQ(fMain::Existing()->frameGeometry(), placed);
    EXPECT_EQ(fMain::Existing()->ColorCurrPos, 23);
    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.value(0).content.toStdString();
}

// Closing the program with both settings files made read-only leaves them
// as they are and names both in one warning, in Italian, instead of a
// technical box per value or a box per file.
TEST_F(StartupFixture, ClosingWithReadOnlySettingsFilesNamesEachOnce) {
    install(dataFolder());
    DialogRecorder recorder;
    ASSERT_TRUE(bMain::Main());
    // A first run, so both the settings store and the layout file exist before they are made
    // read-only.
    fMain::Existing()->close();
    fMain::Release();
    ASSERT_TRUE(recorder.shown.isEmpty());
    const QString files[] = {registry::Store::user().filePath(),
                             CommandBars::layoutFile("OrvantoWorks", "Brimlo Desk")};
    QByteArray before[2];
    for (int i = 0; i < 2; ++i) {
        QFile in(files[i]);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << files[i].toStdString();
        before[i] = in.readAll();
        ASSERT_TRUE(QFile::setPermissions(files[i], QFile::ReadOwner | QFile::ReadUser));
    }
    ASSERT_TRUE(bMain::Main());
    fMain* window = fMain::Existing();
    window->setWindowState(Qt::WindowNoState);
    window->setGeometry(120, 90, 900, 640);
    // Geometry and ribbon are changed so the close has new values to write to each file.
    window->CmdBars->ribbonBar()->setMinimized(true);
    window->close();
    fMain::Release();
    // value(1) gives an empty message when there is no second box, so the failure text works for
    // any count.
    ASSERT_EQ(recorder.shown.size(), 1) << recorder.shown.value(1).content.toStdString();
    EXPECT_EQ(recorder.shown[0].mainInstruction, QStringLiteral("Impostazioni non salvate"));
    const QString& said = recorder.shown[0].content;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(files[i].toStdString());
        // Each file appears exactly once in the message, not once per value it would have held.
        EXPECT_EQ(said.count(files[i]), 1) << said.toStdString();
        EXPECT_TRUE(said.contains(files[i] + QStringLiteral("\" è in sola lettura")))
            << said.toStdString();
        QFile in(files[i]);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), before[i]);
    }
}

// A close on a full disk: the files that could not be written are named
// together in the one warning of the settings, never in the
// application-error report nor in a box of the registry's own, and each
// keeps what it held. On the data folder's disk, the database choice and
// the grid widths; on the settings folder's, the window's settings and the
// command-bar layout.
TEST_F(StartupFixture, ClosingOnAFullDiskNamesTheDatabaseChoiceWithTheOtherSettings) {
    enum Folder { DataFolder, SettingsFolder };
    const struct {
        const char* name;
        Folder full;
    } cases[] = {{"the data folder's disk", DataFolder},
                 {"the settings folder's disk", SettingsFolder}};
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses a folder of its own, so files left by the first case do not meet the
        // second.
        useFolders(m_root.path() + "/full" + QString::number(index++));
        install(dataFolder());
        DialogRecorder recorder;
        // A first run leaves every settings file there.
        ASSERT_TRUE(bMain::Main());
        fMain::Existing()->close();
        fMain::Release();
        ASSERT_TRUE(recorder.shown.isEmpty()) << recorder.shown[0].content.toStdString();
        ASSERT_TRUE(bMain::Main());
        const QString settingsFolder = QFileInfo(registry::Store::user().filePath()).path();
        const QList<QString> files =
            c.full == DataFolder
                ? QList<QString>{bMain::sPathDati + "LayoutDataChoose.dll",
                                 bMain::sPathDati + "GridPallet.dll"}
                : QList<QString>{registry::Store::user().filePath(),
                                 CommandBars::layoutFile("OrvantoWorks", "Brimlo Desk")};
        if (c.full == DataFolder) {
            // Known contents are written to both data folder files, so their bytes can be compared
            // after the close.
            writeFile(files[0], "Container...: 1\r\nPallet......: 1\r\nArticoli....: 1\r\n");
            writeFile(files[1], "11\r\n");
        }
        QList<QByteArray> before;
        for (const QString& file : files) {
            QFile in(file);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
            before << in.readAll();
        }
        fMain* window = fMain::Existing();
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(120, 90, 900, 640);
        window->CmdBars->ribbonBar()->setMinimized(true);
        {
            FaultyDisk disk;
            // Only the folder of this case's disk behaves as full, so the files on the other disk
            // are written normally and only this case's two files should be named.
            disk.addPlainFiles(c.full == DataFolder ? bMain::sPathDati : settingsFolder,
                               FaultyDisk::Full);
            window->close();
            fMain::Release();
        }
        ASSERT_EQ(recorder.shown.size(), 1) << recorder.shown.value(1).content.toStdString();
        EXPECT_EQ(recorder.shown[0].mainInstruction, QStringLiteral("Impostazioni non salvate"));
        const QString& said = recorder.shown[0].content;
        // No raw technical text may reach the message; each file is named by its file name and
        // keeps its bytes.
        EXPECT_FALSE(said.contains(QStringLiteral("Failed"))) << said.toStdString();
        for (qsizetype i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i].toStdString());
            EXPECT_TRUE(said.contains(QFileInfo(files[i]).fileName())) << said.toStdString();
            QFile in(files[i]);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            EXPECT_EQ(in.readAll(), before[i]);
        }
    }
}

// A start over a settings file that cannot be read names it once, and the
// close that ends the same run does not name it again.
TEST_F(StartupFixture, AnUnreadableSettingsFileIsNamedOnceInARun) {
    install(dataFolder());
    const QString file = registry::Store::user().filePath();
    // The settings file is spoilt before the first start, so Main itself meets it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    writeFile(file, "{ \"keys\": broken");
    DialogRecorder recorder;
    ASSERT_TRUE(bMain::Main());
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_EQ(recorder.shown[0].mainInstruction,
              QStringLiteral("Impossibile leggere le impostazioni"));
    EXPECT_TRUE(recorder.shown[0].content.contains(file))
        << recorder.shown[0].content.toStdString();
    fMain::Existing()->close();
    fMain::Release();
    // Any box after the startup one, if shown at all, must not name the file again.
    for (const TaskDialog::Message& box : recorder.shown.mid(1))
        EXPECT_FALSE(box.content.contains(file)) << "named again: " << box.content.toStdString();
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The close leaves the unreadable file exactly as it was written.
    EXPECT_EQ(in.readAll(), QByteArray("{ \"keys\": broken"));
}

} // namespace
