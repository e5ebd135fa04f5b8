// The main window whose optimisation runs go to the stand-in engine, with a
// clock through which the test acts at the run's yields and while the
// engine works.
#pragma once

#include "enginehold.h"
#include "mainwindowfixture.h"

#include "optimisation/enginelibrary.h"
#include "optimisation/runengine.h"

class StandInRun : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        OptimisationRunEngine::services() = {&engine, &clock, {}, {}};
    }
    void TearDown() override {
        OptimisationRunEngine::services() = {};
        MainWindowFixture::TearDown();
    }

    // `count` pallets, all selected, the first `notStackable` of them with
    // nothing allowed on top, and one container on offer.
    void selectPallets(int count, int notStackable = 0) {
        jet::Connection& data = *bMain::cnLocale;
        for (int i = 1; i <= count; ++i)
            data.Execute(
                QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_LENGTH, "
                               "MG02_WIDTH, MG02_HEIGHT, MG02_QTA, MG02_IMPILABILE) "
                               "VALUES ('P%1', 1200, 800, 1000, 1, %2)")
                    .arg(i)
                    .arg(i <= notStackable ? QStringLiteral("False") : QStringLiteral("True")));
        data.Execute(QStringLiteral("UPDATE MG01_CONTAINERS SET MG01_DISPONIBILE = True WHERE "
                                    "MG01_NAME = 'Container 20'''"));
        window->InizialieRecordset();
        window->navMagazzino_SelezionaTutti();
    }

    EngineLibrary engine{QStringLiteral(TEST_ENGINE_WHOLE), QStringLiteral("BrimloLoad")};
    LoopClock clock;
    EngineHold hold;
};
