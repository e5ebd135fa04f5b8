// The memory a backup keeps: the program started on a data folder of a
// working day, and the local database backed up again and again with a
// click on the ribbon's "Backup", the file dialog and the closing message
// each answered once they have been on screen a while, the dialog's own
// name kept and its question whether to replace the file answered yes, as
// a planner does. Prints the resident memory and the heap in use every 50
// backups. A backup that keeps nothing levels off after the first few
// (allocator and font caches); one that keeps part of what it made grows by
// the same amount each time.
// Run under Xvfb: xvfb-run -a bin/backupmemorybench [BACKUPS]
#include "installer.h"
#include "mainwindow/fmain.h"
#include "platform/jet/sqlfunctions.h"
#include "startup/apptitle.h"
#include "startup/bmain.h"
#include "startup/startupenvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <sqlite3.h>

#include <malloc.h>

#include <cstdio>
#include <initializer_list>

namespace {

// The resident memory of this process in KB, from its status file.
long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Runs `statements` on `database` in one transaction; false when one fails.
bool runAll(const QString& database, std::initializer_list<const char*> statements) {
    sqlite3* db = nullptr;
    // The program's tables declare its text collation.
    bool ok = sqlite3_open(database.toUtf8().constData(), &db) == SQLITE_OK &&
              jet::SqlFunctions::registerTextCollation(db) == SQLITE_OK &&
              sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const char* sql : statements) {
        char* error = nullptr;
        if (ok && sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", error);
            ok = false;
        }
        sqlite3_free(error);
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The heap in use in KB: what the program holds, whatever the allocator
// keeps for later.
long heapKb() {
    return long(mallinfo2().uordblks / 1024);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int backups = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    QTemporaryDir root;
    const QString documents = root.filePath(QStringLiteral("documents"));
    StartupEnvironment::setProgramFolder(root.filePath(QStringLiteral("program")));
    StartupEnvironment::setDocumentsFolder(documents);
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
    const QString data = documents + QStringLiteral("/Orvanto Works Data/Brimlo Desk ") +
                         QString::number(AppTitle::majorVersion()) + QLatin1Char('/');
    QString error;
    if (!QDir().mkpath(root.filePath(QStringLiteral("program"))) ||
        !Installation::installDataFolder(data, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // 500 pallets in stock, and a result of three trucks and 300 of them.
    const bool filled =
        runAll(data + QStringLiteral("BrimloData.mdb"),
               {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                "INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, MG02_QTA) SELECT 'P' || i, "
                "'Pallet ' || i, 1 + i % 9 FROM n"}) &&
        runAll(data + QStringLiteral("BrimloDataTemp.mdb"),
               {"INSERT INTO MG07_OPTIM_CONT (MG07_CONTNAME, MG07_CONTID_MG01, MG07_CONTNUM, "
                "MG07_CONTCOUNT) VALUES ('Bilico', 1, 1, 1), ('Bilico', 1, 1, 2), ('Motrice', "
                "2, 1, 3)",
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                "INSERT INTO MG04_OPTIMIZED (MG04_ORDER, MG04_BOXCODE, MG04_CONTID_MG01, "
                "MG04_CONTNUM, MG04_CONTCOUNT) SELECT i, 'P' || i, 1 + i % 2, 1, 1 + i % 3 FROM "
                "n"});
    if (!filled)
        return 1;

    int failures = 0;
    QTimer answerer;
    answerer.setInterval(2);
    QWidget* shown = nullptr;
    int ticksShown = 0;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != shown) {
            shown = modal;
            ticksShown = 0;
        }
        if (modal == nullptr || ++ticksShown < 40)
            return;
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            // Queued: the dialog asks its question from inside its accept.
            QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
        } else if (auto* question = qobject_cast<QMessageBox*>(modal)) {
            question->button(QMessageBox::Yes)->click();
        } else if (auto* message = qobject_cast<QDialog*>(modal)) {
            bool written = false;
            for (const QLabel* label : message->findChildren<QLabel*>())
                written = written || label->text() == QLatin1String("Backup eseguito con successo");
            if (!written)
                ++failures;
            message->accept();
        }
    });
    answerer.start();
    if (!bMain::Main())
        return 1;
    fMain* window = fMain::Existing();
    QToolButton* backup = nullptr;
    for (QToolButton* button : window->findChildren<QToolButton*>())
        if (button->text() == QLatin1String("Backup"))
            backup = button;
    if (backup == nullptr) {
        std::fputs("no backup button on the ribbon\n", stderr);
        return 1;
    }

    // The first backups warm the caches up.
    constexpr int kWarmUp = 20;
    long firstResident = 0;
    long firstHeap = 0;
    long lastResident = 0;
    long lastHeap = 0;
    int done = 0;
    // Each backup a click from the event loop, once the last one has ended:
    // while it works the window answers, with the button disabled.
    QTimer clicker;
    clicker.setInterval(5);
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != nullptr || !backup->isEnabled())
            return;
        if (done == kWarmUp) {
            firstResident = residentKb();
            firstHeap = heapKb();
        }
        if (done > kWarmUp && (done - kWarmUp) % 50 == 0)
            std::printf("after %d backups: %ld KB resident, %ld KB heap in use\n", done - kWarmUp,
                        residentKb(), heapKb());
        if (done == kWarmUp + backups) {
            lastResident = residentKb();
            lastHeap = heapKb();
            clicker.stop();
            QApplication::quit();
            return;
        }
        ++done;
        backup->click();
    });
    clicker.start();
    QApplication::exec();
    std::printf("resident memory: %ld KB after %d warm-up backups, %ld KB after %d more: %.1f KB "
                "per backup\n",
                firstResident, kWarmUp, lastResident, backups,
                double(lastResident - firstResident) / backups);
    std::printf("heap in use: %ld KB, then %ld KB: %.1f KB per backup (goal: no growth); %d "
                "backups not confirmed\n",
                firstHeap, lastHeap, double(lastHeap - firstHeap) / backups, failures);
    fMain::Release();
    return failures == 0 ? 0 : 1;
}
