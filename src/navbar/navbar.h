// NavBar, the larger button bar under the main window's grids: record
// navigation (with a lower row of selection buttons), add and delete, clear
// filter and export, load into the warehouse and pieces per pallet, and a
// group of three route buttons. The host chooses the groups and captions at
// design time; the bar lays out what it shows from left to right, sizes
// itself (always 70 pixels high), turns every click into an event of its
// own and reports through MouseIn the button the pointer moved onto. The
// flags and events it shares with NavBarMini, the saved design and the
// pointer reports come from ButtonBar.
#pragma once

#include "navbar/buttonbar.h"

#include <vector>

namespace Trackpane {

class SeparatorLine;

class TRACKPANE_EXPORT NavBar : public ButtonBar {
    Q_OBJECT
    Q_PROPERTY(QString TextAzzeraPercorso READ TextAzzeraPercorso WRITE setTextAzzeraPercorso)
    Q_PROPERTY(
        QString TextOrdinaDestinazioni READ TextOrdinaDestinazioni WRITE setTextOrdinaDestinazioni)
    Q_PROPERTY(QString TextPercorsoSuMappa READ TextPercorsoSuMappa WRITE setTextPercorsoSuMappa)
    Q_PROPERTY(QString TextOrdinaConGMaps READ TextOrdinaConGMaps WRITE setTextOrdinaConGMaps)
    Q_PROPERTY(QString TextNoFiltro READ TextNoFiltro WRITE setTextNoFiltro)
    Q_PROPERTY(QString TextEsportaExcel READ TextEsportaExcel WRITE setTextEsportaExcel)
    Q_PROPERTY(
        QString TextCaricaInMagazzino READ TextCaricaInMagazzino WRITE setTextCaricaInMagazzino)
    Q_PROPERTY(QString TextCalcolaPezzi READ TextCalcolaPezzi WRITE setTextCalcolaPezzi)
    Q_PROPERTY(QString TextAggiungi READ TextAggiungi WRITE setTextAggiungi)
    Q_PROPERTY(QString TextElimina READ TextElimina WRITE setTextElimina)
    Q_PROPERTY(QString TextEliminaTutti READ TextEliminaTutti WRITE setTextEliminaTutti)
    Q_PROPERTY(QString TextDeselTutti READ TextDeselTutti WRITE setTextDeselTutti)
    Q_PROPERTY(QString TextSelTutti READ TextSelTutti WRITE setTextSelTutti)
    Q_PROPERTY(QString TextInizio READ TextInizio WRITE setTextInizio)
    Q_PROPERTY(QString TextIndietro READ TextIndietro WRITE setTextIndietro)
    Q_PROPERTY(QString TextAvanti READ TextAvanti WRITE setTextAvanti)
    Q_PROPERTY(QString TextFine READ TextFine WRITE setTextFine)
    Q_PROPERTY(bool DisplayOrderMaps READ DisplayOrderMaps WRITE setDisplayOrderMaps)
    Q_PROPERTY(
        bool DisplayCaricaMagazzino READ DisplayCaricaMagazzino WRITE setDisplayCaricaMagazzino)
    Q_PROPERTY(bool DisplayCalcolaPezzi READ DisplayCalcolaPezzi WRITE setDisplayCalcolaPezzi)
    Q_PROPERTY(QString TextZero READ TextZero WRITE setTextZero)

public:
    // A new bar: every property at its default, laid out once.
    explicit NavBar(QWidget* parent = nullptr);
    ~NavBar() override;

    // Each write stores the value, raises PropertyChanged with the property's
    // name and then applies itself: a text sets its button's caption (some
    // only while DisplaySelTutti allows them to show), a flag shows or hides
    // its group or button and lays the bar out again.
    QString TextAzzeraPercorso() const;
    void setTextAzzeraPercorso(const QString& value);
    QString TextOrdinaDestinazioni() const;
    void setTextOrdinaDestinazioni(const QString& value);
    QString TextPercorsoSuMappa() const;
    void setTextPercorsoSuMappa(const QString& value);
    // Stored and persisted only: no button shows it.
    QString TextOrdinaConGMaps() const;
    void setTextOrdinaConGMaps(const QString& value);
    QString TextNoFiltro() const;
    void setTextNoFiltro(const QString& value);
    QString TextEsportaExcel() const;
    void setTextEsportaExcel(const QString& value);
    QString TextCaricaInMagazzino() const;
    void setTextCaricaInMagazzino(const QString& value);
    QString TextCalcolaPezzi() const;
    void setTextCalcolaPezzi(const QString& value);
    QString TextAggiungi() const;
    void setTextAggiungi(const QString& value);
    QString TextElimina() const;
    void setTextElimina(const QString& value);
    QString TextEliminaTutti() const;
    void setTextEliminaTutti(const QString& value);
    QString TextDeselTutti() const;
    void setTextDeselTutti(const QString& value);
    QString TextSelTutti() const;
    void setTextSelTutti(const QString& value);
    QString TextInizio() const;
    void setTextInizio(const QString& value);
    QString TextIndietro() const;
    void setTextIndietro(const QString& value);
    QString TextAvanti() const;
    void setTextAvanti(const QString& value);
    QString TextFine() const;
    void setTextFine(const QString& value);
    bool DisplayOrderMaps() const;
    void setDisplayOrderMaps(bool value);
    bool DisplayCaricaMagazzino() const;
    void setDisplayCaricaMagazzino(bool value);
    bool DisplayCalcolaPezzi() const;
    void setDisplayCalcolaPezzi(bool value);
    QString TextZero() const;
    void setTextZero(const QString& value);

    // The persisted property names in the order they are saved and loaded.
    static QStringList PersistedKeys();

signals:
    void CaricaMagazzino();
    void CalcolaPezzi();
    void AzzeraOrdinamento();
    void OrdinaDestinazioni();
    void PercorsoSuMappa();
    // Belongs to the bar's event set but is never raised: no button has it.
    void OrdinaConGMaps();
    void AzzeraQuantita();

private:
    void createControls();
    // Places what the flags show from left to right, applies captions and
    // the enabled state, and sizes the bar.
    void Layout() override;

    QWidget* picNavigator = nullptr;
    QWidget* picMaps = nullptr;
    std::vector<SeparatorLine*> Ln;
    NavButton* cmdInizio = nullptr;
    NavButton* cmdIndietro = nullptr;
    NavButton* cmdAvanti = nullptr;
    NavButton* cmdFine = nullptr;
    NavButton* cmdSelAll = nullptr;
    NavButton* cmdDeselAll = nullptr;
    NavButton* cmdZero = nullptr;
    NavButton* cmdAdd = nullptr;
    NavButton* cmdDel = nullptr;
    NavButton* cmdDelAll = nullptr;
    NavButton* cmdDelFilter = nullptr;
    NavButton* cmdExportExcel = nullptr;
    NavButton* cmdCaricaMagazzino = nullptr;
    NavButton* cmdCalcolaPezzi = nullptr;
    NavButton* cmdAzzeraOrdinamento = nullptr;
    NavButton* cmdOrdinaDestinazioni = nullptr;
    NavButton* cmdPercorsoSuMappa = nullptr;
};

} // namespace Trackpane
