// A fresh data folder with the program state the viewer reads (folders, the
// 3D database path, the service objects, a private registry store, the 3D
// view's failures shown as the program shows them), and small writers of
// 3D-database rows.
#pragma once

#include "platform/dialogs/taskdialog.h"
#include "platform/jet/connection.h"
#include "render3d/render3dprogramreports.h"
#include "render3d/render3dreport.h"
#include "services/cfunction.h"
#include "startup/bmain.h"
#include "startup/cregistry.h"
#include "support/datafolder.h"
#include "support/patience.h"

#include <QDate>
#include <QList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace ViewerFixture {

// One row of MG07_OPTIM_CONT as add() writes it. The defaults describe a single 12032 x 2352 x
// 2393 container named 40' HC. Every QVariant member goes through literal(), so a member left
// unset is written as NULL.
struct Container {
    int id = 1, num = 1, count = 1;
    int length = 12032, width = 2352, height = 2393;
    QVariant lato;   // MG07_LATOCARICO; null for none
    QVariant inizio; // MG07_LATOINIZIO
    QVariant percuso;
    QVariant costo;
    QString name = QStringLiteral("40' HC");
    QVariant counter = QStringLiteral("X");
    QVariant date;
};

// One row of MG04_OPTIMIZED as add() writes it. Its length, width and height are written twice:
// once as the current sizes and once as the MG04_ORIG sizes.
struct Load {
    int contId = 1, num = 1, count = 1;
    int order = 1;
    int x = 0, y = 0, z = 0; // MG04_POSX (width), MG04_POSY (height), MG04_POSZ (length)
    int length = 1200, width = 800, height = 1000;
    QString code = QStringLiteral("PAL-1");
    qint64 boxId = 1;
    int colour = 0x4080C0;
    // Both default to 1 and go through literal(), so they are written as the bare number 1; set
    // one to a null QVariant to store NULL.
    QVariant stepX = 1, stepY = 1;
    QVariant destin;
    QVariant contName; // MG04_CONTNAME, as the copy into the 3D database writes it
    QVariant customer; // MG04_CLI_RAGSOC
};

// Lets window-system events run until `done` holds: a shown window takes a
// new size through the window system.
template <class Pred> bool waitFor(Pred done) {
    // Returns false if kPatienceMs passes before `done` holds, so a caller can assert on the
    // result instead of hanging.
    return QTest::qWaitFor(done, kPatienceMs);
}

// Renders a value as Jet SQL literal text. Null or invalid gives NULL. A string is quoted with
// each apostrophe doubled, so O'Neil becomes 'O''Neil'. A QDate is written between # signs in
// month/day/year order. Anything else is its toString(), so 12 gives 12.
inline QString literal(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QString)
        return u'\'' + v.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
    if (v.typeId() == QMetaType::QDate)
        return u'#' + v.toDate().toString(QStringLiteral("MM/dd/yyyy")) + u'#';
    return v.toString();
}

class Fixture : public ::testing::Test {
protected:
    // Points every bMain path at the fresh folder and makes the service objects. The registry
    // object is made only after XDG_CONFIG_HOME names m_config. A fatal ASSERT here stops SetUp,
    // and gtest then skips the test body.
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid()) << m_folder.error().toStdString();
        ASSERT_TRUE(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        bMain::sPathDati = m_folder.path();
        bMain::sDb3D = m_folder.file(QStringLiteral("BrimloData3D.mdb"));
        bMain::sDbTemp = m_folder.file(QStringLiteral("BrimloDataTemp.mdb"));
        bMain::sPathHelp = m_folder.path() + QStringLiteral("Help/");
        bMain::oFunction = std::make_shared<cFunction>();
        bMain::oRegistry = std::make_shared<cRegistry>();
        // Each message is recorded in `shown` and answered with OK at once, so no dialog waits for
        // a person and tests can check what was said.
        TaskDialog::setAnswerer([this](const TaskDialog::Message& m) {
            shown.append(m);
            return int(TaskDialog::OkButton);
        });
        // The view's failures reach the planner as the program shows them.
        Render3DProgramReports::install();
    }
    // Clears the Render3DReport handlers and the answerer, releases both service objects and drops
    // the environment variable, so the next test starts with none of them set. The bMain paths are
    // left as they are; the next SetUp overwrites them.
    void TearDown() override {
        Render3DReport::setErrorHandler({});
        Render3DReport::setMessageHandler({});
        TaskDialog::setAnswerer({});
        bMain::oFunction.reset();
        bMain::oRegistry.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    // A Jet OLE DB connection to the 3D database named by sDb3D, which is set only in SetUp, so
    // this is usable only from then on.
    jet::Connection db3D() {
        return jet::Connection(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                               bMain::sDb3D + u';');
    }

    // The six integers fill %1 to %6 through chained arg calls. The seven literals then go in one
    // multi-argument arg call, so text inside a literal that looks like %N is not taken as a
    // placeholder by a later call.
    void add(jet::Connection& cn, const Container& c) {
        cn.Execute(
            QStringLiteral("insert into MG07_OPTIM_CONT (MG07_CONTID_MG01, MG07_CONTNUM, "
                           "MG07_CONTCOUNT, MG07_LENGTH, MG07_WIDTH, MG07_HIEGHT, "
                           "MG07_LATOCARICO, MG07_LATOINIZIO, MG07_PERCUSO, MG07_COSTO, "
                           "MG07_CONTNAME, MG07_COUNTER, MG07_DATA) values (%1, %2, %3, %4, %5, "
                           "%6, %7, %8, %9, %10, %11, %12, %13)")
                .arg(c.id)
                .arg(c.num)
                .arg(c.count)
                .arg(c.length)
                .arg(c.width)
                .arg(c.height)
                .arg(literal(c.lato), literal(c.inizio), literal(c.percuso), literal(c.costo),
                     literal(c.name), literal(c.counter), literal(c.date)));
    }

    // The values list names %8, %9 and %10 twice. Each arg call replaces every occurrence of the
    // lowest remaining placeholder, so the MG04_ORIG columns receive the same length, width and
    // height. The last five literals fill %14 to %18 in a single call.
    void add(jet::Connection& cn, const Load& l) {
        cn.Execute(
            QStringLiteral(
                "insert into MG04_OPTIMIZED (MG04_CONTID_MG01, MG04_CONTNUM, MG04_CONTCOUNT, "
                "MG04_ORDER, MG04_POSX, MG04_POSY, MG04_POSZ, MG04_LENGTH, MG04_WIDTH, "
                "MG04_HEIGHT, MG04_BOXCODE, MG04_BOXID_MG02, MG04_BOXCOLOR, MG04_STEPVIEWX, "
                "MG04_STEPVIEWY, MG04_DESTIN, MG04_CONTNAME, MG04_CLI_RAGSOC, MG04_ORIGLENGTH, "
                "MG04_ORIGWIDTH, MG04_ORIGHEIGHT) values (%1, %2, %3, %4, %5, %6, %7, %8, %9, "
                "%10, %11, %12, %13, %14, %15, %16, %17, %18, %8, %9, %10)")
                .arg(l.contId)
                .arg(l.num)
                .arg(l.count)
                .arg(l.order)
                .arg(l.x)
                .arg(l.y)
                .arg(l.z)
                .arg(l.length)
                .arg(l.width)
                .arg(l.height)
                .arg(literal(l.code))
                .arg(l.boxId)
                .arg(l.colour)
                .arg(literal(l.stepX), literal(l.stepY), literal(l.destin), literal(l.contName),
                     literal(l.customer)));
    }

    // Error reports and messages shown while the test ran.
    QList<TaskDialog::Message> shown;
    // The fresh data folder. It is built before SetUp runs, and SetUp asserts that it is valid.
    TempDataFolder m_folder;
    // A private folder that XDG_CONFIG_HOME points at for the whole test.
    QTemporaryDir m_config;
};

} // namespace ViewerFixture
