// A fresh data folder with the main window's five recordsets of the import
// targets open on it, the task dialogs recorded and the file dialog
// answered, for tests of the import.
#pragma once

#include "import/fimport.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/grid/flexgrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "support/datafolder.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

class ImportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid()) << data.error().toStdString();
        ASSERT_TRUE(files.isValid());
        connection = std::make_shared<jet::Connection>(
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
            data.file(QStringLiteral("BrimloData.mdb")) + u';');
        const QMap<int, QString> tables = {{0, QStringLiteral("MG01_CONTAINERS")},
                                           {1, QStringLiteral("MG02_BOXES")},
                                           {7, QStringLiteral("MG03_GOODS")},
                                           {4, QStringLiteral("AN04_CLIENTI")},
                                           {5, QStringLiteral("AN01_DESTINATIONS")}};
        for (auto it = tables.begin(); it != tables.end(); ++it) {
            auto rst = std::make_shared<jet::Recordset>();
            rst->Open(QStringLiteral("select * from [") + it.value() + u']', *connection);
            recordsets.insert(it.key(), rst);
        }
        FileDialog::setAnswerer([this](const FileDialog::Request& request) {
            requests.append(request);
            return nextFile;
        });
        TaskDialog::setAnswerer([this](const TaskDialog::Message& message) {
            messages.append(message);
            return int(TaskDialog::OkButton);
        });
    }

    void TearDown() override {
        FileDialog::setAnswerer({});
        TaskDialog::setAnswerer({});
    }

    ImportTables tables() {
        ImportTables t;
        t.recordset = [this](int tipo) {
            return recordsets.value(tipo).get();
        };
        t.connection = [this](int) {
            return connection;
        };
        return t;
    }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Chooses the data file at `path` in the import window.
    void chooseFile(fImport& w, const QString& path) {
        nextFile = path;
        w.cmdSelFileDati_Click();
    }
    // The mapping grid's row of the target column `column`; -1 when none.
    static int rowOf(fImport& w, const QString& column) {
        for (int row = 1; row < w.GRID->rows(); ++row)
            if (w.GRID->textMatrix(row, 2) == column)
                return row;
        return -1;
    }
    // Ticks the target column `column` and ties it to the source entry
    // `source`.
    static void map(fImport& w, const QString& column, const QString& source) {
        const int row = rowOf(w, column);
        ASSERT_GT(row, 0) << column.toStdString();
        w.GRID->setTextMatrix(row, 4, source);
        w.GRID->setTextMatrix(row, 0, QStringLiteral("-1"));
    }

    // The rows of a table: key column -> column -> value.
    QVariant value(const QString& table, const QString& keyColumn, const QString& key,
                   const QString& column) {
        QString quoted = key;
        quoted.replace(u'\'', QStringLiteral("''"));
        const auto rs = connection->Execute(
            QStringLiteral("select ") + column + QStringLiteral(" from ") + table +
            QStringLiteral(" where ") + keyColumn + QStringLiteral(" = '") + quoted + u'\'');
        if (!rs || rs->EOF_())
            return QVariant(QStringLiteral("<missing>"));
        return rs->Fields(0).Value();
    }

    long count(const QString& table) {
        const auto rs = connection->Execute(QStringLiteral("select count(*) from ") + table);
        return rs->Fields(0).Value().toLongLong();
    }

    QString lastMessageText() const {
        if (messages.isEmpty())
            return {};
        const TaskDialog::Message& m = messages.last();
        return m.windowTitle + u'|' + m.mainInstruction + u'|' + m.content;
    }

    // Whether the one message shown is the closing one of an import that
    // ran to its end.
    bool onlyCompletion() const {
        return messages.size() == 1 &&
               messages[0].mainInstruction == QStringLiteral("Importazione completata.");
    }

    TempDataFolder data;
    QTemporaryDir files;
    std::shared_ptr<jet::Connection> connection;
    QMap<int, std::shared_ptr<jet::Recordset>> recordsets;
    QList<TaskDialog::Message> messages;
    QList<FileDialog::Request> requests;
    QString nextFile;
};
