// NavBarMini, the small button bar for places where a NavBar does not fit
// (the main window's list of load plans): eleven icon-only buttons 24 pixels
// high, laid out from left to right with a one-pixel separator ahead of each
// block. It works like NavBar: design-time flags choose what shows, every
// click becomes an event, MouseIn reports the button the pointer moved onto.
// Its properties, events, saved design and pointer reports are all those
// of ButtonBar.
#pragma once

#include "navbar/buttonbar.h"

#include <vector>

namespace Trackpane {

class SeparatorLine;

class TRACKPANE_EXPORT NavBarMini : public ButtonBar {
    Q_OBJECT

public:
    // A new bar: every property at its default, laid out once.
    explicit NavBarMini(QWidget* parent = nullptr);
    ~NavBarMini() override;

    // The persisted property names in the order they are saved and loaded.
    static QStringList PersistedKeys();

private:
    void createControls();
    void Layout() override;

    QWidget* picNavigator = nullptr;
    QWidget* picSelAll = nullptr;
    std::vector<SeparatorLine*> Ln;
    NavButton* cmdInizio = nullptr;
    NavButton* cmdIndietro = nullptr;
    NavButton* cmdAvanti = nullptr;
    NavButton* cmdFine = nullptr;
    NavButton* cmdSelAll = nullptr;
    NavButton* cmdDeselAll = nullptr;
    NavButton* cmdAdd = nullptr;
    NavButton* cmdDel = nullptr;
    NavButton* cmdDelAll = nullptr;
    NavButton* cmdDelFilter = nullptr;
    NavButton* cmdExportExcel = nullptr;
};

} // namespace Trackpane
