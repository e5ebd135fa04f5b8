/*
 * Builds, fills and runs the about box. The constructor makes a fixed 440×250 frameless grey
 * dialog and places six white labels with makeLabel. It sends each label's mouse events to
 * eventFilter, then fills the labels in Form_Load. In client mode Form_Load hides both links,
 * switches off the painted picture and shows the application title label instead. A click, Esc or
 * a link click hides the box, and showEvent recentres it each time it appears.
 */
#include "mainwindow/finfosu.h"

#include "mainwindow/makerlinks.h"
#include "services/cfunction.h"
#include "services/resumenext.h"
#include "startup/apptitle.h"
#include "startup/bmain.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace {

// The label is a child of owner, so Qt deletes it with the dialog. Its text is white through the
// palette's WindowText role, in the given family and point size.
QLabel* makeLabel(QWidget* owner, const char* name, const QString& text, const QRect& place,
                  const QString& family, double points, bool underline = false) {
    auto* label = new QLabel(text, owner);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    QFont font(family);
    font.setPointSizeF(points);
    font.setUnderline(underline);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

} // namespace

fInfoSu::fInfoSu(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fInfoSu"));
    // Borderless, the box shows no title bar; its title still names it to
    // the task switcher and the accessibility layer.
    setWindowTitle(QStringLiteral("Informazioni su ") + AppTitle::title());
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(440, 250);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(palette);
    setAutoFillBackground(true);

    const QString openSans = QStringLiteral("Open Sans");
    lblVersionLabel = makeLabel(this, "lblVersionLabel", QStringLiteral("Vers."),
                                QRect(340, 91, 31, 18), QStringLiteral("Open Sans Semibold"), 9.75);
    lblVersion = makeLabel(this, "lblVersion", QString(), QRect(370, 80, 70, 33),
                           QStringLiteral("Open Sans Semibold"), 18);
    lblTitleApp =
        makeLabel(this, "lblTitleApp", QString(), QRect(65, 35, 371, 56), openSans, 27.75);
    // It stays hidden unless Form_Load finds client mode, where it takes the place of the painted
    // picture.
    lblTitleApp->hide();
    lblClose = makeLabel(this, "lblClose", QStringLiteral("CHIUDI"), QRect(390, 5, 48, 18),
                         openSans, 9, true);
    Link = makeLabel(this, "Link", QString::fromLatin1(MakerLinks::kHomePage),
                     QRect(85, 200, 200, 24), openSans, 12, true);
    MailTo = makeLabel(this, "MailTo", QString(), QRect(40, 220, 240, 24), openSans, 12, true);
    // These three are the clickable labels: they get a pointing cursor and right alignment, so
    // their text ends at the right edge of their rectangle.
    for (QLabel* label : {lblClose, Link, MailTo}) {
        label->setCursor(Qt::PointingHandCursor);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // With the filter on every label, a release over any of them reaches eventFilter instead of
    // passing through as a click on the dialog.
    for (QLabel* label : {lblVersionLabel, lblVersion, lblTitleApp, lblClose, Link, MailTo})
        label->installEventFilter(this);
    // Runs after every label exists, because each of its steps writes into one.
    Form_Load();
}

QString fInfoSu::VersionText(int major, int minor) {
    // Only the last two digits of the minor version survive. Minor 12 gives "0012", then "12";
    // minor 123 gives "00123", then "23".
    const QString padded = QStringLiteral("00") + QString::number(minor);
    return QString::number(major) + QLatin1Char('.') + padded.right(2);
}

// The comparison is exact and case-sensitive, so "ita" does not match.
bool fInfoSu::linksLanguage(const QString& code) {
    return code == QLatin1String("ITA") || code == QLatin1String("ENG") ||
           code == QLatin1String("ESP");
}

void fInfoSu::Form_Load() {
    ResumeNext skip;
    skip.step([&] {
        lblVersion->setText(VersionText(AppTitle::majorVersion(), AppTitle::minorVersion()));
    });
    skip.step([&] { MailTo->setText(QString::fromLatin1(MakerLinks::kSupportMail)); });
    // For other languages Link keeps the text the constructor gave it.
    skip.step([&] {
        if (linksLanguage(bMain::sLingua))
            Link->setText(QString::fromLatin1(MakerLinks::kHomePage));
    });
    skip.step([&] {
        if (!bMain::bClientMode)
            return;
        Link->hide();
        MailTo->hide();
        // With m_picture false, paintEvent leaves the plain grey background, so the title label is
        // what shows.
        m_picture = false;
        lblTitleApp->setText(AppTitle::title());
        lblTitleApp->show();
    });
}

void fInfoSu::Link_Click() {
    ResumeNext skip;
    skip.step([&] {
        // Navigation needs both a matching language and an oFunction. The hide that follows runs
        // in every case.
        if (linksLanguage(bMain::sLingua) && bMain::oFunction)
            bMain::oFunction->Navigate(this, QString::fromLatin1(MakerLinks::kHomePage));
    });
    hide();
}

void fInfoSu::MailTo_Click() {
    ResumeNext skip;
    skip.step([&] {
        if (bMain::oFunction)
            bMain::oFunction->Navigate(this, QStringLiteral("mailto:") + MailTo->text());
    });
    hide();
}

bool fInfoSu::eventFilter(QObject* watched, QEvent* event) {
    // A release on lblClose or a version label falls to the last branch and just hides the box.
    // Returning true keeps the release from reaching the label.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Link)
            Link_Click();
        else if (watched == MailTo)
            MailTo_Click();
        else
            hide();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void fInfoSu::mousePressEvent(QMouseEvent* event) {
    // A press on the dialog outside the labels hides it.
    QDialog::mousePressEvent(event);
    hide();
}

void fInfoSu::keyPressEvent(QKeyEvent* event) {
    // No other key reaches QDialog::keyPressEvent, so QDialog's own key handling never runs here.
    if (event->key() == Qt::Key_Escape)
        hide();
}

void fInfoSu::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the whole screen, as the splash window is, not on the
    // owner: wherever the main window stands, and on whichever screen it
    // has been moved to since the box last showed.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : this;
    // On a 1920×1080 screen the centre is (959,539) and the box's centre is (219,124), so it moves
    // to (740,415). Without a screen the box keeps its position.
    if (const QScreen* screen = owner->screen())
        move(screen->geometry().center() - rect().center());
}

void fInfoSu::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (!m_picture)
        return;
    // The background picture: the program's name on a blue-grey gradient.
    QPainter painter(this);
    // The gradient runs diagonally, from the blue top-left corner to the grey bottom-right.
    QLinearGradient gradient(0, 0, width(), height());
    gradient.setColorAt(0, QColor(50, 108, 167));
    gradient.setColorAt(1, QColor(70, 80, 95));
    painter.fillRect(rect(), gradient);
    QFont title(QStringLiteral("Open Sans"));
    title.setPointSizeF(26);
    painter.setFont(title);
    painter.setPen(Qt::white);
    // The name and caption are painted, not held in labels, so they show only while m_picture is
    // true.
    painter.drawText(QRect(30, 30, 300, 60), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromLatin1(AppTitle::kNormalTitle));
    QFont note(QStringLiteral("Open Sans"));
    note.setPointSizeF(10);
    painter.setFont(note);
    painter.drawText(QRect(32, 90, 300, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Pianificazione dei carichi"));
}
