// The nearby-customers search: the customers whose delivery destination lies
// within a radius of a chosen destination's position, nearest first. The
// form reads master data only and writes nothing.
#pragma once

#include <QDialog>

#include <memory>

class FlexGrid;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class TaskDialog;
namespace jet {
class Connection;
class Recordset;
} // namespace jet

class fClientiVicini : public QDialog {
    Q_OBJECT

public:
    explicit fClientiVicini(QWidget* parent = nullptr);

    // Set by the opener before the form is loaded: the connection the search
    // runs on, and the destinations (a clone: the form filters it).
    std::shared_ptr<jet::Connection> oConn;
    std::shared_ptr<jet::Recordset> rstProvince;

    // Fills the combo box with the destination codes.
    void Form_Load();
    // Shows the destination whose code is the combo box's text.
    void CercaDest();
    // Runs the search and fills the grid.
    void CmdRicerca_Click();

    QComboBox* cmbDest = nullptr;
    QLineEdit* txtCity = nullptr;
    QLineEdit* txtZipCode = nullptr;
    QLineEdit* txtAddress = nullptr;
    QLineEdit* txtCountry = nullptr;
    QLineEdit* txtLat = nullptr;
    QLineEdit* txtLong = nullptr;
    QLineEdit* txtKm = nullptr;
    QPushButton* CmdRicerca = nullptr;
    FlexGrid* GRID = nullptr;
    TaskDialog* TSK = nullptr;

    // The search statement for a point and a radius, numbers with a point.
    static QString SearchStatement(double lat, double lng, long radius);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
