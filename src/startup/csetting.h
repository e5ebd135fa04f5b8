// Settings that carry the main window from one run to the next: its window
// state, normal placement and default-colour cursor in its registry section
// ("Software\OrvantoWorks\" + application title + "\Setting_" + form name),
// the column widths of its nine grids in text files of the data folder, its
// command-bar layout and a theme name. The class holds no data of its own.
#pragma once

#include <QString>
#include <QStringList>

class QTableView;
class QWidget;

class cSetting {
public:
    // One column-width file of the data folder and the grid whose widths it
    // keeps, in the order they are saved and loaded.
    struct GridFile {
        const char* file;
        const char* grid;
    };
    static const GridFile kGridFiles[9];

    // Writes the window's state, its placement (only when the window is
    // normal), its colour cursor, then the nine grid files. Every failure is
    // skipped and what was not saved is said once at the end, in one
    // warning: a grid file that cannot be written, a settings file that
    // cannot be read or is read-only (never written, and named once in a
    // run) or that takes no write (a full disk). With `unsaved`, nothing is
    // said: what was not saved is added to it, each item as "le larghezze
    // delle colonne: ...", for the caller to say with what it could not save
    // of its own (WindowSettings::sayUnsaved). The values are read from the
    // window here, and the files are written beside it (writeBeside).
    void SaveAllFormSetting(QWidget* frm, QStringList* unsaved = nullptr);
    // Applies the stored values (or their defaults) to the window, then the
    // stored widths to the nine grids, advancing the splash bar from 32 to
    // 50. A stored value that is not a number takes its default and is
    // named in one warning; a placement off the screens is brought onto
    // them; grid file failures are skipped.
    void LoadAllFormSetting(QWidget* frm);

    // Stores, respectively restores, the window's command-bar layout under
    // "OrvantoWorks", the application title and "Layout_" + form name. A
    // layout file the user made read-only is left as it is; it, or a store
    // that fails, is named once in a run: said in a warning of its own, or
    // with `unsaved` added to it as SaveAllFormSetting does. The layout is
    // written beside the window, as SaveAllFormSetting writes.
    void SaveSettingCommandBars(QWidget* frm, QStringList* unsaved = nullptr);
    void LoadSettingCommandBars(QWidget* frm);

    // The theme file name kept as the value "Motive" of the window's section;
    // "Office2010.dll" when none is stored, empty text after a failure.
    void SaveMotiveMain(QWidget* frm, const QString& Motivo);
    QString LoadMotiveMain(QWidget* frm);

    // "Software\OrvantoWorks\" + application title + "\Setting_" + form name.
    static QString SectionKey(const QWidget* frm);

    // The lines of a grid file for the given widths: each rounded to the
    // nearest whole number (halves to even), kept within 16 bits, CR LF.
    static QByteArray WidthFileText(const QList<double>& widths);
    // The widths a grid file's text gives, one per line, each line's leading
    // number ("." as decimal separator, 0 when none).
    static QList<int> WidthsOfFileText(const QByteArray& text);

    // Screen twips per pixel across and down (15 at 96 dots per inch).
    static int TwipsPerPixelX();
    static int TwipsPerPixelY();

private:
    static QTableView* gridNamed(const char* name);
};
