#include "startup/csetting.h"

#include "mainwindow/fmain.h"
#include "services/apperror.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "startup/apptitle.h"
#include "startup/bmain.h"
#include "startup/cregistry.h"
#include "startup/fsplash.h"
#include "startup/leadingnumber.h"
#include "startup/startupfiles.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QSaveFile>
#include <QScreen>
#include <QTableView>
#include <QWidget>

const cSetting::GridFile cSetting::kGridFiles[9] = {
    {"GridContainer.dll", "gridCamion"},     {"GridPallet.dll", "gridPallet"},
    {"GridGoods.dll", "gridArticoli"},       {"GridCustomer.dll", "gridClienti"},
    {"GridDestination.dll", "gridProvince"}, {"GridCountry.dll", "gridCountry"},
    {"GridColor.dll", "gridColor"},          {"GridOptimCont.dll", "gridOptimCont"},
    {"GridOptim.dll", "gridOptim"},
};

namespace {

constexpr int kDefaultWindowState = 2;
constexpr int kDefaultColorCurrVal = 0xA0A0FF;
constexpr short kDefaultColorCurrPos = 10;
// Progress shown after each of the first eight grid files.
constexpr int kGridProgress[8] = {38, 40, 41, 42, 44, 45, 48, 50};

cRegistry& registryAt(const QWidget* frm) {
    if (!bMain::oRegistry)
        throw AppError(QStringLiteral("Object variable or With block variable not set"));
    cRegistry& reg = *bMain::oRegistry;
    reg.setClassKey(cRegistry::HKEY_CURRENT_USER);
    reg.setSectionKey(cSetting::SectionKey(frm));
    reg.setValueType(cRegistry::REG_SZ);
    return reg;
}

// A stored number as the user's locale writes it; a text that is not a
// number (the empty text included) is a type mismatch.
double localeNumber(const QVariant& stored) {
    bool ok = false;
    const double value = QLocale().toDouble(stored.toString().trimmed(), &ok);
    if (!ok)
        throw AppError(QStringLiteral("Type mismatch"));
    return value;
}

// The stored number, or the default when the value is missing.
double readNumber(cRegistry& reg, const char* name, double missing) {
    reg.setValueKey(QString::fromLatin1(name));
    const QVariant stored = reg.Value();
    return stored.isValid() ? localeNumber(stored) : missing;
}

void writeNumber(cRegistry& reg, const char* name, qint64 value) {
    reg.setValueKey(QString::fromLatin1(name));
    reg.setValue(QString::number(value));
}

int stateOf(const QWidget* frm) {
    const Qt::WindowStates s = frm->windowState();
    if (s & Qt::WindowMinimized)
        return 1;
    return (s & Qt::WindowMaximized) ? 2 : 0;
}

// Sets a window's normal placement. A hidden window that is to open
// maximised keeps the placement as the one it returns to when restored.
void setPlacement(QWidget* frm, const QRect& outer) {
    const Qt::WindowStates state = frm->windowState();
    const bool hiddenAndNotNormal =
        !frm->isVisible() && (state & (Qt::WindowMaximized | Qt::WindowMinimized));
    if (hiddenAndNotNormal)
        frm->setWindowState(Qt::WindowNoState);
    const QSize frame = frm->frameGeometry().size() - frm->geometry().size();
    frm->move(outer.topLeft());
    frm->resize(outer.size() - frame);
    if (hiddenAndNotNormal)
        frm->setWindowState(state);
}

QRect placementOf(const QWidget* frm) {
    return frm->isWindow() ? frm->frameGeometry() : frm->geometry();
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

void cSetting::SaveAllFormSetting(QWidget* frm) {
    ResumeNext skip;
    const int tx = TwipsPerPixelX();
    const int ty = TwipsPerPixelY();
    skip.step([&] {
        cRegistry& reg = registryAt(frm);
        const int state = stateOf(frm);
        if (state == 1) {
            writeNumber(reg, "WindowState", 0);
        } else {
            writeNumber(reg, "WindowState", state);
            if (state == 0) {
                const QRect outer = placementOf(frm);
                writeNumber(reg, "Left", qint64(outer.x()) * tx);
                writeNumber(reg, "Top", qint64(outer.y()) * ty);
                writeNumber(reg, "Width", qint64(outer.width()) * tx);
                writeNumber(reg, "Height", qint64(outer.height()) * ty);
            }
        }
    });
    skip.step([&] {
        const QVariant value = frm->property("ColorCurrVal");
        if (!value.isValid())
            throw AppError(QStringLiteral("Method or data member not found"));
        writeNumber(registryAt(frm), "ColorCurrVal", value.toLongLong());
    });
    skip.step([&] {
        const QVariant value = frm->property("ColorCurrPos");
        if (!value.isValid())
            throw AppError(QStringLiteral("Method or data member not found"));
        writeNumber(registryAt(frm), "ColorCurrPos", value.toLongLong());
    });
    for (const GridFile& entry : kGridFiles) {
        skip.step([&] {
            QTableView* grid = gridNamed(entry.grid);
            QList<double> widths;
            const int columns = grid->model() ? grid->model()->columnCount() : 0;
            for (int i = 0; i < columns; ++i)
                widths.append(grid->columnWidth(i));
            // Written beside the old file and renamed over it, so a failed
            // save never leaves half a file.
            QSaveFile out(bMain::sPathDati + QString::fromLatin1(entry.file));
            const QByteArray text = WidthFileText(widths);
            if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
                throw AppError(out.errorString());
        });
    }
}

void cSetting::LoadAllFormSetting(QWidget* frm) {
    Procedure proc(QStringLiteral("cSetting.LoadAllFormSetting"));
    const bool applied = proc.run([&] {
        proc.at(1000);
        QCoreApplication::processEvents();
        fSplash::SetProgress(32);
        proc.at(1005);
        cRegistry& reg = registryAt(frm);
        proc.at(1010);
        const int state = static_cast<int>(
            LeadingNumber::roundHalfEven(readNumber(reg, "WindowState", kDefaultWindowState)));
        frm->setWindowState(state == 2   ? Qt::WindowMaximized
                            : state == 1 ? Qt::WindowMinimized
                                         : Qt::WindowNoState);
        proc.at(1015);
        const int tx = TwipsPerPixelX();
        const int ty = TwipsPerPixelY();
        const double left = readNumber(reg, "Left", 50.0 * tx);
        proc.at(1020);
        const double top = readNumber(reg, "Top", 50.0 * ty);
        proc.at(1025);
        const double width = readNumber(reg, "Width", 1000.0 * tx);
        proc.at(1030);
        const double height = readNumber(reg, "Height", 600.0 * ty);
        proc.at(1035);
        setPlacement(frm, QRect(qRound(left / tx), qRound(top / ty), qRound(width / tx),
                                qRound(height / ty)));
        proc.at(1040);
        const double colour = readNumber(reg, "ColorCurrVal", kDefaultColorCurrVal);
        if (!frm->setProperty("ColorCurrVal", static_cast<int>(colour)))
            throw AppError(QStringLiteral("Method or data member not found"));
        proc.at(1045);
        const double position = readNumber(reg, "ColorCurrPos", kDefaultColorCurrPos);
        if (!frm->setProperty("ColorCurrPos", static_cast<short>(LeadingNumber::toInt16(position))))
            throw AppError(QStringLiteral("Method or data member not found"));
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
