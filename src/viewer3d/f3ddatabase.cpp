// f3D: the viewer's own database, emptied, compacted and reopened on every
// opening. These routines touch no control, so the main window can run them
// before the viewer's window is loaded.
#include "viewer3d/f3d.h"

#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/filereplace.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "startup/bmain.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString databaseFile() {
    return bMain::sPathDati + QStringLiteral("BrimloData3D.mdb");
}

QString connectionString(const QString& path) {
    return bMain::oFunction
               ? bMain::oFunction->GetStringConnection(path)
               : QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + u';';
}

} // namespace

bool f3D::SvuotaTabelle() {
    Procedure proc(QStringLiteral("f3D.SvuotaTabelle"));
    return proc.run([&] {
        proc.at(1000);
        if (!cn3D)
            ApriConnessione();
        proc.at(1010);
        cn3D->Execute(QStringLiteral("delete from MG08_TMPROUTE"));
        proc.at(1015);
        cn3D->Execute(QStringLiteral("delete from MG07_OPTIM_CONT"));
        proc.at(1020);
        cn3D->Execute(QStringLiteral("delete from MG04_OPTIMIZED"));
        proc.at(1025);
        ChiudiConnessione();
    });
}

void f3D::CompactDatabase() {
    Procedure proc(QStringLiteral("f3D.CompactDatabase"));
    const QString temporary = bMain::sPathDati + QStringLiteral("BrimloData3D.mdb.tmp");
    const bool compacted = proc.run([&] {
        proc.at(1000);
        if (QFileInfo::exists(temporary) && !QFile::remove(temporary))
            throw AppError(QStringLiteral("Permission denied: ") + temporary);
        proc.at(1005);
        jet::CompactDatabase(bMain::sDb3D, temporary);
    });
    ResumeNext skip;
    if (compacted)
        skip.step([&] { FileReplace::replace(temporary, bMain::sDb3D); });
    if (QFileInfo::exists(temporary))
        QFile::remove(temporary);
}

void f3D::ApriConnessione() {
    ResumeNext skip;
    skip.step([&] { cn3D = std::make_shared<jet::Connection>(); });
    skip.step([&] { cn3D->setConnectionString(connectionString(databaseFile())); });
    skip.step([&] { cn3D->Open(); });
}

void f3D::ChiudiConnessione() {
    ResumeNext skip;
    skip.step([&] {
        if (cn3D)
            cn3D->Close();
    });
    cn3D.reset();
}
