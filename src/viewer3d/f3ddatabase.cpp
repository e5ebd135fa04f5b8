// f3D: the viewer's own database, emptied, compacted and reopened on every
// opening. These routines touch no control, so the main window can run them
// before the viewer's window is loaded, their file work beside its thread.
#include "viewer3d/f3d.h"

#include "platform/dialogs/taskdialog.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/databasefailure.h"
#include "services/filereplace.h"
#include "services/filesteps.h"
#include "services/filework.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "startup/bmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString databaseFile() {
    return bMain::sPathDati + QStringLiteral("BrimloData3D.mdb");
}

bool isOpen(const jet::Connection* connection) {
    return connection && connection->State() == jet::adStateOpen;
}

// Why the 3D database did not open, in the planner's words and naming the
// file (only inside a catch block).
QString unopenedText(const QString& file) {
    if (!QFileInfo::exists(file))
        return QStringLiteral("Il database della vista 3D \"%1\" non esiste. Ripristinarlo, per "
                              "esempio reinstallando il programma, e riprovare.")
            .arg(QDir::toNativeSeparators(file));
    return DatabaseFailure::currentText(QDir::toNativeSeparators(file));
}

QString connectionString(const QString& path) {
    return bMain::oFunction
               ? bMain::oFunction->GetStringConnection(path)
               : QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + u';';
}

} // namespace

bool f3D::SvuotaTabelle(FileWork& work) {
    Procedure proc(QStringLiteral("f3D.SvuotaTabelle"));
    return proc.run(false, [&] {
        proc.at(1000);
        if (!isOpen(cn3D.get()) &&
            !openDatabase([&work](const std::function<void()>& step) { work.run(step); }))
            return false;
        // A delete of the rows a large plan left behind waits on the disk:
        // beside the window, which answers meanwhile. A full disk or a held
        // file is the planner's to mend, told in one box; the deletes run
        // in one go each, so the tables are whole either way.
        const QString refused =
            DatabaseFailure::passingText(QDir::toNativeSeparators(databaseFile()), [&] {
                work.run([&] {
                    FileSteps::checkpoint("empty 3D tables");
                    proc.at(1010);
                    cn3D->Execute(QStringLiteral("delete from MG08_TMPROUTE"));
                    proc.at(1015);
                    cn3D->Execute(QStringLiteral("delete from MG07_OPTIM_CONT"));
                    proc.at(1020);
                    cn3D->Execute(QStringLiteral("delete from MG04_OPTIMIZED"));
                    proc.at(1025);
                    ChiudiConnessione();
                });
            });
        if (refused.isEmpty())
            return true;
        ChiudiConnessione();
        tellNotOpened(QStringLiteral("Le righe della vista precedente non possono essere tolte "
                                     "ora."),
                      refused);
        return false;
    });
}

bool f3D::openDatabase(const Beside& beside) {
    QString failure;
    beside([&] { failure = ApriConnessione(); });
    if (isOpen(cn3D.get()))
        return true;
    if (!bMain::oFunction)
        return false;
    const QString cause =
        failure.isEmpty() ? QStringLiteral("Il database della vista 3D \"%1\" non si può aprire.")
                                .arg(QDir::toNativeSeparators(databaseFile()))
                          : failure;
    TaskDialog dialog;
    bMain::oFunction->ShowMessage(parentWidget(), &dialog, QStringLiteral("Visualizzazione 3D"),
                                  QStringLiteral("La vista 3D non si può aprire."), cause,
                                  TaskDialog::WarningIcon, TaskDialog::OkButton);
    return false;
}

void f3D::tellNotOpened(const QString& what, const QString& why) {
    if (!bMain::oFunction)
        return;
    TaskDialog dialog;
    bMain::oFunction->ShowMessage(parentWidget(), &dialog, QStringLiteral("Visualizzazione 3D"),
                                  QStringLiteral("Vista 3D non aperta."),
                                  what + QStringLiteral("\r\n\r\n") + why, TaskDialog::WarningIcon,
                                  TaskDialog::OkButton);
}

void f3D::CompactDatabase(FileWork& work) {
    Procedure proc(QStringLiteral("f3D.CompactDatabase"));
    const QString temporary = bMain::sPathDati + QStringLiteral("BrimloData3D.mdb.tmp");
    // The emptied file is far smaller once compacted, so no share of its
    // size tells how far the copy has come: the progress moves on its own.
    const bool compacted = proc.run([&] {
        work.run([&] {
            FileSteps::checkpoint("compact 3D database");
            proc.at(1000);
            if (QFileInfo::exists(temporary) && !QFile::remove(temporary))
                throw AppError(QStringLiteral("Permission denied: ") + temporary);
            proc.at(1005);
            jet::CompactDatabase(bMain::sDb3D, temporary);
        });
    });
    work.run([&] {
        ResumeNext skip;
        if (compacted)
            skip.step([&] { FileReplace::replace(temporary, bMain::sDb3D); });
        if (QFileInfo::exists(temporary))
            QFile::remove(temporary);
    });
}

QString f3D::ApriConnessione() {
    QString failure;
    ResumeNext skip;
    skip.step([&] { cn3D = std::make_shared<jet::Connection>(); });
    skip.step([&] { cn3D->setConnectionString(connectionString(databaseFile())); });
    skip.step([&] {
        try {
            cn3D->Open();
        } catch (...) {
            failure = unopenedText(databaseFile());
            throw;
        }
    });
    return failure;
}

void f3D::ChiudiConnessione() {
    ResumeNext skip;
    skip.step([&] {
        if (cn3D)
            cn3D->Close();
    });
    cn3D.reset();
}
