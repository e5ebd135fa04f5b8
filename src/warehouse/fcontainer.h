// fContainer: the modal "Info Container" dialog the containers grid opens on
// its current row. It shows the container's data in editable boxes, the two
// side lists, and a bar chart of the road kilometres that stored load plans
// drove with this container type, one bar per shipment date between the two
// chosen dates: red over the kilometres included in the tariff, green within
// (an empty limit means no limit). "Salva modifiche" confirms the boxes,
// which the opener then writes back into the row.
//
// One default instance; the opener fills the public members, calls
// AggiornaCombo and CalcolaKm, shows it modally and reads the members back.
#pragma once

#include <QDialog>

class QBarSet;
class QChart;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class fContainer : public QDialog {
    Q_OBJECT

public:
    // The default instance, created (loaded) at its first use.
    static fContainer* Instance();
    // Destroys the default instance (the next use loads a new one).
    static void Release();

    // MG01_ID of the container shown; selects the load-plan rows.
    qint32 IdContainer = 0;
    // Positions of the side lists: 0 "Larghezza", 1 "Lunghezza"; 0
    // "Sinistra", 1 "Destra".
    qint16 LatoDiCarico = 0;
    qint16 InizioCarico = 0;
    // True exactly when the showing that just ended was closed by the save
    // button.
    bool SalvaDatiContainer = false;

    QLineEdit* txtNome = nullptr;
    QLineEdit* txtLunghezza = nullptr;
    QLineEdit* txtLarghezza = nullptr;
    QLineEdit* txtAltezza = nullptr;
    QLineEdit* txtQta = nullptr;
    QLineEdit* txtPeso = nullptr;
    QLineEdit* txtCostoMedio = nullptr;
    QLineEdit* txtKmCompresi = nullptr;
    QComboBox* cboLatoDiCarico = nullptr;
    QComboBox* cboIniziaCarico = nullptr;
    QDateEdit* dtDaData = nullptr;
    QDateEdit* dtAData = nullptr;
    QLabel* lblKmPercorsi = nullptr;
    QLabel* lblTotKm = nullptr;
    QLabel* Label1 = nullptr;
    QChart* chart = nullptr;
    QPushButton* cmdSalvaModifiche = nullptr;

    // Selects the side lists at LatoDiCarico and InizioCarico.
    void AggiornaCombo();
    // Fills the chart, the total and the period line for IdContainer and the
    // two dates, from the load plans on cnDati.
    void CalcolaKm();

    // Bar colours (red + 256 green + 65536 blue).
    static constexpr qint32 kOverLimit = 2638284;
    static constexpr qint32 kWithinLimit = 8037691;

    // The bars of the last calculation, for whoever checks what is drawn:
    // the values, and whether each is over the limit.
    QList<double> barValues() const;
    QList<bool> barsOverLimit() const;
    QStringList barLabels() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    fContainer();
    void Form_Load();
    void cmdSalvaModifiche_Click();
    void dtDaData_SelChange();
    void dtAData_SelChange();
    void storeListPositions();

    QChartView* m_chartView = nullptr;
    QBarSet* m_bars = nullptr;
};
