// The nearby-customers search: the customers whose delivery destination lies
// within a radius of a chosen destination's position, nearest first. The
// form reads master data only and writes nothing. It reads the destinations
// it shows and the one chosen from their table as the planner reaches them,
// never the main window's destinations: a million of them would take
// seconds to read and stay in memory after the form closed.
#pragma once

#include <QDialog>

#include <memory>
#include <optional>
#include <vector>

namespace NearbySearch {
struct Customer;
}

class DestinationCodes;
class DestinationPrefixes;
class FlexGrid;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TaskDialog;
namespace jet {
class Connection;
}

class fClientiVicini : public QDialog {
    Q_OBJECT

public:
    explicit fClientiVicini(QWidget* parent = nullptr);

    // Set by the opener before the form is loaded: the connection that
    // holds the destinations and the customers.
    std::shared_ptr<jet::Connection> oConn;

    // Gives the combo box the destination codes in the table's order, the
    // first page of them read, the others as its list is scrolled. A file
    // that another workstation holds is waited for beside the window; one
    // that still cannot be read (held, unreadable disk) is told in one box
    // naming the file, and false says the form is not to be shown.
    bool Form_Load();
    // Shows the destination whose code is the combo box's text.
    void CercaDest();
    // Runs the search beside the window, its progress shown, and fills the
    // grid; the button waits meanwhile.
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
    // Moves while a search runs.
    QProgressBar* PRG = nullptr;

    // A close asked while a search runs (Esc, the frame's button) ends the
    // dialog once the search has stopped: the search turns the message
    // loop the dialog's own loop lies under.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Fills the grid with the customers a search found, in their order.
    void showFound(const std::vector<NearbySearch::Customer>& found);
    // The next page of codes for the box's list.
    void fetchCodes();
    // The codes that begin with what the planner typed, for the completer.
    void completeTyped(const QString& typed);

    DestinationCodes* m_codes = nullptr;
    DestinationPrefixes* m_prefixes = nullptr;
    bool m_searching = false;
    std::optional<int> m_endAsked; // the result of a close asked meanwhile
};
