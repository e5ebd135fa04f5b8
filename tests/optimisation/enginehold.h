// Holding an optimisation mid-way without depending on time: the stand-in
// engine's next Optimize works until the test releases it, and a clock that
// turns the message loop as the program's does lets the test act at each of
// the run's yields and at each turn of the wait while the engine works.
// Then what the run, or the load plan made of it, left behind.
#pragma once

#include "fakeclock.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/jet/connection.h"
#include "platform/jet/field.h"
#include "platform/jet/recordset.h"
#include "startup/bmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <gtest/gtest.h>

#include <functional>

// The stand-in engine's hold: its next Optimize works until released.
class EngineHold {
public:
    EngineHold() : m_library(QDir(QStringLiteral(TEST_ENGINE_WHOLE)).filePath("BrimloLoad")) {}
    void holdNext() { call("TestEngineHoldNext"); }
    void release() { call("TestEngineRelease"); }

private:
    void call(const char* name) {
        auto function = reinterpret_cast<void (*)()>(m_library.resolve(name));
        ASSERT_NE(function, nullptr) << name;
        function();
    }
    QLibrary m_library;
};

class LoopClock : public FakeClock {
public:
    std::function<void()> onYield;
    std::function<void()> onEngineTurn;
    // At each turn of a wait for work done on a thread of its own.
    std::function<void()> onIdle;

    void yield() override {
        FakeClock::yield();
        if (onYield)
            onYield();
        QCoreApplication::processEvents();
    }
    void idle() override {
        FakeClock::idle();
        if (onIdle)
            onIdle();
    }
    void engineWorking() override {
        if (onEngineTurn)
            onEngineTurn();
        QCoreApplication::processEvents();
    }
};

// Whether the last message shown is the one a run ends with.
inline bool endedAsARun(const QList<TaskDialog::Message>& shown) {
    return !shown.isEmpty() &&
           shown.last().mainInstruction == QStringLiteral("Ottimizzazione terminata.");
}

// The load plans stored on the data database.
inline long storedLoadPlans() {
    auto rs = bMain::cnDati->Execute(QStringLiteral("SELECT COUNT(*) FROM PC01_HEAD"));
    return rs->Fields(0).Value().toLongLong();
}
