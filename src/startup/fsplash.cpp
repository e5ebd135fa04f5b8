/*
 * Keeps at most one splash window, in file-level state: `g_current` is the loaded window,
 * `g_trail` the values set on its bar since it was last loaded, `g_closeRequested` whether the
 * user tried to close it. Load creates and loads the window. Unload runs the window's unloading,
 * clears `g_current` and only then closes and deletes the window, so closeEvent can tell that
 * close from the user's. SetProgress and ShowShareTowards drive a bar of 1000 units, ten to each
 * value from 0 to 100. The static calls do nothing once no window is loaded.
 */
#include "startup/fsplash.h"

#include "mainwindow/fmain.h"
#include "services/procedure.h"
#include "startup/apptitle.h"
#include "startup/splashartwork.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>

#include <algorithm>

namespace {

fSplash* g_current = nullptr;
// Cleared only when Load creates a new window, so start-up can still read the trail after Unload.
QList<int> g_trail;
bool g_closeRequested = false;

// The bar's units to one value of the start's steps.
constexpr int kUnitsPerValue = 10;

QFont openSans(qreal points, int weight = QFont::Normal) {
    QFont font(QStringLiteral("Open Sans"));
    font.setPointSizeF(points);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

} // namespace

fSplash* fSplash::Current() {
    return g_current;
}

fSplash* fSplash::Load() {
    if (!g_current) {
        // The trail and the close request are reset only for a new window; calling Load again on a
        // loaded window keeps both.
        g_trail.clear();
        g_closeRequested = false;
        g_current = new fSplash;
        g_current->Form_Load();
    }
    return g_current;
}

void fSplash::Unload() {
    if (!g_current)
        return;
    fSplash* splash = g_current;
    splash->Form_Unload();
    // Cleared before close(), so closeEvent sees a window that is no longer current and lets this
    // close through.
    g_current = nullptr;
    splash->close();
    delete splash;
}

bool fSplash::CloseRequested() {
    return g_closeRequested;
}

void fSplash::closeEvent(QCloseEvent* event) {
    // Unload closes the window after it has stopped being the current one;
    // any other close is the user's, who wants the program to end. The
    // window stays until start-up can end the program in order.
    if (g_current == this) {
        g_closeRequested = true;
        // The window stays open and the request is only recorded; CloseRequested reports it to
        // start-up.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void fSplash::SetProgress(int value) {
    if (!g_current)
        return;
    g_trail.append(value);
    // For example, value 32 puts the bar at 320 of its 1000 units.
    g_current->PRG->setValue(value * kUnitsPerValue);
}

void fSplash::ShowShareTowards(int next, double share) {
    if (!g_current)
        return;
    const int last = g_trail.isEmpty() ? 0 : g_trail.last();
    const int span = (next - last) * kUnitsPerValue;
    if (span <= 0)
        return;
    // Worked example: last value 32, next 50, so span 180 units. A share of 0.5 gives units 90 and
    // value 410. A share of 1 gives units 180, which is capped at 179, so the value is 499 and
    // never reaches 500.
    const int units = int(std::clamp(share, 0.0, 1.0) * span);
    const int value = last * kUnitsPerValue + std::min(units, span - 1);
    // The bar never moves back: a smaller share than the one already shown is ignored.
    if (value <= g_current->PRG->value())
        return;
    g_current->PRG->setValue(value);
    // The bar repaints by itself only once it has grown by a whole chunk;
    // the start turns the message loop meanwhile, which paints it.
    g_current->PRG->update();
}

double fSplash::ShareShownTowards(int next) {
    if (!g_current)
        return 0;
    const int last = g_trail.isEmpty() ? 0 : g_trail.last();
    const int span = (next - last) * kUnitsPerValue;
    if (span <= 0)
        return 0;
    // The inverse of ShowShareTowards: with the bar at 410, last 32 and next 50, this gives (410 -
    // 320) / 180 = 0.5.
    return std::clamp(double(g_current->PRG->value() - last * kUnitsPerValue) / span, 0.0, 1.0);
}

QList<int> fSplash::ProgressTrail() {
    return g_trail;
}

QString fSplash::VersionText(int major, int minor) {
    // The minor number is padded with "00" and cut to its last two characters: 5 gives "005", then
    // "05"; 21 gives "21". A minor above 99 keeps only its last two digits.
    return QString::number(major) + QLatin1Char('.') +
           QString(QStringLiteral("00") + QString::number(minor)).right(2);
}

fSplash::fSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("fSplash"));
    setWindowTitle(QStringLiteral("Loader..."));
    // Fixed 440 by 250; the bar below sits 244 down and is 2 high, along the bottom edge.
    setFixedSize(440, 250);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setFont(openSans(8.25));
    setCursor(Qt::WaitCursor);
    // The picture is painted once, at the window's size, and drawn by paintEvent until
    // RemovePicture drops it.
    m_picture = SplashArtwork::paint(size(), QString::fromLatin1(AppTitle::kNormalTitle));

    PRG = new QProgressBar(this);
    PRG->setObjectName(QStringLiteral("PRG"));
    PRG->setGeometry(13, 244, 413, 2);
    // Range 0 to 1000: ten units to each of the 100 values.
    PRG->setRange(0, 100 * kUnitsPerValue);
    PRG->setTextVisible(false);
    PRG->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: #5a6b80; }"
                                      "QProgressBar::chunk { background: #f0a03c; }"));

    lblTitleApp = new QLabel(this);
    lblTitleApp->setObjectName(QStringLiteral("lblTitleApp"));
    lblTitleApp->setGeometry(5, 85, 431, 71);
    lblTitleApp->setFont(openSans(36));
    lblTitleApp->setAlignment(Qt::AlignCenter);
    lblTitleApp->hide();

    lblVersion = new QLabel(QStringLiteral("4.00"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(375, 5, 60, 33);
    lblVersion->setFont(openSans(18, 600));

    lblVersionLabel = new QLabel(QStringLiteral("Vers."), this);
    lblVersionLabel->setObjectName(QStringLiteral("lblVersionLabel"));
    lblVersionLabel->setGeometry(335, 16, 38, 18);
    lblVersionLabel->setFont(openSans(9.75, 600));
    lblVersionLabel->setAlignment(Qt::AlignRight | Qt::AlignBottom);

    // Centred on the primary screen; with no screen it stays where Qt puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

fSplash::~fSplash() = default;

void fSplash::Form_Load() {
    Procedure proc(QStringLiteral("fSplash.Form_Load"));
    proc.run([&] {
        proc.at(1000);
        // An application-wide hourglass, in addition to the window's own wait cursor.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        proc.at(1005);
        lblVersion->setText(VersionText(AppTitle::majorVersion(), AppTitle::minorVersion()));
        proc.at(1010);
        repaint();
    });
}

void fSplash::Form_Unload() {
    Procedure proc(QStringLiteral("fSplash.Form_Unload"));
    proc.run([&] {
        proc.at(1000);
        // The unloading enables the main window only if it exists at this point.
        if (fMain* main = fMain::Existing())
            main->setEnabled(true);
    });
}

void fSplash::RemovePicture() {
    m_picture = QPixmap();
    update();
}

void fSplash::paintEvent(QPaintEvent* event) {
    // Without a picture, only the grey background fill shows.
    if (!m_picture.isNull()) {
        QPainter p(this);
        p.drawPixmap(0, 0, m_picture);
    }
    QWidget::paintEvent(event);
}
