// Attaching a shared database as the default database and going back to the
// local one, with a failure injected at every step.
#include "filefixture.h"
#include "support/earlierversion.h"
#include "support/faultydisk.h"

namespace {

class SharedDatabase : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        if (HasFatalFailure())
            return;
        shared = folder.file(QStringLiteral("condiviso.bkopt"));
        host.answers = {shared};
        f.BakupDatabase();
        dialogs.shown.clear();
        host.requests.clear();
        host.reopenedRecordsets = 0;
        host.containersShown = 0;
    }
    QByteArray layout() {
        QFile file(bMain::sPathDati + QStringLiteral("Layout3D.dll"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<assente>");
    }
    void attach(const QString& path) {
        host.answers = {path};
        f.AttachDatabaseAndShare();
    }
    // The mode as start-up would see it and as the connections have it.
    QString mode() {
        return QString::number(bMain::nDbCondiviso) + QLatin1Char('|') + bMain::sDbDefault +
               QLatin1Char('|') + bMain::cnDati->DataSource() + QLatin1Char('|') +
               QString::fromUtf8(layout());
    }

    QString shared;
};

TEST_F(SharedDatabase, AttachRecordsThePathAndReopensOnIt) {
    attach(shared);
    ASSERT_EQ(host.requests.size(), 1);
    EXPECT_EQ(host.requests[0].title, QStringLiteral("Collega un database condiviso"));
    EXPECT_EQ(layout(), shared.toUtf8() + "\r\n");
    EXPECT_EQ(bMain::sDbDefault, shared);
    EXPECT_EQ(bMain::nDbCondiviso, 1);
    EXPECT_EQ(bMain::cnDati->DataSource(), shared);
    EXPECT_EQ(bMain::cnLocale->DataSource(), bMain::sDbLocale);
    EXPECT_TRUE(allOpen());
    EXPECT_EQ(host.reopenedRecordsets, 1);
    EXPECT_EQ(host.containersShown, 1);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction,
              QStringLiteral("Nuovo database collegato con successo."));

    // Attaching another file replaces the first everywhere.
    const QString second = folder.file(QStringLiteral("secondo.bkopt"));
    QFile::copy(shared, second);
    attach(second);
    EXPECT_EQ(layout(), second.toUtf8() + "\r\n");
    EXPECT_EQ(bMain::cnDati->DataSource(), second);
    EXPECT_EQ(bMain::nDbCondiviso, 1);
}

TEST_F(SharedDatabase, CancelOrAFileThatIsNoDataDatabaseChangesNothing) {
    const QString before = mode();
    const QString text = folder.file(QStringLiteral("testo.bkopt"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("niente");
    }
    host.answers = {std::nullopt};
    f.AttachDatabaseAndShare();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    for (const QString& chosen : {text, bMain::sDbTemp, folder.file(QStringLiteral("no.bkopt"))}) {
        dialogs.shown.clear();
        attach(chosen);
        EXPECT_EQ(mode(), before) << chosen.toStdString();
        EXPECT_TRUE(allOpen());
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Database non collegato"));
        EXPECT_EQ(dialogs.shown[0].mainIcon, 1);
    }
    EXPECT_EQ(host.reopenedRecordsets, 0);
}

// A damaged file, or one whose container table lacks a column, would leave
// the program on a default database that fails at every use.
TEST_F(SharedDatabase, ABrokenFileIsNotAttached) {
    const QString before = mode();
    for (const BrokenFile& broken :
         brokenCopies(shared, QStringLiteral("MG01_CONTAINERS"), QStringLiteral("MG01_COSTO"))) {
        SCOPED_TRACE(broken.says.toStdString());
        dialogs.shown.clear();
        attach(broken.path);
        EXPECT_EQ(mode(), before);
        EXPECT_TRUE(allOpen());
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Database non collegato"));
        EXPECT_TRUE(dialogs.shown[0].content.contains(broken.path) &&
                    dialogs.shown[0].content.contains(broken.says))
            << dialogs.shown[0].content.toStdString();
    }
    EXPECT_EQ(host.reopenedRecordsets, 0);
}

// Code stored in a shared file would run inside every workstation's writes.
TEST_F(SharedDatabase, AFileCarryingCodeIsNotAttached) {
    const QString before = mode();
    for (const QString& withCode : copiesWithCode(shared)) {
        SCOPED_TRACE(withCode.toStdString());
        dialogs.shown.clear();
        attach(withCode);
        EXPECT_EQ(mode(), before);
        EXPECT_TRUE(allOpen());
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Database non collegato"));
    }
}

// The setting file holds the path on one line: a path that holds a line end
// would come back cut at the next start, so it is refused.
TEST_F(SharedDatabase, APathThatTheSettingCannotHoldIsNotAttached) {
    const QString before = mode();
    for (const char* name : {"con\na capo.bkopt", "con\rritorno.bkopt", "con\ttab.bkopt"}) {
        const QString chosen = folder.file(QString::fromUtf8(name));
        SCOPED_TRACE(name);
        ASSERT_TRUE(QFile::copy(shared, chosen));
        dialogs.shown.clear();
        attach(chosen);
        EXPECT_EQ(mode(), before);
        EXPECT_TRUE(allOpen());
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Database non collegato"));
        EXPECT_TRUE(dialogs.shown[0].content.contains(QStringLiteral("a capo")))
            << dialogs.shown[0].content.toStdString();
    }
    EXPECT_EQ(host.reopenedRecordsets, 0);
}

// Attached, a file that cannot take a write would fail every save of every
// table in the default database: it is refused, naming it.
TEST_F(SharedDatabase, AFileThatCannotTakeAWriteIsNotAttached) {
    const QString before = mode();
    QDir().mkpath(folder.file(QStringLiteral("sola-lettura")));
    QDir().mkpath(folder.file(QStringLiteral("pieno")));
    const struct {
        const char* name;
        QString chosen;
        const char* says;
    } cases[] = {
        {"read-only mount", folder.file(QStringLiteral("sola-lettura/condiviso.bkopt")),
         "sola lettura"},
        {"full disk", folder.file(QStringLiteral("pieno/condiviso.bkopt")), "è pieno"},
    };
    FaultyDisk disk;
    disk.add(folder.file(QStringLiteral("sola-lettura/")), FaultyDisk::ReadOnly);
    disk.add(folder.file(QStringLiteral("pieno/")), FaultyDisk::Full);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::copy(shared, c.chosen));
        dialogs.shown.clear();
        attach(c.chosen);
        EXPECT_EQ(mode(), before);
        EXPECT_TRUE(allOpen());
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Database non collegato"));
        EXPECT_TRUE(dialogs.shown[0].content.contains(c.chosen) &&
                    dialogs.shown[0].content.contains(QString::fromUtf8(c.says)))
            << dialogs.shown[0].content.toStdString();
    }
    EXPECT_EQ(host.reopenedRecordsets, 0);
}

// Another workstation's newer copy of the program added columns of its own
// to the shared file, which the workstations already attached go on using:
// it attaches here too, and takes the program's writes, unless such a
// column would refuse the program's rows or a column the program needs is
// gone.
TEST_F(SharedDatabase, ColumnsOfItsOwnAttachUnlessTheyRefuseTheProgramsRows) {
    const struct {
        const char* name;
        QStringList changes;
        const char* refusal; // what the refusal names; null: attached
    } cases[] = {
        {"a number column",
         {QStringLiteral("ALTER TABLE MG02_BOXES ADD COLUMN ZZ_X LONG")},
         nullptr},
        {"columns with defaults in two tables",
         {QStringLiteral(
              "ALTER TABLE AN04_CLIENTI ADD COLUMN ZZ_NOTE TEXT(20) NOT NULL DEFAULT ''"),
          QStringLiteral("ALTER TABLE MG01_CONTAINERS ADD COLUMN ZZ_Y DOUBLE")},
         nullptr},
        {"a column of its own in a file of the earlier version",
         {QStringLiteral("ALTER TABLE AN04_CLIENTI ADD COLUMN ZZ_X LONG")},
         nullptr},
        {"a column with a check of its own",
         {QStringLiteral("ALTER TABLE MG02_BOXES ADD COLUMN ZZ_Z LONG CHECK (ZZ_Z > 0)")},
         "MG02_BOXES.ZZ_Z"},
        {"a column referring to customers",
         {QStringLiteral("ALTER TABLE MG02_BOXES ADD COLUMN ZZ_R TEXT(25) REFERENCES "
                         "AN04_CLIENTI (AN04_CODICE)")},
         "MG02_BOXES.ZZ_R"},
        {"a needed column gone beside one of its own",
         {QStringLiteral("ALTER TABLE MG02_BOXES ADD COLUMN ZZ_X LONG"),
          QStringLiteral("ALTER TABLE MG02_BOXES DROP COLUMN MG02_VALORE")},
         "MG02_BOXES.MG02_VALORE"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString chosen = folder.file(QStringLiteral("proprie%1.bkopt").arg(index++));
        ASSERT_TRUE(QFile::copy(shared, chosen));
        if (QLatin1String(c.name).contains(QLatin1String("earlier"))) {
            ASSERT_TRUE(EarlierVersion::makeOf(chosen));
        }
        change(chosen, c.changes);
        const QString before = mode();
        dialogs.shown.clear();
        attach(chosen);
        EXPECT_TRUE(allOpen());
        ASSERT_EQ(dialogs.shown.size(), 1);
        if (c.refusal) {
            EXPECT_EQ(mode(), before);
            EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Database non collegato"));
            EXPECT_TRUE(dialogs.shown[0].content.contains(QLatin1String(c.refusal)))
                << dialogs.shown[0].content.toStdString();
            continue;
        }
        EXPECT_EQ(dialogs.shown[0].mainInstruction,
                  QStringLiteral("Nuovo database collegato con successo."))
            << dialogs.shown[0].content.toStdString();
        EXPECT_EQ(bMain::cnDati->DataSource(), chosen);
        bMain::cnDati->Execute(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('N1')"));
        bMain::cnDati->Execute(
            QStringLiteral("INSERT INTO AN04_CLIENTI (AN04_CODICE) VALUES ('CN1')"));
        EXPECT_EQ(rows(chosen, QStringLiteral("select count(*) from MG02_BOXES where MG02_CODE = "
                                              "'N1'")),
                  QStringList{QStringLiteral("1")});
    }
}

// A shared database of the earlier version is brought up to date as it is
// attached: its codes meet whatever their case, its weights are whole
// kilograms, for every workstation that uses it.
TEST_F(SharedDatabase, ASharedDatabaseOfTheEarlierVersionIsBroughtUpToDate) {
    change(shared, {QStringLiteral("INSERT INTO AN01_DESTINATIONS (AN01_CODE) VALUES ('milano')"),
                    QStringLiteral("INSERT INTO AN04_CLIENTI (AN04_CODICE, AN04_DESTIN_AN01) "
                                   "VALUES ('C1', 'MILANO')"),
                    QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_WEIGHT) VALUES "
                                   "('P1', 12.5)")});
    ASSERT_TRUE(EarlierVersion::makeOf(shared));
    attach(shared);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction,
              QStringLiteral("Nuovo database collegato con successo."))
        << dialogs.shown[0].content.toStdString();
    EXPECT_EQ(bMain::cnDati->DataSource(), shared);
    EXPECT_EQ(column(shared, QStringLiteral("select AN04_CODICE from AN04_CLIENTI inner join "
                                            "AN01_DESTINATIONS on AN04_DESTIN_AN01 = AN01_CODE")),
              QStringList{QStringLiteral("C1")});
    EXPECT_EQ(rows(shared, QStringLiteral("select MG02_WEIGHT from MG02_BOXES where MG02_CODE = "
                                          "'P1'")),
              QStringList{QStringLiteral("12")});
}

TEST_F(SharedDatabase, AttachFailingAtAnyStepPutsEverythingBack) {
    const QString before = mode();
    const QStringList steps = recordSteps([&] { attach(shared); });
    ASSERT_GE(steps.size(), 4) << steps.join(QLatin1Char(',')).toStdString();
    f.AttachDatabaseLocal();
    const QString local = mode();
    EXPECT_NE(local, before) << "the local mode writes its marker";
    for (const QString& step : steps) {
        dialogs.shown.clear();
        failAt(step);
        const jet::Connection dati = *bMain::cnDati;
        attach(shared);
        FileSteps::setProbe({});
        EXPECT_EQ(bMain::cnDati->core(), dati.core()) << "never closed: " << step.toStdString();
        EXPECT_EQ(mode(), local) << step.toStdString();
        EXPECT_TRUE(allOpen()) << step.toStdString();
        ASSERT_EQ(dialogs.shown.size(), 1) << step.toStdString();
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Database non collegato"));
    }
}

// The setting file made read-only by the planner keeps the workstation on
// its database: the attach says why and changes nothing, not even the
// file's permissions.
TEST_F(SharedDatabase, AReadOnlySettingFileIsNotWrittenByAnAttach) {
    const QString file = bMain::sPathDati + QStringLiteral("Layout3D.dll");
    {
        QFile marker(file);
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.write("XXX\r\n");
    }
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
    const QString before = mode();
    attach(shared);
    EXPECT_EQ(mode(), before);
    EXPECT_TRUE(allOpen());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Database non collegato"));
    EXPECT_TRUE(dialogs.shown[0].content.contains(file + QStringLiteral("\" è in sola lettura")))
        << dialogs.shown[0].content.toStdString();
    EXPECT_EQ(QFile::permissions(file) & (QFile::WriteOwner | QFile::WriteGroup),
              QFile::Permissions());
}

TEST_F(SharedDatabase, BackToLocalWritesTheMarkerEvenOverAReadOnlyFile) {
    attach(shared);
    QFile::setPermissions(bMain::sPathDati + QStringLiteral("Layout3D.dll"),
                          QFile::ReadOwner | QFile::ReadUser);
    dialogs.shown.clear();
    f.AttachDatabaseLocal();
    EXPECT_EQ(layout(), QByteArray("XXX\r\n"));
    EXPECT_EQ(bMain::sDbDefault, bMain::sDbLocale);
    EXPECT_EQ(bMain::nDbCondiviso, 0);
    EXPECT_EQ(bMain::cnDati->DataSource(), bMain::sDbLocale);
    EXPECT_TRUE(allOpen());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].content.endsWith(QStringLiteral("sarà quello locale.")));

    // Already local, with no file: it is created all the same.
    QFile::remove(bMain::sPathDati + QStringLiteral("Layout3D.dll"));
    f.AttachDatabaseLocal();
    EXPECT_EQ(layout(), QByteArray("XXX\r\n"));
    EXPECT_EQ(host.reopenedRecordsets, 3);
}

// The connections in use are never closed by a switch that fails: the
// window's recordsets stay on them and are not opened again, since a read
// would only fail where the file is held.
TEST_F(SharedDatabase, BackToLocalFailingReportsAndPutsEverythingBack) {
    attach(shared);
    const QString before = mode();
    const QStringList steps = recordSteps([&] { f.AttachDatabaseLocal(); });
    attach(shared);
    for (const QString& step : steps) {
        dialogs.shown.clear();
        failAt(step);
        const int reopenedBefore = host.reopenedRecordsets;
        int reopenedAtReport = -1;
        ScopedTaskDialogAnswerer answerer([&](const TaskDialog::Message& m) {
            dialogs.shown.append(m);
            reopenedAtReport = host.reopenedRecordsets - reopenedBefore;
            return int(TaskDialog::OkButton);
        });
        const jet::Connection dati = *bMain::cnDati;
        const jet::Connection locale = *bMain::cnLocale;
        f.AttachDatabaseLocal();
        FileSteps::setProbe({});
        EXPECT_EQ(bMain::cnDati->core(), dati.core()) << step.toStdString();
        EXPECT_EQ(bMain::cnLocale->core(), locale.core()) << step.toStdString();
        EXPECT_EQ(mode(), before) << step.toStdString();
        EXPECT_TRUE(allOpen()) << step.toStdString();
        ASSERT_EQ(dialogs.shown.size(), 1) << step.toStdString();
        EXPECT_TRUE(dialogs.shown[0].content.contains(
            QStringLiteral("Routine: cFunction.AttachDatabaseLocal()")));
        EXPECT_TRUE(dialogs.shown[0].content.contains(QStringLiteral("Line: 1005")));
        EXPECT_EQ(reopenedAtReport, 0) << step.toStdString();
    }
}

} // namespace
