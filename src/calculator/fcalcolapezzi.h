// fCalcolaPezzi: the pallet pieces calculator. For one article it asks the
// packing engine how many pieces fit on the article's pallet, shows them on
// the pallet in the 3D view step by step, and lets the user keep the count.
//
// The opener (the articles grid) talks to the window only through its public
// members: it takes the one window with Instance(), fills the nine article
// and pallet fields, sets the usable space and the count caption, calls
// Initialize3D(), shows the window with ShowModal() and, when SalvaDatiPallet
// is true afterwards, writes the fields back.
//
// Sizes are millimetres. A typed size is read as the user meant it, with a
// decimal comma or point; the engine works in tenths of a millimetre. The
// save button lets only whole sizes go back, as the article keeps whole
// millimetres, and no size emptied since the opening: the articles grid
// never leaves a size without a value. A size the article did not have may
// stay empty.
#pragma once

#include "optimisation/coptimize.h"

#include <QDialog>

#include <memory>

class Draw3D;
class Procedure;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TaskDialog;
namespace jet {
class Connection;
}

class fCalcolaPezzi : public QDialog {
    Q_OBJECT

public:
    // The window of the run: created at the first call, and created afresh
    // when the close box unloaded the previous one (the unloaded window stays
    // readable until then, so its opener can still read SalvaDatiPallet).
    static fCalcolaPezzi* Instance();
    // The window when one exists, else null; never creates it.
    static fCalcolaPezzi* Existing();
    // Destroys the window (program shutdown).
    static void Release();

    // True only when the user left through the save button since the last
    // Initialize3D().
    bool SalvaDatiPallet = false;

    // Clears SalvaDatiPallet and the outcome of the last computation, notes
    // which sizes the opener left empty, then shows the empty pallet of the
    // entered size.
    void Initialize3D();

    // Shows the window modally over `owner`, centred on it; returns when the
    // window is hidden by the save button or closed.
    void ShowModal(QWidget* owner);

    // What runs the engine; empty members: the program's engine and clock.
    cOptimize::Services OptimizeServices;

    // Pieces placed by the last computation, and the piece up to which the
    // preview draws.
    double nTotPezzi = 0;
    double nPosPezzo = 0;

    // Article, pallet and usable-space fields.
    QLineEdit* txtCodArt = nullptr;
    QLineEdit* txtLungArt = nullptr;
    QLineEdit* txtLargArt = nullptr;
    QLineEdit* txtAltArt = nullptr;
    QLineEdit* txtCodPallet = nullptr;
    QLineEdit* txtLungPallet = nullptr;
    QLineEdit* txtLargPallet = nullptr;
    QLineEdit* txtAltPallet = nullptr;
    QLineEdit* txtSpessPallet = nullptr;
    QLineEdit* txtSpzLung = nullptr;
    QLineEdit* txtSpzLarg = nullptr;
    QLineEdit* txtSpzAlt = nullptr;

    // The pieces count, as formatted text, and the line under it that says
    // the article does not fit on the pallet.
    QLabel* lblPezziPerPallet = nullptr;
    QLabel* lblEsito = nullptr;

    QPushButton* cmdCalcola = nullptr;
    QPushButton* cmdSalvaNumPezzi = nullptr;
    QPushButton* cmdInizio = nullptr;
    QPushButton* cmdIndietro = nullptr;
    QPushButton* cmdAvanti = nullptr;
    QPushButton* cmdFine = nullptr;
    // The help picture in the header band.
    QToolButton* cmdHelp = nullptr;
    Draw3D* Draw3D1 = nullptr;
    TaskDialog* TSK = nullptr;

    // Event handlers, public so that they can be driven as the user would.
    void cmdCalcola_Click();
    void cmdSalvaNumPezzi_Click();
    void cmdInizio_Click();
    void cmdIndietro_Click();
    void cmdAvanti_Click();
    void cmdFine_Click();
    // Opens the calculator's help page in the help window, over this window.
    void cmdHelp_Click();
    // `rotation`: wheel notches, positive away from the user.
    void wlMouse_WheelRotation(int rotation);

    // Whether a computation is running (the close box is refused meanwhile).
    bool Calcolo() const { return m_computing; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The close box and Escape: unloads the window, refused while computing.
    void reject() override;

private:
    fCalcolaPezzi();
    ~fCalcolaPezzi() override;

    void buildControls();
    // The seven sizes: the article's three and the pallet's four.
    QList<QLineEdit*> sizeFields() const;
    void CalcolaMisureUtile();
    void AzzeraVista3D();
    void StatoPulsantiCalcolaPezzi(bool bAbilita);
    void ApriConnessione();
    void ChiudiConnessione();
    // The computation after the engine answered `code`: the placements
    // become the pieces of the preview and the count, and the outcome is told.
    void showPlacements(Procedure& proc, qint32 code);
    void showMessage(const QString& mainText, const QString& content);

    std::shared_ptr<jet::Connection> cnBoxData;
    bool m_computing = false;
    bool m_unloaded = false;
    // The last computation failed (no answer, unusable database, engine
    // error, nothing placed in time): its count is no result to keep.
    bool m_lastRunFailed = false;
    // The sizes that were empty when the window was filled.
    QList<const QLineEdit*> m_emptyWhenOpened;
    int m_wheelRemainder = 0;
};
