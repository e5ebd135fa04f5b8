// The container dialog: its kilometre chart over stored load plans and its
// save button.
#include "warehousefixture.h"

#include "startup/bmain.h"
#include "warehouse/fcontainer.h"

#include <QChart>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class ContainerDialog : public WarehouseFixture {
protected:
    void SetUp() override {
        WarehouseFixture::SetUp();
        bMain::cnDati = cn;
        cn->Execute(QStringLiteral("delete * from PC01_HEAD"));
        // Container type 7: 10.5 km on 10 March, 11.5 on 11 March, a plan
        // with two trucks of it on 12 March (its 300 km count twice), and a
        // plan of 1 April outside the range. Type 8 drives on 10 March too.
        plan(7, "03/10/2026", {10.5});
        plan(7, "03/11/2026", {5, 6.5});
        plan(7, "03/12/2026", {300}, 2);
        plan(7, "04/01/2026", {1000});
        plan(8, "03/10/2026", {99});
        dialog = fContainer::Instance();
        dialog->IdContainer = 7;
    }
    void TearDown() override {
        fContainer::Release();
        bMain::cnDati.reset();
    }

    void plan(int container, const char* shipped, const QList<double>& legs, int trucks = 1) {
        cn->Execute(QStringLiteral("insert into PC01_HEAD (PC01_DATASPED) values (#") +
                    QLatin1String(shipped) + QStringLiteral("#)"));
        const QString id = cn->Execute(QStringLiteral("select max(PC01_ID) from PC01_HEAD"))
                               ->Fields(0)
                               .Value()
                               .toString();
        for (int t = 0; t < trucks; ++t)
            cn->Execute(
                QStringLiteral("insert into PC02_CONTAINERS (PC02_ID_PC01, PC02_CONTID_MG01) "
                               "values (") +
                id + QStringLiteral(", ") + QString::number(container) + QLatin1Char(')'));
        for (double km : legs)
            cn->Execute(
                QStringLiteral("insert into PC04_ROUTES (PC04_ID_PC01, PC04_KM_TER) values (") +
                id + QStringLiteral(", ") + QString::number(km) + QLatin1Char(')'));
    }

    void range(QDate from, QDate to) {
        dialog->dtDaData->setDate(from);
        dialog->dtAData->setDate(to);
        dialog->CalcolaKm();
    }

    fContainer* dialog = nullptr;
};

TEST_F(ContainerDialog, OpensOnTodayWithBothListsFilled) {
    EXPECT_EQ(dialog->dtDaData->date(), QDate::currentDate());
    EXPECT_EQ(dialog->dtAData->date(), QDate::currentDate());
    EXPECT_EQ(dialog->cboLatoDiCarico->count(), 2);
    EXPECT_EQ(dialog->cboIniziaCarico->itemText(1), QStringLiteral("Destra"));
    dialog->LatoDiCarico = 1;
    dialog->InizioCarico = 1;
    dialog->AggiornaCombo();
    EXPECT_EQ(dialog->cboLatoDiCarico->currentText(), QStringLiteral("Lunghezza"));
    EXPECT_EQ(dialog->cboIniziaCarico->currentText(), QStringLiteral("Destra"));
}

TEST_F(ContainerDialog, BarsPerDayColouredByTheIncludedKilometres) {
    const struct {
        const char* name;
        const char* limit;
        QList<bool> over;
    } cases[] = {
        {"limit 12: equal stays within", "12", {false, false, true}},
        {"limit 11", "11", {false, true, true}},
        {"empty limit means none", "", {false, false, false}},
    };
    for (const auto& c : cases) {
        dialog->txtKmCompresi->setText(QLatin1String(c.limit));
        range(QDate(2026, 3, 1), QDate(2026, 3, 31));
        EXPECT_EQ(dialog->barValues(), (QList<double>{10, 12, 600})) << c.name;
        EXPECT_EQ(dialog->barsOverLimit(), c.over) << c.name;
        EXPECT_EQ(dialog->lblTotKm->text(), QStringLiteral("622")) << c.name;
        EXPECT_TRUE(dialog->chart->title().isEmpty()) << c.name;
    }
    EXPECT_EQ(dialog->lblKmPercorsi->text(),
              QStringLiteral("Km percorsi dal 01/03/2026 al 31/03/2026"));
    EXPECT_EQ(dialog->barLabels().size(), 3);
    EXPECT_TRUE(dialog->barLabels().first().startsWith(QLatin1Char(' ')));
}

TEST_F(ContainerDialog, ReversedRangeGivesAnEmptySeriesAndZero) {
    range(QDate(2026, 3, 1), QDate(2026, 3, 31));
    range(QDate(2026, 3, 31), QDate(2026, 3, 1));
    EXPECT_TRUE(dialog->barValues().isEmpty());
    EXPECT_EQ(dialog->lblTotKm->text(), QStringLiteral("0"));
    EXPECT_TRUE(dialog->barLabels().isEmpty());
    EXPECT_EQ(dialog->chart->title(),
              QStringLiteral("Nessun viaggio del container nel periodo scelto"));
    EXPECT_EQ(dialog->lblKmPercorsi->text(),
              QStringLiteral("Km percorsi dal 31/03/2026 al 01/03/2026"));
}

TEST_F(ContainerDialog, SaveConfirmsOnlyTheShowingItEnds) {
    dialog->show();
    EXPECT_FALSE(dialog->SalvaDatiContainer);
    dialog->cboIniziaCarico->setCurrentIndex(1);
    dialog->cmdSalvaModifiche->click();
    EXPECT_TRUE(dialog->SalvaDatiContainer);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->InizioCarico, 1);

    dialog->show();
    EXPECT_FALSE(dialog->SalvaDatiContainer);
    dialog->cboLatoDiCarico->setCurrentIndex(0);
    dialog->reject();
    EXPECT_FALSE(dialog->SalvaDatiContainer);
    EXPECT_EQ(dialog->LatoDiCarico, 0);
}

} // namespace
