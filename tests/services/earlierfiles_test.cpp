// Backups and shared databases that earlier versions wrote, restored and
// attached: codes with accented letters, whose indexes were built under
// another comparison, and weights with decimals of a kilogram.
#include "filefixture.h"
#include "support/earlierversion.h"

#include <functional>

namespace {

// Runs a statement on the file as another SQLite program would: with
// SQLite's own functions and collations alone.
void writeAsAnotherProgram(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

class EarlierFiles : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        if (HasFatalFailure())
            return;
        backupFile = folder.file(QStringLiteral("copia.bkopt"));
        host.answers = {backupFile};
        f.BakupDatabase();
        dialogs.shown.clear();
    }

    // A copy of the backup made in SetUp, as `make` changes it.
    QString copyMadeBy(const QString& name, const std::function<void(const QString&)>& make) {
        const QString file = folder.file(name);
        QFile::remove(file);
        EXPECT_TRUE(QFile::copy(backupFile, file));
        make(file);
        return file;
    }
    // The one message that restoring `file` into the local database shows.
    TaskDialog::Message restore(const QString& file) {
        dialogs.shown.clear();
        host.answers = {file};
        f.RestoreDatabase();
        EXPECT_EQ(dialogs.shown.size(), 1);
        return dialogs.shown.value(0);
    }
    // The one message that attaching `file` as the shared database shows;
    // the local database is the default one again afterwards.
    TaskDialog::Message attach(const QString& file) {
        dialogs.shown.clear();
        host.answers = {file};
        f.AttachDatabaseAndShare();
        EXPECT_EQ(dialogs.shown.size(), 1);
        const TaskDialog::Message shown = dialogs.shown.value(0);
        if (bMain::nDbCondiviso != 0)
            f.AttachDatabaseLocal();
        return shown;
    }

    QString backupFile;
};

// Accented codes of the earliest version, whose indexes SQLite's own NOCASE
// built, and of the last version, whose NOCASE ignored the case of every
// letter, restore and attach and are found in any letters. Codes that are
// one code now, whether the earliest version told them apart or another
// program added one beside the other, are named as such: the file, the
// table and the two values, and nothing changes.
TEST_F(EarlierFiles, AccentedCodesRestoreAndAttachOrTheirClashIsNamed) {
    const auto destinations = [this](const char* codes) {
        return [this, codes](const QString& file) {
            change(file, {QStringLiteral("INSERT INTO AN01_DESTINATIONS (AN01_CODE) VALUES ") +
                          QString::fromUtf8(codes)});
        };
    };
    const auto earliest = [](const std::function<void(const QString&)>& fill) {
        return [fill](const QString& file) {
            ASSERT_TRUE(EarlierVersion::makeOf(file));
            fill(file);
        };
    };
    const auto last = [](const std::function<void(const QString&)>& fill) {
        return [fill](const QString& file) {
            fill(file);
            ASSERT_TRUE(EarlierVersion::makeOfLast(file));
        };
    };
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        QStringList clash; // empty: the file is taken
    } cases[] = {
        {"earliest version", earliest(destinations("('Ülm'), ('über'), ('CANTÙ')")), {}},
        {"last version", last(destinations("('Ülm'), ('über'), ('CANTÙ')")), {}},
        {"earliest version, codes that are one code now",
         earliest(destinations("('Ülm'), ('CANTÙ'), ('über'), ('cantù')")),
         {QStringLiteral("CANTÙ"), QStringLiteral("cantù")}},
        {"last version, a code another program added",
         [&](const QString& file) {
             last(destinations("('über'), ('Ülm')"))(file);
             writeAsAnotherProgram(file,
                                   "INSERT INTO AN01_DESTINATIONS (AN01_CODE) VALUES ('ÜLM')");
         },
         {QStringLiteral("Ülm"), QStringLiteral("ÜLM")}},
    };
    const QString found = QStringLiteral("select count(*) from AN01_DESTINATIONS where "
                                         "AN01_CODE in ('ülm', 'ÜBER', 'cantù')");
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString restored =
            copyMadeBy(QStringLiteral("ripristino%1.bkopt").arg(index), c.make);
        const QString attached = copyMadeBy(QStringLiteral("condiviso%1.bkopt").arg(index), c.make);
        ++index;
        const QStringList before = column(bMain::sDbLocale, found);
        const TaskDialog::Message afterRestore = restore(restored);
        const TaskDialog::Message afterAttach = attach(attached);
        if (c.clash.isEmpty()) {
            EXPECT_EQ(afterRestore.mainInstruction,
                      QStringLiteral("Ripristino eseguito con successo"))
                << afterRestore.content.toStdString();
            EXPECT_EQ(column(bMain::sDbLocale, found), QStringList{QStringLiteral("3")});
            EXPECT_EQ(afterAttach.mainInstruction,
                      QStringLiteral("Nuovo database collegato con successo."))
                << afterAttach.content.toStdString();
            EXPECT_EQ(column(attached, found), QStringList{QStringLiteral("3")});
            continue;
        }
        EXPECT_EQ(afterRestore.mainInstruction, QStringLiteral("Ripristino non eseguito"));
        EXPECT_EQ(column(bMain::sDbLocale, found), before);
        EXPECT_EQ(afterAttach.mainInstruction, QStringLiteral("Database non collegato"));
        const struct {
            const TaskDialog::Message& shown;
            QString file;
        } refusals[] = {{afterRestore, restored}, {afterAttach, attached}};
        for (const auto& refusal : refusals) {
            const QStringList named = {u'"' + refusal.file + u'"',
                                       QStringLiteral("AN01_DESTINATIONS"),
                                       u'"' + c.clash[0] + u'"', u'"' + c.clash[1] + u'"'};
            for (const QString& name : named)
                EXPECT_TRUE(refusal.shown.content.contains(name))
                    << name.toStdString() << " in " << refusal.shown.content.toStdString();
        }
    }
}

// A weight of the earliest version that no whole-number column holds is
// left empty, and the restore and the attach say which, naming the file,
// the table, the pallet and the value, instead of telling that every value
// came through.
TEST_F(EarlierFiles, AWeightNoColumnHoldsIsNamedByTheRestoreAndTheAttach) {
    const auto make = [this](const QString& file) {
        ASSERT_TRUE(EarlierVersion::makeOf(file));
        change(file, {QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_WEIGHT) VALUES "
                                     "('LEGGERO', 12.5), ('PESANTE', 1e20)")});
    };
    const QString restored = copyMadeBy(QStringLiteral("ripristino.bkopt"), make);
    const QString attached = copyMadeBy(QStringLiteral("condiviso.bkopt"), make);
    const TaskDialog::Message afterRestore = restore(restored);
    const TaskDialog::Message afterAttach = attach(attached);
    EXPECT_EQ(afterRestore.mainInstruction,
              QStringLiteral("Ripristino eseguito, ma non di tutti i dati"));
    EXPECT_FALSE(afterRestore.content.contains(QStringLiteral("Tutti i dati")));
    EXPECT_EQ(afterAttach.mainInstruction,
              QStringLiteral("Nuovo database collegato con successo."));
    const struct {
        const TaskDialog::Message& shown;
        QString file;
    } outcomes[] = {{afterRestore, restored}, {afterAttach, attached}};
    for (const auto& outcome : outcomes) {
        const QString& content = outcome.shown.content;
        EXPECT_TRUE(content.contains(u'"' + outcome.file + u'"') &&
                    content.contains(QStringLiteral("tabella MG02_BOXES, riga \"PESANTE\": "
                                                    "MG02_WEIGHT = 1E+20")) &&
                    !content.contains(QStringLiteral("LEGGERO")))
            << content.toStdString();
    }
    for (const QString& file : {bMain::sDbLocale, attached})
        EXPECT_EQ(rows(file, QStringLiteral("select MG02_CODE, MG02_WEIGHT from MG02_BOXES order "
                                            "by MG02_CODE")),
                  (QStringList{QStringLiteral("LEGGERO|12"), QStringLiteral("PESANTE|null")}))
            << file.toStdString();
}

} // namespace
