// A database file that another program is writing is never replaced: a
// saved result, a backup or a restore over it is refused in one box that
// names it, the file at that path stays the one the other program writes,
// and that program's commit keeps its row. Once the file is free, the
// command replaces it as before.
#include "backupfixture.h"
#include "otherprograms.h"
#include "services/fileidentity.h"

#include <functional>
#include <optional>

namespace {

using Where = WriterInTransaction::Where;

constexpr Where kWriters[] = {Where::ThisProcess, Where::OwnProcess};

const QString kOtherRow = QStringLiteral("ALTRO");

class HeldTargets : public Backup {
protected:
    // The other program's row in `table` of `database`, if it is there.
    QStringList otherRows(const QString& database, const QString& table, const QString& code) {
        return column(database, QStringLiteral("select ") + code + QStringLiteral(" from ") +
                                    table + QStringLiteral(" where ") + code +
                                    QStringLiteral(" = '") + kOtherRow + QLatin1Char('\''));
    }
};

// The saved result, the local backup and the shared one, written over a
// file that the planner chose: refused in the planner's words for a file
// the planner picked, the same whether a tool of another maker writes it
// (no lock file) or another workstation has it attached (its lock file).
TEST_F(HeldTargets, ASaveOrABackupOverAFileAnotherProgramWritesIsRefusedAndKeepsItsRow) {
    const QString result = folder.file(QStringLiteral("risultato.dtopt"));
    backUp(backupFile);
    host.answers = {result};
    f.SaveOptimize();
    ASSERT_EQ(dialogs.shown.size(), 2);
    ASSERT_EQ(dialogs.shown[1].mainInstruction,
              QStringLiteral("Salvataggio eseguito con successo"));

    const struct {
        const char* name;
        QString target;
        QString table;
        QString code;
        std::function<void()> run;
        const char* refused;
        const char* done;
    } cases[] = {
        {"save of a result", result, QStringLiteral("MG07_OPTIM_CONT"),
         QStringLiteral("MG07_CONTNAME"),
         [&] {
             host.answers = {result};
             f.SaveOptimize();
         },
         "Ottimizzazione non salvata.", "Salvataggio eseguito con successo"},
        {"local backup", backupFile, QStringLiteral("MG02_BOXES"), QStringLiteral("MG02_CODE"),
         [&] { backUp(backupFile); }, "Backup non eseguito", "Backup eseguito con successo"},
        {"shared backup", backupFile, QStringLiteral("MG02_BOXES"), QStringLiteral("MG02_CODE"),
         [&] {
             host.answers = {backupFile};
             f.BakupDatabaseCondiviso();
         },
         "Backup non eseguito", "Backup eseguito con successo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray insert =
            (QStringLiteral("INSERT INTO ") + c.table + QStringLiteral(" (") + c.code +
             QStringLiteral(") VALUES ('") + kOtherRow + QStringLiteral("')"))
                .toUtf8();
        QStringList told;
        for (const Where where : kWriters) {
            SCOPED_TRACE(WriterInTransaction::nameOf(where));
            const std::optional<FileIdentity> before = FileIdentity::of(c.target);
            ASSERT_TRUE(before.has_value());
            {
                WriterInTransaction other(where, c.target, insert.constData());
                ASSERT_TRUE(other.holds());
                dialogs.shown.clear();
                c.run();
                ASSERT_EQ(dialogs.shown.size(), 1) << "one box, and no success after it";
                EXPECT_EQ(dialogs.shown[0].mainInstruction, QString::fromUtf8(c.refused));
                EXPECT_EQ(dialogs.shown[0].mainIcon, 1);
                told << dialogs.shown[0].content;
                EXPECT_EQ(FileIdentity::of(c.target), before)
                    << "the file at that path is still the one the other program writes";
                EXPECT_TRUE(allOpen());
                EXPECT_TRUE(leftovers().isEmpty())
                    << leftovers().join(QLatin1Char(' ')).toStdString();
                EXPECT_EQ(other.commit(), QString());
            }
            EXPECT_EQ(otherRows(c.target, c.table, c.code), QStringList{kOtherRow});

            // Free again: replaced as it always was.
            dialogs.shown.clear();
            c.run();
            ASSERT_EQ(dialogs.shown.size(), 1);
            EXPECT_EQ(dialogs.shown[0].mainInstruction, QString::fromUtf8(c.done));
            EXPECT_NE(FileIdentity::of(c.target), before);
            EXPECT_TRUE(otherRows(c.target, c.table, c.code).isEmpty());
        }
        {
            OtherWorkstation attached(c.target);
            ASSERT_TRUE(attached.holdsTheFile());
            dialogs.shown.clear();
            c.run();
            ASSERT_EQ(dialogs.shown.size(), 1);
            EXPECT_EQ(dialogs.shown[0].mainInstruction, QString::fromUtf8(c.refused));
            told << dialogs.shown[0].content;
        }
        ASSERT_EQ(told.size(), 3);
        for (const QString& content : told) {
            EXPECT_EQ(content, told[0]) << "the same words for every holder";
            EXPECT_TRUE(content.contains(QLatin1Char('"') + c.target + QLatin1Char('"')))
                << content.toStdString();
            EXPECT_TRUE(content.contains(QStringLiteral("aperto in un altro programma")) &&
                        content.contains(QStringLiteral("scegliere un altro file")))
                << content.toStdString();
        }
    }
}

// A restore puts the backup in place of the program's own database: refused
// while a tool of another maker writes that database, as it is while another
// workstation has it open.
TEST_F(HeldTargets, ARestoreOverADatabaseAnotherProgramWritesIsRefusedAndKeepsItsRow) {
    backUpThenChange();
    const QString insert = QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('") +
                           kOtherRow + QStringLiteral("')");
    const struct {
        const char* name;
        bool shared;
        const char* refused;
        std::function<QStringList(const QString& database)> says;
    } cases[] = {
        {"local restore", false, "Ripristino non eseguito",
         [](const QString& database) {
             return QStringList{QStringLiteral("Il database non è stato modificato."),
                                QLatin1Char('"') + database + QLatin1Char('"'),
                                QStringLiteral("aperto in un altro programma")};
         }},
        {"shared restore", true, "Impossibile ripristinare il database condiviso",
         [](const QString&) {
             return QStringList{QStringLiteral("E' probabile che qualche utente sia conneso al "
                                               "database condiviso.")};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString database = c.shared ? attachSharedCopy() : bMain::sDbLocale;
        for (const Where where : kWriters) {
            SCOPED_TRACE(WriterInTransaction::nameOf(where));
            const std::optional<FileIdentity> before = FileIdentity::of(database);
            ASSERT_TRUE(before.has_value());
            {
                WriterInTransaction other(where, database, insert.toUtf8().constData());
                ASSERT_TRUE(other.holds());
                dialogs.shown.clear();
                restoreFrom(backupFile, c.shared);
                ASSERT_EQ(dialogs.shown.size(), 1) << "one box, and no success after it";
                EXPECT_EQ(dialogs.shown[0].mainInstruction, QString::fromUtf8(c.refused));
                for (const QString& words : c.says(database))
                    EXPECT_TRUE(dialogs.shown[0].content.contains(words))
                        << dialogs.shown[0].content.toStdString();
                EXPECT_EQ(FileIdentity::of(database), before);
                EXPECT_TRUE(allOpen());
                EXPECT_TRUE(leftovers().isEmpty())
                    << leftovers().join(QLatin1Char(' ')).toStdString();
                EXPECT_EQ(other.commit(), QString());
            }
            EXPECT_EQ(
                otherRows(database, QStringLiteral("MG02_BOXES"), QStringLiteral("MG02_CODE")),
                QStringList{kOtherRow});

            dialogs.shown.clear();
            restoreFrom(backupFile, c.shared);
            ASSERT_EQ(dialogs.shown.size(), 1);
            EXPECT_EQ(dialogs.shown[0].mainInstruction,
                      QStringLiteral("Ripristino eseguito con successo"));
            EXPECT_EQ(column(database, QStringLiteral("select MG02_CODE from MG02_BOXES")),
                      QStringList{QStringLiteral("PRIMA")});
        }
    }
}

} // namespace
