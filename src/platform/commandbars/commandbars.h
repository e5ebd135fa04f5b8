// The command bars of a window: the ribbon at the top of a host widget, the
// status bar at its bottom, and the free client rectangle between them,
// which the window fills with its panels when ResizeClient reports it.
//
// The ribbon comes from the definition file (loadDesignerBars, see
// RibbonLoader for the format); the look from the style resource
// (loadStyle, see CommandBarStyle). Controls are found by id with
// findControl, and every user action arrives as one of four signals named
// after the events the window handles: execute, controlSelected,
// controlNotify and resizeClient.
//
// The host must have no layout of its own: the command bars place their two
// bars by hand and leave the rest of the host to the window.
#pragma once

#include "platform/commandbars/commandbarcontrol.h"

#include <QByteArray>
#include <QHash>
#include <QIcon>
#include <QObject>
#include <QRect>

class QWidget;
class RibbonBar;
class RibbonTab;
class StatusBar;

class CommandBars : public QObject {
    Q_OBJECT

public:
    // Codes of controlNotify.
    enum NotifyCode { ControlCreated = 1 };

    explicit CommandBars(QWidget* host);
    ~CommandBars() override;

    QWidget* host() const { return m_host; }
    RibbonBar* ribbonBar() const { return m_ribbon; }
    StatusBar* statusBar() const { return m_statusBar; }

    // Builds the ribbon from the definition file, replacing any ribbon shown
    // before. On failure returns false with *error; the old ribbon stays.
    bool loadDesignerBars(const QString& path, QString* error = nullptr);

    // Makes the named style of the style resource the style of every
    // command bars of the program (those that exist and those made later).
    // On failure returns false with *error and the style in force stays.
    static bool loadStyle(const QString& path, const QString& styleName, QString* error = nullptr);

    // The first control with the id, searched through the ribbon, its popups
    // and the system menu; type 0 matches any type. Null when none.
    CommandBarControl* findControl(int type, int id) const;
    // Every control, depth first, in the order of the definition.
    QList<CommandBarControl*> controls() const;
    // The controls of the system menu, in order.
    QList<CommandBarControl*> systemMenu() const { return m_systemMenu; }
    // The picture with the id from the definition's image set; null icon
    // when the set has none.
    QIcon image(int id) const;

    bool isStatusBarVisible() const;
    void setStatusBarVisible(bool visible);

    // Places the bars over the host and reports the free rectangle.
    void recalcLayout();
    // Applies the style in force again and recomputes sizes.
    void refreshMetrics();
    // The free rectangle as last reported.
    QRect clientRect() const { return m_client; }

    // The layout the user can change (selected tab, minimised ribbon, status
    // bar shown) as an opaque state; restoreState refuses a state it cannot
    // read and then changes nothing.
    QByteArray saveState() const;
    bool restoreState(const QByteArray& state);
    // The state kept under three names in the user's settings file
    // layoutFile() (the key names the maker, then the application title and
    // the layout name). saveCommandBars returns false when the file could not
    // be written; loadCommandBars returns false and changes nothing when no
    // state is kept under the names.
    static QString layoutFile(const QString& key, const QString& title);
    bool saveCommandBars(const QString& key, const QString& title, const QString& layoutName) const;
    // Keeps `state` (saveState()'s) under the three names, as saveCommandBars
    // does; from any thread.
    static bool storeLayout(const QString& key, const QString& title, const QString& layoutName,
                            const QByteArray& state);
    bool loadCommandBars(const QString& key, const QString& title, const QString& layoutName);

signals:
    void execute(CommandBarControl* control);
    void controlSelected(CommandBarControl* control);
    void controlNotify(CommandBarControl* control, int code);
    // Edges of the free client rectangle in the host's pixels: the free
    // width is right - left, the free height bottom - top.
    void resizeClient(int left, int top, int right, int bottom);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyStyle();
    QList<RibbonTab*> m_tabs;
    QList<CommandBarControl*> m_systemMenu;
    QObject* m_definitionOwner = nullptr;
    QHash<int, QIcon> m_images;
    QWidget* m_host = nullptr;
    RibbonBar* m_ribbon = nullptr;
    StatusBar* m_statusBar = nullptr;
    QRect m_client;
};
