// The shared file dialog: filters, the remembered file name, cancel.
#include "platform/dialogs/filedialog.h"

#include <gtest/gtest.h>

TEST(FileDialog, FiltersBecomeQtNameFilters) {
    struct Case {
        const char* filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"File HTML per Excel (*.htm)|*.htm", {QStringLiteral("File HTML per Excel (*.htm)")}},
        {"Backup|*.bkopt", {QStringLiteral("Backup (*.bkopt)")}},
        {"Database|*.mdb;*.bkopt|Tutti|*.*",
         {QStringLiteral("Database (*.mdb *.bkopt)"), QStringLiteral("Tutti (*.*)")}},
        {"", {}},
        {"senza modello", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialog::nameFilters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
}

TEST(FileDialog, RemembersTheChosenFileAndCancelKeepsIt) {
    QList<FileDialog::Request> requests;
    QString answer = QStringLiteral("/dati/prima.htm");
    FileDialog::setAnswerer([&](const FileDialog::Request& r) {
        requests << r;
        return answer;
    });
    FileDialog dialog;
    dialog.setDialogTitle(QStringLiteral("Esporta dati in HTML"));
    dialog.setFilter(QStringLiteral("File HTML per Excel (*.htm)|*.htm"));
    dialog.setFilterIndex(1);
    ASSERT_TRUE(dialog.showSave());
    EXPECT_EQ(dialog.fileName(), QStringLiteral("/dati/prima.htm"));

    answer.clear();
    EXPECT_FALSE(dialog.showOpen());
    EXPECT_EQ(dialog.fileName(), QStringLiteral("/dati/prima.htm"));

    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].mode, FileDialog::Save);
    EXPECT_EQ(requests[0].title, QStringLiteral("Esporta dati in HTML"));
    EXPECT_TRUE(requests[0].fileName.isEmpty());
    EXPECT_EQ(requests[1].mode, FileDialog::Open);
    EXPECT_EQ(requests[1].fileName, QStringLiteral("/dati/prima.htm"))
        << "the next dialog proposes the file chosen last";
    EXPECT_EQ(requests[1].nameFilters, QStringList{QStringLiteral("File HTML per Excel (*.htm)")});
    FileDialog::setAnswerer({});
}
