// The splash window: a borderless picture window in the centre of the screen
// with the version in a corner and a thin progress bar along its bottom edge,
// on screen while start-up prepares the program. Start-up loads it, shows it
// without waiting and unloads it once the main window is shown; the main
// window's initialisation, the settings restore and the recordset opening
// advance its bar through SetProgress, which does nothing once it is gone.
// The bar counts in tenths of those values, so that it can move on between
// two of them while the start waits for the window's rows.
#pragma once

#include <QList>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QProgressBar;

class fSplash : public QWidget {
    Q_OBJECT

public:
    // The loaded splash window, or null before Load and after Unload.
    static fSplash* Current();
    // Creates the window and runs its loading (hourglass, version text);
    // the window is not shown yet. A window already loaded is kept.
    static fSplash* Load();
    // Closes and destroys the window; its unloading enables the main window.
    static void Unload();
    // The user asked to close the window (from the window system) since it
    // was last loaded: start-up closes the main window in its place.
    static bool CloseRequested();

    // Sets the progress bar of the loaded window (0 to 100); nothing when no
    // splash window is loaded.
    static void SetProgress(int value);
    // While the start waits for work beside it between two of its steps:
    // moves the bar `share` (0 to 1) of the way from the value last set
    // towards `next`, never back and never to `next` itself, which stays the
    // step's own; not among the values set (ProgressTrail). Nothing when no
    // splash window is loaded.
    static void ShowShareTowards(int next, double share);
    // The share (0 to 1) of the way from the value last set towards `next`
    // that the bar shows now: where work that follows others between the
    // same two steps starts. 0 when no splash window is loaded.
    static double ShareShownTowards(int next);
    // The values the bar was set to since the window was last loaded, in
    // order; kept after the window is unloaded, until the next load.
    static QList<int> ProgressTrail();

    // "major.minor" with the minor number as two digits: 1.21, 1.05, 2.00.
    static QString VersionText(int major, int minor);

    // Client installation: no background picture, the title as large text.
    void RemovePicture();
    bool HasPicture() const { return !m_picture.isNull(); }

    QProgressBar* PRG = nullptr;
    QLabel* lblTitleApp = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblVersionLabel = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    fSplash();
    ~fSplash() override;
    void Form_Load();
    void Form_Unload();

    QPixmap m_picture;
};
