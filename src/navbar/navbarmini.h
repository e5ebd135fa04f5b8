// NavBarMini, the small button bar for places where a NavBar does not fit
// (the main window's list of load plans): eleven icon-only buttons 24 pixels
// high, laid out from left to right with a one-pixel separator ahead of each
// block. It works like NavBar: design-time flags choose what shows, every
// click becomes an event, MouseIn reports the button the pointer moved onto.
#pragma once

#include "navbar/trackpaneexport.h"

#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <vector>

namespace Trackpane {

class HotButtonMarker;
class NavButton;
class PropertyStore;
class SeparatorLine;

class TRACKPANE_EXPORT NavBarMini : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool EnableNoFiltro READ EnableNoFiltro WRITE setEnableNoFiltro)
    Q_PROPERTY(bool DisplayNavigator READ DisplayNavigator WRITE setDisplayNavigator)
    Q_PROPERTY(bool DisplaySelTutti READ DisplaySelTutti WRITE setDisplaySelTutti)
    Q_PROPERTY(bool DisplayAggiungi READ DisplayAggiungi WRITE setDisplayAggiungi)
    Q_PROPERTY(bool DisplayElimina READ DisplayElimina WRITE setDisplayElimina)
    Q_PROPERTY(bool DisplayEliminaTutti READ DisplayEliminaTutti WRITE setDisplayEliminaTutti)
    Q_PROPERTY(bool DisplayNoFiltro READ DisplayNoFiltro WRITE setDisplayNoFiltro)
    Q_PROPERTY(bool DisplayEsportaExcel READ DisplayEsportaExcel WRITE setDisplayEsportaExcel)
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)

public:
    // A new bar: every property at its default, laid out once.
    explicit NavBarMini(QWidget* parent = nullptr);
    ~NavBarMini() override;

    // Each flag write stores the value, raises PropertyChanged with the
    // property's name and lays the bar out again.
    bool EnableNoFiltro() const;
    void setEnableNoFiltro(bool value);
    bool DisplayNavigator() const;
    void setDisplayNavigator(bool value);
    bool DisplaySelTutti() const;
    void setDisplaySelTutti(bool value);
    bool DisplayAggiungi() const;
    void setDisplayAggiungi(bool value);
    bool DisplayElimina() const;
    void setDisplayElimina(bool value);
    bool DisplayEliminaTutti() const;
    void setDisplayEliminaTutti(bool value);
    bool DisplayNoFiltro() const;
    void setDisplayNoFiltro(bool value);
    bool DisplayEsportaExcel() const;
    void setDisplayEsportaExcel(bool value);
    // A Windows colour value (system colours allowed); stored and persisted
    // only, nothing is painted with it.
    quint32 BackColor() const;
    void setBackColor(quint32 value);

    // The host's saved design, with the rules of NavBar: values equal to
    // their default are left out; loading only stores, the next layout
    // (resize or show) applies.
    void WriteProperties(QVariantMap& bag) const;
    void ReadProperties(const QVariantMap& bag);
    static QStringList PersistedKeys();

signals:
    void PropertyChanged(const QString& name);

    void Aggiungi();
    void Elimina();
    void EliminaTutti();
    void NoFilter();
    void EsportaExcel();
    void Inizio();
    void Indietro();
    void Avanti();
    void Ultimo();
    void SelezionaTutti();
    void DeselezionaTutti();
    // The pointer moved onto a button other than the one reported last.
    void MouseIn(Trackpane::NavButton* Ctrl);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void writeFlag(const char* key, bool value);
    void CheckMouseIn(NavButton* button);
    void Layout();

    std::unique_ptr<PropertyStore> store_;
    std::unique_ptr<HotButtonMarker> hot_;
    bool layingOut_ = false;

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
