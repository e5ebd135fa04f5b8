// The window without the engine: the usable space that follows the pallet
// fields, the Enter chain, saving and what goes back to the article, the
// step buttons over a scene of known pieces and the wheel zoom.
#include "windowfixture.h"

#include "mainwindow/fhelp.h"
#include "render3d/draw3d.h"
#include "render3d/recordingsink.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// The article is 400×300×200 on a 1200×800×1200 pallet with a 150 base. The usable length and
// width copy the pallet's, and the usable height is the pallet height less the base: 1200 − 150 =
// 1050.
TEST_F(PiecesWindowTest, UsableSpaceFollowsThePalletFields) {
    open(QStringLiteral("400"), QStringLiteral("300"), QStringLiteral("200"),
         QStringLiteral("1200"), QStringLiteral("800"), QStringLiteral("1200"),
         QStringLiteral("150"));
    EXPECT_EQ(window->txtSpzLung->text(), QStringLiteral("1200"));
    EXPECT_EQ(window->txtSpzLarg->text(), QStringLiteral("800"));
    EXPECT_EQ(window->txtSpzAlt->text(), QStringLiteral("1050"));

    // A typed correction of the usable space stays until a size changes.
    window->txtSpzAlt->setText(QStringLiteral("900"));
    // Changing any size recomputes the usable space from the pallet fields, so the 900 typed into
    // txtSpzAlt is replaced by 1050 again.
    window->txtLungArt->setText(QStringLiteral("410"));
    EXPECT_EQ(window->txtSpzAlt->text(), QStringLiteral("1050"));

    // A base with a decimal comma is read as 7.5: 1200 − 7,5 = 1192,5, shown back with a comma.
    window->txtSpessPallet->setText(QStringLiteral("7,5"));
    EXPECT_EQ(window->txtSpzAlt->text(), QStringLiteral("1192,5"));
    // A pallet length with decimals passes into the usable length as typed.
    window->txtLungPallet->setText(QStringLiteral("99,5"));
    EXPECT_EQ(window->txtSpzLung->text(), QStringLiteral("99,5"));

    // The preview stands on the pallet as entered.
    window->Initialize3D();
    // Initialize3D takes the container length from the edited pallet length (99.5), its height
    // from the usable height (1192.5) and its base thickness from the comma-typed 7,5, read as
    // 7.5.
    EXPECT_FLOAT_EQ(window->Draw3D1->ContainerL(), 99.5f);
    EXPECT_FLOAT_EQ(window->Draw3D1->ContainerH(), 1192.5f);
    EXPECT_FLOAT_EQ(window->Draw3D1->ContainerSpess(), 7.5f);
    EXPECT_TRUE(window->Draw3D1->LoadFromTop());
}

// With every size column empty, the window opens without a message, leaves the usable-space fields
// empty rather than zero, and the preview container gets zero length.
TEST_F(PiecesWindowTest, AnArticleWithEmptyColumnsOpensEmpty) {
    open(QString(), QString(), QString(), QString(), QString(), QString(), QString());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    for (QLineEdit* f : {window->txtSpzLung, window->txtSpzLarg, window->txtSpzAlt})
        EXPECT_TRUE(f->text().isEmpty()) << f->objectName().toStdString();
    EXPECT_EQ(window->Draw3D1->ContainerL(), 0.0f);
}

// The window is shown so that setFocus takes effect and focusWidget reports the focused field.
// Enter is delivered with sendEvent straight to each widget.
TEST_F(PiecesWindowTest, EnterMovesAlongTheFieldsToTheComputeButton) {
    open(QStringLiteral("400"), QStringLiteral("300"), QStringLiteral("200"),
         QStringLiteral("1200"), QStringLiteral("800"), QStringLiteral("1200"),
         QStringLiteral("150"));
    window->show();
    const auto enter = [](QWidget* w) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    };
    // The article fields come first, then the pallet fields, and the chain ends on cmdCalcola.
    // Each Enter must move the focus to the next entry.
    const QList<QWidget*> chain{window->txtCodArt,     window->txtLungArt,   window->txtLargArt,
                                window->txtAltArt,     window->txtCodPallet, window->txtLungPallet,
                                window->txtLargPallet, window->txtAltPallet, window->txtSpessPallet,
                                window->cmdCalcola};
    // The loop stops one entry before the end, so chain[i + 1] stays in range and cmdCalcola
    // itself never receives an Enter.
    for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
        chain[i]->setFocus();
        enter(chain[i]);
        EXPECT_EQ(window->focusWidget(), chain[i + 1]) << chain[i]->objectName().toStdString();
    }
    // Enter in a usable-space field neither moves nor computes.
    window->txtSpzAlt->setFocus();
    enter(window->txtSpzAlt);
    EXPECT_EQ(window->focusWidget(), window->txtSpzAlt);
    EXPECT_EQ(window->nTotPezzi, 0);
    EXPECT_TRUE(window->isVisible());
    window->hide();
}

// Each case reopens the same article and edits at most one field through a pointer to member, then
// presses save. A saved case sets SalvaDatiPallet and shows no dialog; a refused case shows
// exactly one.
TEST_F(PiecesWindowTest, SavingLetsOnlyWholeMillimetresBack) {
    struct Case {
        const char* name;
        // A pointer to one of the window's QLineEdit members; nullptr leaves the opened sizes
        // untouched.
        QLineEdit* fCalcolaPezzi::*field;
        const char* text;
        bool saved;
    };
    // "12.0" counts as a whole millimetre size even with a point, while "12,5" is refused. A
    // single blank in the base counts as emptied, as "" does in the other fields.
    const Case cases[] = {
        {"sizes as opened", nullptr, "", true},
        {"emptied pallet length", &fCalcolaPezzi::txtLungPallet, "", false},
        {"emptied pallet width", &fCalcolaPezzi::txtLargPallet, "", false},
        {"emptied pallet height", &fCalcolaPezzi::txtAltPallet, "", false},
        {"emptied base", &fCalcolaPezzi::txtSpessPallet, " ", false},
        {"emptied article length", &fCalcolaPezzi::txtLungArt, "", false},
        {"whole size with a point", &fCalcolaPezzi::txtAltArt, "12.0", true},
        {"decimals the article cannot keep", &fCalcolaPezzi::txtAltArt, "12,5", false},
        {"negative base", &fCalcolaPezzi::txtSpessPallet, "-5", false},
        {"text in an article size", &fCalcolaPezzi::txtLargArt, "abc", false},
        {"text in the base", &fCalcolaPezzi::txtSpessPallet, "x", false},
    };
    for (const Case& c : cases) {
        open(QStringLiteral("400"), QStringLiteral("300"), QStringLiteral("200"),
             QStringLiteral("1200"), QStringLiteral("800"), QStringLiteral("1200"),
             QStringLiteral("150"));
        if (c.field)
            (window->*c.field)->setText(QString::fromUtf8(c.text));
        window->cmdSalvaNumPezzi->click();
        EXPECT_EQ(window->SalvaDatiPallet, c.saved) << c.name;
        EXPECT_EQ(dialogs.shown.size(), c.saved ? 0 : 1) << c.name;
        // Cleared so the next case counts only its own dialog.
        dialogs.shown.clear();
    }

    // A size the article never had may stay empty.
    open(QStringLiteral("400"), QStringLiteral("300"), QStringLiteral("200"),
         QStringLiteral("1200"), QStringLiteral("800"), QStringLiteral("1200"), QString());
    // Here the base column was empty when the window opened, and an empty base is then accepted. A
    // base emptied after opening with 150 is refused above.
    window->cmdSalvaNumPezzi->click();
    EXPECT_TRUE(window->SalvaDatiPallet);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// A scene of `count` pieces stacked one on the other, as a computation
// leaves it.
void stack(fCalcolaPezzi* window, int count) {
    // Clear comes first so that a second call replaces the scene instead of adding to it. The
    // sixth argument grows by 100.0 per piece: 0, 100, 200 for three pieces.
    cItems* items = window->Draw3D1->Items();
    items->Clear();
    for (int i = 1; i <= count; ++i)
        items->Add(QStringLiteral("K%1").arg(i), i, i, 0, 0, (i - 1) * 100.0, 400, 300, 100, 200,
                   100, 50, 2, QString(), QString::number(i));
    // nTotPezzi, nPosPezzo and DrawFinoA all equal count, so a walk starts with every piece shown.
    window->nTotPezzi = count;
    window->nPosPezzo = count;
    window->Draw3D1->setDrawFinoA(float(count));
}

// Each step presses one button. It then checks the new nPosPezzo, whether a frame reached the
// sink, and whether DrawFinoA follows the position after a redraw or stays put when nothing was
// drawn.
TEST_F(PiecesWindowTest, StepButtonsWalkThePiecesInLoadingOrder) {
    struct Step {
        QPushButton* fCalcolaPezzi::*button;
        double position;
        bool redrawn;
    };
    struct Walk {
        const char* name;
        int pieces;
        QList<Step> steps;
    };
    // With twelve pieces, Inizio goes to 1, Indietro at 1 stays without a frame, Avanti and
    // Indietro move by one, Fine jumps to 12, and Avanti at 12 stays. With no pieces, Inizio sets
    // 1 and draws, Avanti then leaves the position at 0 without a frame, and Fine sets 0 and
    // draws.
    const QList<Walk> walks{
        {"twelve pieces",
         12,
         {{&fCalcolaPezzi::cmdInizio, 1, true},
          {&fCalcolaPezzi::cmdIndietro, 1, false},
          {&fCalcolaPezzi::cmdAvanti, 2, true},
          {&fCalcolaPezzi::cmdAvanti, 3, true},
          {&fCalcolaPezzi::cmdAvanti, 4, true},
          {&fCalcolaPezzi::cmdIndietro, 3, true},
          {&fCalcolaPezzi::cmdFine, 12, true},
          {&fCalcolaPezzi::cmdAvanti, 12, false}}},
        {"no pieces",
         0,
         {{&fCalcolaPezzi::cmdInizio, 1, true},
          {&fCalcolaPezzi::cmdAvanti, 0, false},
          {&fCalcolaPezzi::cmdFine, 0, true}}},
    };
    // The sink counts frames, so redraws can be checked without a screen.
    RecordingSink sink;
    window->Draw3D1->setDrawSink(&sink);
    for (const Walk& walk : walks) {
        stack(window, walk.pieces);
        for (const Step& step : walk.steps) {
            // Both values are read before the click, so each step is judged on its own effect
            // only.
            const int framesBefore = sink.frames;
            const float drawnBefore = window->Draw3D1->DrawFinoA();
            (window->*step.button)->click();
            const std::string where =
                std::string(walk.name) + ", " + (window->*step.button)->objectName().toStdString();
            EXPECT_EQ(window->nPosPezzo, step.position) << where;
            EXPECT_EQ(sink.frames > framesBefore, step.redrawn) << where;
            // DrawFinoA is compared to the position only when the scene has pieces.
            if (step.redrawn && walk.pieces > 0) {
                EXPECT_EQ(window->Draw3D1->DrawFinoA(), float(step.position)) << where;
            }
            if (!step.redrawn) {
                EXPECT_EQ(window->Draw3D1->DrawFinoA(), drawnBefore) << where;
            }
        }
    }
    // The sink is detached before it goes out of scope, so Draw3D1 keeps no pointer to it.
    window->Draw3D1->setDrawSink(nullptr);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(PiecesWindowTest, TheWheelZoomsHalfAStepPerNotch) {
    open(QStringLiteral("400"), QStringLiteral("300"), QStringLiteral("200"),
         QStringLiteral("1200"), QStringLiteral("800"), QStringLiteral("1200"),
         QStringLiteral("150"));
    struct Turn {
        const char* name;
        int angle;
        float change;
    };
    const Turn turns[] = {
        {"one notch away", 120, 0.5f},   {"one notch back", -120, -0.5f},
        {"two notches away", 240, 1.0f}, {"half a notch", 60, 0.0f},
        {"the other half", 60, 0.5f},
    };
    RecordingSink sink;
    window->Draw3D1->setDrawSink(&sink);
    for (const Turn& t : turns) {
        const float before = window->Draw3D1->zZoom;
        const int framesBefore = sink.frames;
        // The event is aimed at the centre of Draw3D1's geometry but sent to the window.
        const QPointF at(window->Draw3D1->geometry().center());
        QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, t.angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window, &wheel);
        EXPECT_FLOAT_EQ(window->Draw3D1->zZoom - before, t.change) << t.name;
        // A frame is expected exactly when the zoom changed.
        EXPECT_EQ(sink.frames > framesBefore, t.change != 0.0f) << t.name;
    }
    window->Draw3D1->setDrawSink(nullptr);
}

// sPathHelp points at the Help folder of the temporary data folder during the click and is
// restored right after it.
TEST_F(PiecesWindowTest, TheHelpPictureOpensTheCalculatorsHelpPageOverTheWindow) {
    const QString savedHelp = bMain::sPathHelp;
    bMain::sPathHelp = folder.path() + QStringLiteral("Help/");
    window->show();
    struct Seen {
        bool modal = false;
        QWidget* owner = nullptr;
        QString title;
        QString page;
        bool found = false;
        QString text;
    } seen;
    // The help dialog is modal, so click() blocks in its event loop. This zero-delay single shot
    // runs inside that loop: it records the dialog's state and closes it, which lets click()
    // return. If no fHelp is the active modal widget, seen keeps its defaults and the expectations
    // below fail.
    QTimer::singleShot(0, [&seen] {
        auto* help = qobject_cast<fHelp*>(QApplication::activeModalWidget());
        if (!help)
            return;
        seen.modal = help->isModal();
        seen.owner = help->parentWidget();
        seen.title = help->windowTitle();
        seen.page = help->currentPage();
        seen.found = help->pageFound();
        seen.text = help->webHelp->toPlainText();
        help->close();
    });
    window->cmdHelp->click();
    bMain::sPathHelp = savedHelp;

    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.owner, window);
    EXPECT_EQ(seen.title, QStringLiteral("Guida"));
    // The page is the calculator's own htm file inside the Help folder set above.
    EXPECT_EQ(seen.page, folder.path() + QStringLiteral("Help/CalcolaPezziPallet.htm"));
    // The page is installed with the data folder and speaks of this window.
    EXPECT_TRUE(seen.found);
    EXPECT_TRUE(seen.text.contains(QStringLiteral("Salva numero pezzi")));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(window->isVisible());
    window->hide();
}

} // namespace
