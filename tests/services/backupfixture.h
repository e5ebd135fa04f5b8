// The fixture of the backup and restore tests: a local database with the
// pallet PRIMA, a backup file's name, and the operations as the planner runs
// them from the file dialog.
#pragma once

#include "filefixture.h"

class Backup : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        if (HasFatalFailure())
            return;
        exec(bMain::cnLocale, "INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('PRIMA')");
        backupFile = folder.file(QStringLiteral("copia.bkopt"));
    }
    QStringList localPallets() {
        return column(bMain::sDbLocale, QStringLiteral("select MG02_CODE from MG02_BOXES"));
    }
    void backUp(const QString& path) {
        host.answers = {path};
        f.BakupDatabase();
    }
    void restoreFrom(const QString& path, bool shared = false) {
        host.answers = {path};
        if (shared)
            f.RestoreDatabaseCondiviso();
        else
            f.RestoreDatabase();
    }
    // Backs up, then moves the local database on, so a restore shows.
    void backUpThenChange() {
        backUp(backupFile);
        exec(bMain::cnLocale, "DELETE * FROM MG02_BOXES");
        exec(bMain::cnLocale, "INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('DOPO')");
        dialogs.shown.clear();
    }

    // Attaches a copy of the local database as the shared one, open on the
    // default connection; its path.
    QString attachSharedCopy() {
        const QString shared = folder.file(QStringLiteral("condiviso.bkopt"));
        EXPECT_TRUE(QFile::copy(bMain::sDbLocale, shared));
        bMain::sDbDefault = shared;
        bMain::nDbCondiviso = 1;
        bMain::cnDati = open(shared);
        return shared;
    }

    QString backupFile;
};
