// The fixture of the tests of an open of a saved result that the program did
// not end: a data folder with a result and a pallet of its own, a saved
// result beside it, the open run and killed in a process of its own, and
// what the files hold afterwards.
#pragma once

#include "startupfixture.h"

#include "platform/jet/recordset.h"
#include "services/cfunction.h"
#include "services/fileidentity.h"
#include "services/openjournal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>

// Pallets as code, stackable, last height and value.
inline const QStringList kOldState = {QStringLiteral("VECCHIO"), QStringLiteral("OLD-1|-1|0|0.0"),
                                      QStringLiteral("no Motrice")};
inline const QStringList kNewState = {QStringLiteral("Motrice 7m"),
                                      QStringLiteral("SAV-1|0|1450|20.0,SAV-2|-1|0|0.0"),
                                      QStringLiteral("Motrice 7m|100")};

class OpenRecovery : public StartupFixture {
protected:
    // The first column of a query on a fresh connection to `path`.
    QStringList column(const QString& path, const QString& sql) {
        jet::Connection cn(f.GetStringConnection(path));
        QStringList out;
        for (auto rst = cn.Execute(sql); rst && !rst->EOF_(); rst->MoveNext())
            out << rst->Fields(0).Value().toString();
        cn.Close();
        return out;
    }
    void exec(const QString& path, const QString& sql) {
        jet::Connection cn(f.GetStringConnection(path));
        cn.Execute(sql);
        cn.Close();
    }

    // An installed data folder whose pallets live in the database `pallets`
    // chooses, with a result and a pallet of its own, and a saved result
    // beside it that used a truck the container table lacks.
    void prepare(int pallets) {
        install(dataFolder());
        writeFile(dataFolder() + "LayoutDataChoose.dll",
                  "Container...: 1\r\nPallet......: " + QByteArray::number(pallets) +
                      "\r\nArticoli....: 2\r\n");
        chosen = path("risultato.dtopt");
        ASSERT_TRUE(QFile::copy(work(), chosen));
        exec(chosen, "INSERT INTO MG07_OPTIM_CONT (MG07_CONTNAME, MG07_LENGTH) "
                     "VALUES ('Motrice 7m', 7000)");
        exec(chosen, "INSERT INTO MG02_BOXES (MG02_CODE, MG02_IMPILABILE, MG02_LASTHEIGHT, "
                     "MG02_VALORE) VALUES ('SAV-1', False, 1450, 20), ('SAV-2', True, 0, 0)");
        exec(work(), "INSERT INTO MG07_OPTIM_CONT (MG07_CONTNAME) VALUES ('VECCHIO')");
        exec(data(), "INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('OLD-1')");
    }
    QString work() const { return dataFolder() + "BrimloDataTemp.mdb"; }
    QString data() const { return dataFolder() + "BrimloData.mdb"; }
    // The work database as an open sets it aside.
    QString backup() const { return dataFolder() + "BrimloDataTempBkp.mdb"; }

    // The result, the pallets and the saved truck among the containers.
    QStringList state() {
        const QStringList truck =
            column(data(), "select MG01_QTA from MG01_CONTAINERS where MG01_NAME = 'Motrice 7m'");
        return {column(work(), "select MG07_CONTNAME from MG07_OPTIM_CONT").join(','),
                column(data(), "select MG02_CODE & '|' & MG02_IMPILABILE & '|' & "
                               "MG02_LASTHEIGHT & '|' & MG02_VALORE from MG02_BOXES "
                               "order by MG02_CODE")
                    .join(','),
                truck.isEmpty() ? QStringLiteral("no Motrice") : "Motrice 7m|" + truck.join(',')};
    }
    // Files an open uses for a while, which a start must not leave behind.
    QStringList leftovers() const {
        QStringList found;
        for (const QString& name : QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden))
            if (name.endsWith(".tmp") || name.endsWith(".journal") ||
                name == "BrimloDataTempBkp.mdb")
                found << name;
        return found;
    }

    // Runs the killed program on the data folder; the steps it printed.
    QStringList runOpen(int pallets, const QString& killAt, bool* killed) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(environment);
        QStringList arguments = {dataFolder(), chosen, QString::number(pallets)};
        if (!killAt.isEmpty())
            arguments << killAt;
        child.start(QStringLiteral(BRIMLO_KILLEDOPEN), arguments);
        EXPECT_TRUE(child.waitForFinished(120000)) << "the program ends, killed or not";
        *killed = child.exitStatus() == QProcess::CrashExit;
        if (*killed == killAt.isEmpty())
            ADD_FAILURE() << "exit code " << child.exitCode() << ": "
                          << child.readAllStandardError().toStdString();
        return QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

    // Ends the started program as its shutdown would, its files let go.
    static void closeProgram() {
        fMain::Release();
        bMain::cnLocale.reset();
        bMain::cnDati.reset();
        bMain::cnTemp.reset();
    }

    // What lies under `path` itself: a link's target, a folder, or a digest
    // of a file's bytes.
    static QString entryAt(const QString& path) {
        const QFileInfo info(path);
        if (info.isSymLink())
            return QStringLiteral("link to ") + info.symLinkTarget();
        if (info.isDir())
            return QStringLiteral("folder");
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return QStringLiteral("nothing");
        return QStringLiteral("file ") +
               QString::fromLatin1(
                   QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha256).toHex());
    }

    // Every plain file in `folder` with its bytes.
    static QMap<QString, QByteArray> filesIn(const QString& folder) {
        QMap<QString, QByteArray> files;
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
            QFile in(file.filePath());
            files.insert(file.fileName(),
                         in.open(QIODevice::ReadOnly) ? in.readAll() : "unreadable");
        }
        return files;
    }

    // The journal made to name what lies under the copy's name as the work
    // database the open set aside: as the open would have written it, had
    // it set that file aside (a copied data folder holds a copy of the one it
    // did). Nothing when the journal names none.
    void nameAsSetAside() const {
        OpenJournal::Entry entry = OpenJournal::read(work());
        if (!entry.setAside || !QFileInfo::exists(backup()))
            return;
        entry.setAside = FileIdentity::of(backup());
        OpenJournal::write(work(), entry);
    }

    // The copies a start refused and kept in the data folder, links too.
    QStringList keptCopies() const {
        QStringList kept;
        for (const QString& name :
             QDir(dataFolder())
                 .entryList({QStringLiteral("BrimloDataTemp rifiutato *.mdb")},
                            QDir::Files | QDir::System | QDir::Hidden))
            kept << dataFolder() + name;
        return kept;
    }

    cFunction f;
    QString chosen;
};
