// A saved optimisation file as an open takes it, and the files beside the
// work database that an open works with.
#include "services/optimfileopen.h"

#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "platform/jet/transaction.h"
#include "services/cfunction.h"
#include "services/codeclash.h"
#include "services/databasecheck.h"
#include "services/databasefailure.h"
#include "services/filereplace.h"
#include "services/filesteps.h"
#include "services/openjournal.h"
#include "services/resumenext.h"
#include "services/schemaupgrade.h"
#include "startup/bmain.h"

#include <QFileInfo>
#include <QStringList>

namespace OptimFileOpen {
namespace {

const char* const kContainerColumns[] = {"CONTNAME",  "LENGTH",     "WIDTH",      "HIEGHT",
                                         "MAXWEIGHT", "LATOCARICO", "LATOINIZIO", "COSTO"};
const char* const kContainerTargets[] = {"MG01_NAME",       "MG01_LENGTH",    "MG01_WIDTH",
                                         "MG01_HIEGHT",     "MG01_MAXWEIGHT", "MG01_LATOCARICO",
                                         "MG01_LATOINIZIO", "MG01_COSTO"};
// The pallet snapshot's key: the warehouse gives the copied rows new ones.
const QString kPalletId = QStringLiteral("MG02_ID");
// Snapshot columns whose copy may fail without failing the open.
const char* const kPalletOptional[] = {"MG02_CLIENTE_AN04", "MG02_PZXPALLET"};

void mergeContainers(jet::Recordset& containers, const SavedResult& saved) {
    // A clone shares the grid's rows but has its own filter and raises no
    // events, so the grid does not follow every row of the merge.
    auto rst = containers.Clone();
    for (const QVariantMap& row : saved.containers) {
        QString name = row.value(QStringLiteral("MG01_NAME")).toString();
        name.replace(QLatin1Char('\''), QStringLiteral("''"));
        rst->setFilter(QStringLiteral(" MG01_NAME = '") + name + QLatin1Char('\''));
        if (rst->EOF_())
            rst->AddNew();
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            rst->Fields(it.key()).setValue(it.value());
        rst->Fields(QStringLiteral("MG01_QTA")).setValue(100);
        rst->Fields(QStringLiteral("MG01_DISPONIBILE")).setValue(true);
        rst->Fields(QStringLiteral("MG01_IMPORTED")).setValue(false);
        rst->Fields(QStringLiteral("MG01_EXPORTED")).setValue(false);
        rst->Update();
        rst->setFilter(QString());
    }
}

void replacePallets(jet::Connection& cn, jet::Recordset& boxes, const SavedResult& saved) {
    cn.Execute(QStringLiteral("delete * from MG02_BOXES"));
    auto rst = boxes.Clone();
    QStringList optional;
    for (const char* column : kPalletOptional)
        optional << QString::fromLatin1(column);
    for (const QVariantMap& row : saved.pallets) {
        rst->AddNew();
        ResumeNext skip;
        try {
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                const auto write = [&] {
                    rst->Fields(it.key()).setValue(it.value());
                };
                if (optional.contains(it.key()))
                    skip.step(write);
                else
                    write();
            }
            rst->Update();
        } catch (const jet::Error& e) {
            if (DatabaseFailure::currentIsPassing())
                throw;
            // Still in the transaction: the pallet it met is there.
            if (e.number() == jet::Error::DuplicateKey)
                if (const auto clash = CodeClash::met(cn, QStringLiteral("MG02_BOXES"), row))
                    throw PalletsMet(*clash);
            throw RefusedPallet(row.value(QStringLiteral("MG02_CODE")).toString(), e.description());
        }
    }
}

} // namespace

std::vector<QVariantMap> readPallets(jet::Recordset& rst) {
    std::vector<QVariantMap> pallets;
    for (; !rst.EOF_(); rst.MoveNext()) {
        QVariantMap row;
        for (int i = 0; i < rst.Fields().Count(); ++i) {
            const QString column = rst.Fields(i).Name().toUpper();
            if (column != kPalletId)
                row.insert(column, rst.Fields(i).Value());
        }
        pallets.push_back(row);
    }
    return pallets;
}

SavedResult readSavedResult(const QString& path) {
    DatabaseCheck::requireSound(path, DatabaseCheck::Kind::Work);
    SavedResult saved;
    jet::Connection cn(cFunction().GetStringConnection(path));
    {
        jet::Recordset rst;
        rst.Open(QStringLiteral("select * from MG07_OPTIM_CONT"), cn);
        for (; !rst.EOF_(); rst.MoveNext()) {
            QVariantMap row;
            for (size_t i = 0; i < std::size(kContainerColumns); ++i)
                row.insert(
                    QString::fromLatin1(kContainerTargets[i]),
                    rst.Fields(QStringLiteral("MG07_") + QString::fromLatin1(kContainerColumns[i]))
                        .Value());
            saved.containers.push_back(row);
        }
    }
    {
        jet::Recordset rst;
        rst.Open(QStringLiteral("select * from MG02_BOXES"), cn);
        // Every column the file holds comes back, so what the planner set on
        // a pallet (not stackable, its value) still holds for the next run;
        // columns that files of earlier versions lack keep the defaults.
        saved.pallets = readPallets(rst);
    }
    cn.Close();
    return saved;
}

const std::shared_ptr<jet::Connection>& connectionFor(qint16 choice) {
    return choice == 1 ? bMain::cnLocale : bMain::cnDati;
}

QString palletDatabase() {
    return bMain::nDatabasePallet == 1 ? bMain::sDbLocale : bMain::sDbDefault;
}

QString containerDatabase() {
    return bMain::nDatabaseContainer == 1 ? bMain::sDbLocale : bMain::sDbDefault;
}

PalletsMet::PalletsMet(const CodeClash::Clash& clash) : AppError(CodeClash::text(clash)) {}

void loadIntoWarehouse(jet::Recordset* containers, jet::Recordset* boxes, const SavedResult& saved,
                       bool* containersStored) {
    if (containers == nullptr || boxes == nullptr)
        throw AppError(QStringLiteral("Le tabelle del magazzino non sono aperte"));
    const auto& cnContainers = connectionFor(bMain::nDatabaseContainer);
    const auto& cnPallets = connectionFor(bMain::nDatabasePallet);
    if (!cnContainers || !cnPallets)
        throw AppError(QStringLiteral("Connessione al database mancante"));
    if (cnContainers == cnPallets) {
        jet::InTransaction(*cnPallets, [&] {
            FileSteps::checkpoint("merge containers");
            mergeContainers(*containers, saved);
            FileSteps::checkpoint("replace pallets");
            replacePallets(*cnPallets, *boxes, saved);
        });
    } else {
        jet::InTransaction(*cnContainers, [&] {
            FileSteps::checkpoint("merge containers");
            mergeContainers(*containers, saved);
        });
        if (containersStored)
            *containersStored = true;
        jet::InTransaction(*cnPallets, [&] {
            FileSteps::checkpoint("replace pallets");
            replacePallets(*cnPallets, *boxes, saved);
        });
    }
}

QString candidatePath() {
    return FileReplace::besideTarget(bMain::sDbTemp, QStringLiteral("open"));
}

QString backupPath() {
    return bMain::sPathDati + QStringLiteral("BrimloDataTempBkp.mdb");
}

SavedResult readChosen(const QString& chosen, const QString& candidate,
                       SchemaUpgrade::Outcome& upgrade) {
    FileReplace::removeCopy(candidate);
    FileSteps::checkpoint("compact chosen file");
    jet::CompactDatabase(chosen, candidate);
    FileSteps::checkpoint("check chosen file");
    upgrade = SchemaUpgrade::requireSoundAndUpToDate(candidate, DatabaseCheck::Kind::Work, chosen);
    FileSteps::checkpoint("read chosen file");
    return readSavedResult(candidate);
}

QString failureOfChosenCopy(const QString& chosen) {
    try {
        throw;
    } catch (const jet::Error& e) {
        if (e.number() == jet::Error::DiskFull || e.number() == jet::Error::ReadOnly)
            return DatabaseFailure::currentText(bMain::sDbTemp);
    } catch (...) {
        // Named as the chosen file's below.
    }
    return DatabaseFailure::currentText(chosen);
}

void putBackWorkDatabase(const QString& chosen, const std::optional<FileIdentity>& setAside) {
    ResumeNext bestEffort;
    bestEffort.step([&] {
        OpenJournal::write(bMain::sDbTemp, {OpenJournal::Step::SettingAside, chosen, setAside});
    });
    if (QFileInfo::exists(backupPath()))
        FileReplace::replace(backupPath(), bMain::sDbTemp);
    FileReplace::removeCopy(candidatePath());
    OpenJournal::clear(bMain::sDbTemp);
}

} // namespace OptimFileOpen
