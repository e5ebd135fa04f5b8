// ButtonBar, what NavBar and NavBarMini have in common: the design-time flags
// both offer and their saved design, the events of the buttons both carry,
// the pointer reports through MouseIn, the bar's face (font and background)
// and a layout run again on every flag write, resize and show. Each bar adds
// its own buttons, its own properties with their defaults and its own Layout.
// From the keyboard, Tab, Shift+Tab and the arrows walk round the buttons
// the bar shows, in the order of their tab indices, and stay in the bar.
#pragma once

#include "navbar/trackpaneexport.h"

#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

namespace Trackpane {

namespace ButtonKeys {
class Row;
}
class HotButtonMarker;
class NavButton;
class PropertyStore;

class TRACKPANE_EXPORT ButtonBar : public QWidget {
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
    ~ButtonBar() override;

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

    // The host's saved design: WriteProperties puts every value that differs
    // from its default into `bag` under the property's name; ReadProperties
    // takes each key (a missing one as its default) and only stores it: the
    // next layout (resize or show) applies the values.
    void WriteProperties(QVariantMap& bag) const;
    void ReadProperties(const QVariantMap& bag);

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
    // The pointer moved onto a button other than the one reported last;
    // `Ctrl` is that button, whose Tag is its hint text.
    void MouseIn(Trackpane::NavButton* Ctrl);

protected:
    using Defaults = std::vector<std::pair<QString, QVariant>>;

    // `defaults` lists every persisted property of the bar once, in saving
    // order, with its default. The bar gets the face of both bars; the
    // subclass makes its controls and then calls relayout().
    ButtonBar(Defaults defaults, QWidget* parent);

    bool flag(const char* name) const;
    QString text(const char* name) const;
    // Stores a flag, raises PropertyChanged and lays the bar out again.
    void writeFlag(const char* name, bool value);
    // Stores a text and raises PropertyChanged; the caller applies it.
    void writeText(const char* name, const QString& value);

    // A new group container: a child of the bar named `name`, of fixed
    // `size`, carrying the tab index `tabIndex` it has in the host's design.
    QWidget* addGroup(const char* name, int tabIndex, const QSize& size);
    // A new button inside `owner` with the bar's next tab index (buttons are
    // numbered in the order they are made), placed at `geometry`; its
    // pointer moves are reported through MouseIn.
    NavButton* addButton(const char* name, const char* tag, int iconSize, QWidget* owner,
                         const QRect& geometry);

    // Runs Layout unless a layout is under way: setting the bar's own size
    // inside Layout brings a resize, which would lay out again.
    void relayout();
    // Places what the flags show, applies captions and the enabled state,
    // and sizes the bar.
    virtual void Layout() = 0;

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Tab and the arrows of a focused button end here: the next or previous
    // button that can be pressed, round the bar.
    bool focusNextPrevChild(bool next) override;

private:
    void CheckMouseIn(NavButton* button);

    std::unique_ptr<PropertyStore> store_;
    std::unique_ptr<HotButtonMarker> hot_;
    // The keys' walk round every button, in the order of their tab indices.
    ButtonKeys::Row* keys_;
    int nextTabIndex_ = 0;
    bool layingOut_ = false;
};

} // namespace Trackpane
