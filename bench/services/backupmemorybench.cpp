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
#include <cstdlib>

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

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        sqlite3_free(error);
        std::exit(1);
    }
}

// A warehouse of a working day: 500 pallets, 50 containers, 200 articles,
// customers and destinations, 50 load plans of one truck and ten pallets.
void fill(const QString& database) {
    sqlite3* db = nullptr;
    sqlite3_open(database.toUtf8().constData(), &db);
    exec(db, "BEGIN");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
             "INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, MG02_LENGTH, MG02_WIDTH, MG02_HEIGHT, "
             "MG02_QTA, MG02_WEIGHT, MG02_COLOR) SELECT 'P' || i, 'Pallet ' || (i % 97), "
             "800 + i % 800, 800, 1300, 1 + i % 9, 250, i * 37 % 16777216 FROM n");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
             "INSERT INTO MG01_CONTAINERS (MG01_DISPONIBILE, MG01_NAME, MG01_LENGTH, MG01_WIDTH, "
             "MG01_HIEGHT, MG01_QTA) SELECT i % 2, 'Camion ' || i, 13600, 2450, 2700, 1 FROM n");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
             "INSERT INTO MG03_GOODS (MG03_CODE, MG03_DESCR, MG03_LENGT, MG03_CODEPALL) "
             "SELECT 'A' || i, 'Articolo ' || i, 100 + i % 50, 'PA' || i FROM n");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
             "INSERT INTO AN01_DESTINATIONS (AN01_CODE, AN01_CITY, AN01_COUNTRY_AN00) "
             "SELECT 'D' || i, 'Città ' || i, 'IT' FROM n");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
             "INSERT INTO AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC, AN04_LOCALITA, AN04_DESTIN_AN01) "
             "SELECT 'C' || i, 'Cliente ' || i, 'Città ' || i, 'D' || i FROM n");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
             "INSERT INTO PC01_HEAD (PC01_NUM, PC01_ANNO, PC01_CODICE_AN04) "
             "SELECT i, 2020 + i % 6, 'C' || (1 + i % 200) FROM n");
    exec(db, "INSERT INTO PC02_CONTAINERS (PC02_ID_PC01, PC02_CONTNAME, PC02_CONTNUM, "
             "PC02_CONTCOUNT) SELECT PC01_ID, 'Bilico', 1, 1 FROM PC01_HEAD");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
             "INSERT INTO PC03_BOXES (PC03_ID_PC01, PC03_ID_PC02, PC03_ORDER, PC03_BOXCODE) "
             "SELECT PC02_ID_PC01, PC02_ID, i, 'P' || i FROM PC02_CONTAINERS, n");
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// A result of three trucks and 300 placed pallets in the work database.
void fillResult(const QString& database) {
    sqlite3* db = nullptr;
    sqlite3_open(database.toUtf8().constData(), &db);
    exec(db, "BEGIN");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) "
             "INSERT INTO MG07_OPTIM_CONT (MG07_CONTNAME, MG07_CONTID_MG01, MG07_CONTNUM, "
             "MG07_CONTCOUNT) SELECT 'Camion ' || i, i, 1, i FROM n");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
             "INSERT INTO MG04_OPTIMIZED (MG04_ORDER, MG04_BOXCODE, MG04_CONTID_MG01, "
             "MG04_CONTNUM, MG04_CONTCOUNT) SELECT i, 'P' || i, 1 + i % 3, 1, 1 + i % 3 FROM n");
    exec(db, "COMMIT");
    sqlite3_close(db);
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
    fill(data + QStringLiteral("BrimloData.mdb"));
    fillResult(data + QStringLiteral("BrimloDataTemp.mdb"));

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
    // Each backup a click from the event loop, once the last one has ended.
    QTimer clicker;
    clicker.setInterval(5);
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != nullptr)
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
