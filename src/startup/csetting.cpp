#include "startup/csetting.h"

#include "mainwindow/fmain.h"
#include "platform/registry/registrystore.h"
#include "services/apperror.h"
#include "services/filereplace.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "startup/apptitle.h"
#include "startup/bmain.h"
#include "startup/cregistry.h"
#include "startup/fsplash.h"
#include "startup/leadingnumber.h"
#include "startup/startupfiles.h"
#include "startup/startupwarning.h"
#include "startup/windowsettings.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QSaveFile>
#include <QScreen>
#include <QTableView>
#include <QWidget>

#include <algorithm>

const cSetting::GridFile cSetting::kGridFiles[9] = {
    {"GridContainer.dll", "gridCamion"},     {"GridPallet.dll", "gridPallet"},
    {"GridGoods.dll", "gridArticoli"},       {"GridCustomer.dll", "gridClienti"},
    {"GridDestination.dll", "gridProvince"}, {"GridCountry.dll", "gridCountry"},
    {"GridColor.dll", "gridColor"},          {"GridOptimCont.dll", "gridOptimCont"},
    {"GridOptim.dll", "gridOptim"},
};

namespace {

using WindowSettings::placementOf;
using WindowSettings::registryAt;
using WindowSettings::setPlacement;
using WindowSettings::stateOf;
using WindowSettings::writeNumber;

constexpr int kDefaultWindowState = 2;
// The normal placement when none is stored, in pixels.
constexpr QRect kDefaultPlacement(50, 50, 1000, 600);
constexpr int kDefaultColorCurrVal = 0xA0A0FF;
constexpr short kDefaultColorCurrPos = 10;
// Progress shown after each of the first eight grid files.
constexpr int kGridProgress[8] = {38, 40, 41, 42, 44, 45, 48, 50};

// Where the settings are kept, for messages that name the file.
QString storeFile() {
    return registry::Store::user().filePath();
}

// The stored numbers of a window's section as the loading reads them: a
// missing value gives its default; a value that is not a number (the empty
// text included) gives its default too and is remembered, so the loading
// can name every such value and the file once, and go on.
class StoredNumbers {
public:
    explicit StoredNumbers(cRegistry& reg) : m_reg(reg) {}

    double read(const char* name, double missing) {
        m_reg.setValueKey(QString::fromLatin1(name));
        const QVariant stored = m_reg.Value();
        if (!stored.isValid())
            return missing;
        bool ok = false;
        const double value = QLocale().toDouble(stored.toString().trimmed(), &ok);
        if (ok)
            return value;
        m_wrong << QString::fromLatin1(name) + QStringLiteral(" = \"") + stored.toString() + u'"';
        return missing;
    }

    // Each value that is not a number, as name = "text".
    const QStringList& wrong() const { return m_wrong; }

private:
    cRegistry& m_reg;
    QStringList m_wrong;
};

// One edge or size of the placement of a window that is still hidden, the
// others kept.
enum class Edge { Left, Top, Width, Height };
void setEdge(QWidget* frm, Edge edge, int pixels) {
    QRect outer = placementOf(frm);
    switch (edge) {
    case Edge::Left:
        outer.moveLeft(pixels);
        break;
    case Edge::Top:
        outer.moveTop(pixels);
        break;
    case Edge::Width:
        outer.setWidth(pixels);
        break;
    case Edge::Height:
        outer.setHeight(pixels);
        break;
    }
    setPlacement(frm, outer);
}

} // namespace

QString cSetting::SectionKey(const QWidget* frm) {
    return QStringLiteral("Software\\OrvantoWorks\\") + AppTitle::title() +
           QStringLiteral("\\Setting_") + frm->objectName();
}

int cSetting::TwipsPerPixelX() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return dpi > 0 ? qMax(1, qRound(1440.0 / dpi)) : 15;
}

int cSetting::TwipsPerPixelY() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? qMax(1, qRound(1440.0 / dpi)) : 15;
}

QTableView* cSetting::gridNamed(const char* name) {
    fMain* main = fMain::Existing();
    if (!main)
        throw AppError(QStringLiteral("Object variable or With block variable not set"));
    auto* grid = main->findChild<QTableView*>(QString::fromLatin1(name));
    if (!grid)
        throw AppError(QStringLiteral("Method or data member not found"));
    return grid;
}

QByteArray cSetting::WidthFileText(const QList<double>& widths) {
    QByteArray text;
    for (double w : widths) {
        const double whole = qBound(-32768.0, LeadingNumber::roundHalfEven(w), 32767.0);
        text += QByteArray::number(static_cast<int>(whole)) + "\r\n";
    }
    return text;
}

QList<int> cSetting::WidthsOfFileText(const QByteArray& text) {
    QList<int> widths;
    for (const QString& line : StartupFiles::splitLines(text)) {
        const double value = LeadingNumber::parse(line);
        widths.append(static_cast<int>(
            qBound(double(INT_MIN), LeadingNumber::roundHalfEven(value), double(INT_MAX))));
    }
    return widths;
}

void cSetting::SaveAllFormSetting(QWidget* frm, QStringList* unsavedByCaller) {
    ResumeNext skip;
    const int tx = TwipsPerPixelX();
    const int ty = TwipsPerPixelY();
    // What could not be saved, said once at the end.
    QStringList said;
    QStringList& unsaved = unsavedByCaller ? *unsavedByCaller : said;
    // What is to be saved is read from the window here, and written beside
    // it: a close on a busy disk does not hold the window still.
    cRegistry* reg = nullptr;
    QList<std::pair<const char*, qint64>> values;
    // A settings file that cannot be read, or is read-only, is not written:
    // every value would be refused.
    if (WindowSettings::storeWritable(unsaved)) {
        skip.step([&] {
            reg = &registryAt(frm);
            const int state = stateOf(frm);
            if (state == 1) {
                values.append({"WindowState", 0});
            } else {
                values.append({"WindowState", state});
                if (state == 0) {
                    const QRect outer = placementOf(frm);
                    values.append({"Left", qint64(outer.x()) * tx});
                    values.append({"Top", qint64(outer.y()) * ty});
                    values.append({"Width", qint64(outer.width()) * tx});
                    values.append({"Height", qint64(outer.height()) * ty});
                }
            }
        });
        for (const char* name : {"ColorCurrVal", "ColorCurrPos"}) {
            skip.step([&] {
                const QVariant value = frm->property(name);
                if (!value.isValid())
                    throw AppError(QStringLiteral("Method or data member not found"));
                values.append({name, value.toLongLong()});
            });
        }
    }
    QList<std::pair<const char*, QByteArray>> gridTexts;
    for (const GridFile& entry : kGridFiles) {
        skip.step([&] {
            QTableView* grid = gridNamed(entry.grid);
            QList<double> widths;
            const int columns = grid->model() ? grid->model()->columnCount() : 0;
            for (int i = 0; i < columns; ++i)
                widths.append(grid->columnWidth(i));
            gridTexts.append({entry.file, WidthFileText(widths)});
        });
    }
    const QString folder = bMain::sPathDati;
    bool written = true;
    QStringList unwrittenGrids;
    QString gridFailure;
    skip.step([&] {
        WindowSettings::writeBeside([&] {
            // The values are written one by one; once the file takes no
            // write (a full disk), the rest would be refused as well, and
            // the file is named once with the other settings not saved.
            written = reg == nullptr ||
                      std::all_of(values.begin(), values.end(), [reg](const auto& value) {
                          return writeNumber(*reg, value.first, value.second);
                      });
            for (const auto& [file, text] : gridTexts) {
                // Written beside the old file and renamed over it, so a
                // failed save never leaves half a file; the rename keeps
                // the old file's permissions, and one the user made
                // read-only is left alone. Unbuffered, so a write that the
                // disk refuses is seen here: a buffered one would only fail
                // in the commit, which renames the file cut short into place
                // all the same.
                const QString path = folder + QString::fromLatin1(file);
                if (FileReplace::isReadOnly(path)) {
                    unwrittenGrids << QString::fromLatin1(file);
                    gridFailure = QStringLiteral("sola lettura");
                    continue;
                }
                QSaveFile out(path);
                if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
                    out.write(text) != text.size() || !out.commit()) {
                    unwrittenGrids << QString::fromLatin1(file);
                    gridFailure = out.errorString();
                }
            }
        });
    });
    if (!written)
        unsaved << WindowSettings::storeNotWritten();
    if (!unwrittenGrids.isEmpty()) {
        const bool one = unwrittenGrids.size() == 1;
        unsaved << QStringLiteral("le larghezze delle colonne: ") +
                       (one ? QStringLiteral("il file ") : QStringLiteral("i file ")) +
                       unwrittenGrids.join(QStringLiteral(", ")) +
                       QStringLiteral(" nella cartella \"") + bMain::sPathDati +
                       (one ? QStringLiteral("\" non può essere scritto (")
                            : QStringLiteral("\" non possono essere scritti (")) +
                       gridFailure + u')';
    }
    if (!unsavedByCaller)
        WindowSettings::sayUnsaved(said, frm);
}

void cSetting::LoadAllFormSetting(QWidget* frm) {
    Procedure proc(QStringLiteral("cSetting.LoadAllFormSetting"));
    const bool applied = proc.run([&] {
        proc.at(1000);
        QCoreApplication::processEvents();
        fSplash::SetProgress(32);
        proc.at(1005);
        cRegistry& reg = registryAt(frm);
        // An unreadable settings file reads as empty: the defaults apply, and
        // the file is never written over. Named here, it is not named again
        // when the window closes.
        if (const QString problem = WindowSettings::storeProblem();
            !problem.isEmpty() && WindowSettings::firstTimeUnreadable(problem))
            StartupWarning::show(
                QStringLiteral("Impossibile leggere le impostazioni"),
                QStringLiteral("Il file delle impostazioni \"") + storeFile() +
                    QStringLiteral("\" non può essere letto: ") + problem +
                    QStringLiteral(".\r\n\r\nIl programma parte con le impostazioni predefinite "
                                   "e non modificherà il file."),
                frm);
        StoredNumbers stored(reg);
        proc.at(1010);
        const int state = static_cast<int>(
            LeadingNumber::roundHalfEven(stored.read("WindowState", kDefaultWindowState)));
        frm->setWindowState(state == 2   ? Qt::WindowMaximized
                            : state == 1 ? Qt::WindowMinimized
                                         : Qt::WindowNoState);
        // Each edge is read and set on its own, so one that cannot be read
        // takes nothing from those before it.
        const int tx = TwipsPerPixelX();
        const int ty = TwipsPerPixelY();
        const struct {
            int line;
            const char* name;
            Edge edge;
            double missing;
            int twips;
        } edges[] = {
            {1015, "Left", Edge::Left, double(kDefaultPlacement.left()) * tx, tx},
            {1020, "Top", Edge::Top, double(kDefaultPlacement.top()) * ty, ty},
            {1025, "Width", Edge::Width, double(kDefaultPlacement.width()) * tx, tx},
            {1030, "Height", Edge::Height, double(kDefaultPlacement.height()) * ty, ty},
        };
        for (const auto& e : edges) {
            proc.at(e.line);
            setEdge(frm, e.edge,
                    WindowSettings::pixelsOfTwips(stored.read(e.name, e.missing), e.twips));
        }
        // A place off every screen (a screen since removed, a hand-edited
        // file) would open the window where nobody sees it, and the close
        // would store that place again.
        WindowSettings::keepOnScreens(frm, kDefaultPlacement);
        proc.at(1040);
        const double colour = stored.read("ColorCurrVal", kDefaultColorCurrVal);
        if (!frm->setProperty("ColorCurrVal", static_cast<int>(colour)))
            throw AppError(QStringLiteral("Method or data member not found"));
        proc.at(1045);
        const double position = stored.read("ColorCurrPos", kDefaultColorCurrPos);
        if (!frm->setProperty("ColorCurrPos", static_cast<short>(LeadingNumber::toInt16(position))))
            throw AppError(QStringLiteral("Method or data member not found"));
        // A hand-edited value is the file's fault, not the program's: said
        // as the unreadable file is, once, with every such value.
        if (const QStringList& wrong = stored.wrong(); !wrong.isEmpty())
            StartupWarning::show(
                QStringLiteral("Impostazioni della finestra non valide"),
                WindowSettings::notNumbers(frm, wrong) +
                    (wrong.size() == 1
                         ? QStringLiteral(": al suo posto si usa il valore predefinito.")
                         : QStringLiteral(": al loro posto si usano i valori predefiniti.")),
                frm);
        proc.at(1050);
        QCoreApplication::processEvents();
        fSplash::SetProgress(34);
    });
    if (!applied)
        return;

    ResumeNext skip;
    for (int i = 0; i < 9; ++i) {
        const GridFile& entry = kGridFiles[i];
        skip.step([&] {
            QFile in(bMain::sPathDati + QString::fromLatin1(entry.file));
            if (!in.exists() || !in.open(QIODevice::ReadOnly))
                return;
            QTableView* grid = gridNamed(entry.grid);
            const int columns = grid->model() ? grid->model()->columnCount() : 0;
            const QList<int> widths = WidthsOfFileText(in.readAll());
            // Lines beyond the grid's columns are read and ignored; a width
            // the grid cannot take leaves its column as it was.
            for (int column = 0; column < widths.size() && column < columns; ++column)
                if (widths[column] >= 0)
                    grid->setColumnWidth(column, widths[column]);
        });
        if (i < 8) {
            QCoreApplication::processEvents();
            fSplash::SetProgress(kGridProgress[i]);
        }
    }
}

void cSetting::SaveMotiveMain(QWidget* frm, const QString& Motivo) {
    Procedure proc(QStringLiteral("cSetting.SaveMotiveMain"));
    proc.run([&] {
        proc.at(1000);
        cRegistry& reg = registryAt(frm);
        proc.at(1005);
        reg.setValueKey(QStringLiteral("Motive"));
        reg.setValue(Motivo);
    });
}

QString cSetting::LoadMotiveMain(QWidget* frm) {
    Procedure proc(QStringLiteral("cSetting.LoadMotiveMain"));
    return proc.run(QString(), [&] {
        proc.at(1000);
        cRegistry& reg = registryAt(frm);
        proc.at(1005);
        reg.setValueKey(QStringLiteral("Motive"));
        const QVariant stored = reg.Value();
        return stored.isValid() ? stored.toString() : QStringLiteral("Office2010.dll");
    });
}
