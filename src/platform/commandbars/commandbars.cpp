// The command bars: loads definition and style, keeps the bars placed over
// the host, finds controls and keeps the layout state.
#include "platform/commandbars/commandbars.h"

#include "platform/commandbars/commandbarstyle.h"
#include "platform/commandbars/glyphicon.h"
#include "platform/commandbars/ribbonbar.h"
#include "platform/commandbars/ribbonloader.h"
#include "platform/commandbars/statusbar.h"

#include <QDataStream>
#include <QEvent>
#include <QIODevice>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

namespace {

// Every live instance, so the static loadStyle can reach them all; the constructor appends and the
// destructor removes.
QList<CommandBars*>& instances() {
    static QList<CommandBars*> list;
    return list;
}

// Pre-order: each control comes before its children, recursing through nested popups to any depth;
// out is only appended to, never cleared.
void collect(const QList<CommandBarControl*>& controls, QList<CommandBarControl*>* out) {
    for (CommandBarControl* control : controls) {
        out->append(control);
        collect(control->children(), out);
    }
}

constexpr quint32 kStateMagic = 0x42434231; // "BCB1"

} // namespace

// Parented to the host, so it is deleted with it; the two bars are children of the host widget,
// not of this object.
CommandBars::CommandBars(QWidget* host) : QObject(host), m_host(host) {
    m_ribbon = new RibbonBar(host);
    m_statusBar = new StatusBar(host);
    connect(m_ribbon, &RibbonBar::executed, this, &CommandBars::execute);
    connect(m_ribbon, &RibbonBar::selected, this, &CommandBars::controlSelected);
    // Relays each widget or menu item the ribbon builds as ControlCreated, and again on every
    // rebuild.
    connect(m_ribbon, &RibbonBar::created, this,
            [this](CommandBarControl* control) { emit controlNotify(control, ControlCreated); });
    // Minimising changes the ribbon's height, which moves the client area.
    connect(m_ribbon, &RibbonBar::heightChanged, this, &CommandBars::recalcLayout);
    host->installEventFilter(this);
    instances().append(this);
    // Picks up the style in force, so bars made after a loadStyle call match the older ones.
    applyStyle();
}

CommandBars::~CommandBars() {
    instances().removeOne(this);
}

// Loading into a fresh owner first means a failed load leaves the tabs, images and ribbon as they
// were.
bool CommandBars::loadDesignerBars(const QString& path, QString* error) {
    auto* owner = new QObject(this);
    RibbonLoader::Definition definition;
    if (!RibbonLoader::loadFile(path, owner, &definition, error)) {
        delete owner;
        return false;
    }
    // Filled before build(), which asks image() for each icon as it makes the widgets.
    m_images.clear();
    for (auto it = definition.images.cbegin(); it != definition.images.cend(); ++it)
        m_images.insert(it.key(), GlyphIcon::make(it->glyph, it->color));
    m_tabs = definition.tabs;
    m_systemMenu = definition.systemMenu;
    m_ribbon->build(m_tabs, m_systemMenu, [this](int id) { return image(id); });
    if (!definition.systemCaption.isEmpty())
        m_ribbon->setSystemCaption(definition.systemCaption);
    // The old owner goes only after the lists and the ribbon have moved to the new definition, so
    // nothing here still refers to it.
    delete m_definitionOwner;
    m_definitionOwner = owner;
    recalcLayout();
    return true;
}

bool CommandBars::loadStyle(const QString& path, const QString& styleName, QString* error) {
    QString sheet;
    if (!CommandBarStyle::read(path, styleName, &sheet, error))
        return false;
    CommandBarStyle::setCurrent(sheet);
    // A new sheet can change bar heights, so each instance re-applies it and re-places its bars.
    for (CommandBars* bars : instances())
        bars->refreshMetrics();
    return true;
}

CommandBarControl* CommandBars::findControl(int type, int id) const {
    // The first match in depth-first order wins when ids repeat; popup children are searched too.
    for (CommandBarControl* control : controls()) {
        if (control->id() == id && (type == 0 || control->type() == type))
            return control;
    }
    return nullptr;
}

QList<CommandBarControl*> CommandBars::controls() const {
    QList<CommandBarControl*> all;
    for (RibbonTab* tab : m_tabs) {
        for (RibbonGroup* group : tab->groups())
            collect(group->controls(), &all);
    }
    collect(m_systemMenu, &all);
    return all;
}

QIcon CommandBars::image(int id) const {
    return m_images.value(id);
}

bool CommandBars::isStatusBarVisible() const {
    return !m_statusBar->isHidden();
}

void CommandBars::setStatusBarVisible(bool visible) {
    m_statusBar->setVisible(visible);
    recalcLayout();
}

// Host 800x600, ribbon hint 120, status bar hint 22: the status bar sits at y 578, m_client runs
// from (0,120) to (799,577) inclusive, and the signal is resizeClient(0,120,800,578).
void CommandBars::recalcLayout() {
    const int width = m_host->width();
    const int height = m_host->height();
    const int ribbonHeight = m_ribbon->sizeHint().height();
    m_ribbon->setGeometry(0, 0, width, ribbonHeight);
    int bottom = height;
    if (!m_statusBar->isHidden()) {
        const int statusHeight = m_statusBar->sizeHint().height();
        bottom = height - statusHeight;
        m_statusBar->setGeometry(0, bottom, width, statusHeight);
    }
    // Raised so the bars stay above the panels the window puts into the host.
    m_ribbon->raise();
    m_statusBar->raise();
    m_client = QRect(QPoint(0, ribbonHeight), QPoint(width - 1, bottom - 1));
    emit resizeClient(0, ribbonHeight, width, bottom);
}

void CommandBars::refreshMetrics() {
    applyStyle();
    recalcLayout();
}

void CommandBars::applyStyle() {
    const QString sheet = CommandBarStyle::current();
    m_ribbon->setStyleSheet(sheet);
    m_statusBar->setStyleSheet(sheet);
}

QByteArray CommandBars::saveState() const {
    QByteArray state;
    QDataStream out(&state, QIODevice::WriteOnly);
    const RibbonTab* tab = m_ribbon->selectedTab();
    // The tab id is 0 when no tab is selected; restoreState reads the fields in this same order.
    out << kStateMagic << qint32(tab ? tab->id() : 0) << m_ribbon->isMinimized()
        << isStatusBarVisible();
    return state;
}

bool CommandBars::restoreState(const QByteArray& state) {
    QDataStream in(state);
    quint32 magic = 0;
    qint32 tabId = 0;
    bool minimized = false;
    bool statusVisible = true;
    in >> magic >> tabId >> minimized >> statusVisible;
    // A short or foreign state, such as the empty array of a missing layout, fails here before
    // anything changes.
    if (in.status() != QDataStream::Ok || magic != kStateMagic)
        return false;
    // An id with no tab keeps the current selection.
    if (RibbonTab* tab = m_ribbon->findTab(tabId))
        m_ribbon->setSelectedTab(tab);
    m_ribbon->setMinimized(minimized);
    setStatusBarVisible(statusVisible);
    return true;
}

QString CommandBars::layoutFile(const QString& key, const QString& title) {
    // The user's configuration folder as it is now: QSettings' own user
    // scope takes it once for the whole process, so a program that names
    // another folder later (each test's own) would keep the first one.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + key + QLatin1Char('/') + title + QStringLiteral(" CommandBars.ini");
}

bool CommandBars::saveCommandBars(const QString& key, const QString& title,
                                  const QString& layoutName) const {
    return storeLayout(key, title, layoutName, saveState());
}

bool CommandBars::storeLayout(const QString& key, const QString& title, const QString& layoutName,
                              const QByteArray& state) {
    // Key "Tools" and title "Notes" give Tools/Notes CommandBars.ini in the configuration folder;
    // sync makes the status reflect the write.
    QSettings settings(layoutFile(key, title), QSettings::IniFormat);
    settings.setValue(layoutName, state);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool CommandBars::loadCommandBars(const QString& key, const QString& title,
                                  const QString& layoutName) {
    QSettings settings(layoutFile(key, title), QSettings::IniFormat);
    return restoreState(settings.value(layoutName).toByteArray());
}

bool CommandBars::eventFilter(QObject* watched, QEvent* event) {
    // Show is caught too, so the bars are placed when the host first appears; the base result lets
    // every event through.
    if (watched == m_host && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        recalcLayout();
    return QObject::eventFilter(watched, event);
}
