// MasterLookup::rowsByCode: the customers a run's pallets name, found by
// their codes with the rows the window's recordset holds (its pending edit,
// the rows it added or deleted), and asked of the table code by code when
// those rows are the table's.
#include "optimisation/masterlookup.h"

#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "support/datafolder.h"
#include "support/rowsread.h"

#include <gtest/gtest.h>

#include <QMap>

#include <functional>

namespace {

constexpr int kCustomers = 300;

class MasterLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid()) << m_folder.error().toStdString();
        cn.Open(connectionString());
        cn.Execute(
            QStringLiteral("INSERT INTO AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC) WITH RECURSIVE "
                           "n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "SELECT 'C' || i, 'Cliente ' || i FROM n")
                .arg(kCustomers));
        customers.Open(QStringLiteral("select * from AN04_CLIENTI"), cn);
    }

    QString connectionString() const {
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
               m_folder.file(QStringLiteral("BrimloData.mdb")) + u';';
    }

    // The names found for `codes`, by the key of each code found.
    QMap<QString, QString> namesOf(const QSet<QString>& codes) {
        const QHash<QString, MasterLookup::Row> rows = MasterLookup::rowsByCode(
            {&customers, &cn}, QStringLiteral("AN04_CLIENTI"), QStringLiteral("AN04_CODICE"),
            {QStringLiteral("AN04_RAGSOC")}, codes);
        QMap<QString, QString> names;
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            names.insert(it.key(), it.value().value(QStringLiteral("AN04_RAGSOC")).toString());
        return names;
    }

    void moveTo(const char* code) { customers.setBookmark(QString::fromLatin1(code)); }

    TempDataFolder m_folder;
    jet::Connection cn;
    jet::Recordset customers;
};

// Rows read whole and written by nobody else since are the table's: the
// table gives back the rows of the codes asked alone, whatever the rows held.
TEST_F(MasterLookupTest, RowsThatAreTheTablesAreAskedOfTheTableCodeByCode) {
    ASSERT_TRUE(customers.rowsRead());
    const RowsRead read(cn);
    const QMap<QString, QString> found =
        namesOf({MasterLookup::codeKey(QStringLiteral("c7")),
                 MasterLookup::codeKey(QStringLiteral("C250")), QStringLiteral("x1")});
    EXPECT_EQ(found,
              (QMap<QString, QString>{{QStringLiteral("c7"), QStringLiteral("Cliente 7")},
                                      {QStringLiteral("c250"), QStringLiteral("Cliente 250")}}));
    EXPECT_EQ(read.count, 2);
}

// What the window's rows say is what is found, however they came to differ
// from the table as it was read: its edit not yet stored (stored first), its
// own adds and deletes, and rows another workstation changed or added since,
// which the window has not read.
TEST_F(MasterLookupTest, TheRowsFoundAreThoseTheWindowHolds) {
    jet::Connection other(connectionString());
    const struct {
        const char* name;
        std::function<void()> change;
        QMap<QString, QString> found; // of c7, c8, c900
        QString storedName;           // of C7 in the table afterwards
    } cases[] = {
        {"a pending edit of the row shown",
         [&] {
             moveTo("C7");
             customers.Fields(QStringLiteral("AN04_RAGSOC")).setValue(QStringLiteral("Nuovo"));
         },
         {{"c7", "Nuovo"}, {"c8", "Cliente 8"}},
         QStringLiteral("Nuovo")},
        {"a row the window added and one it deleted",
         [&] {
             customers.AddNew();
             customers.Fields(QStringLiteral("AN04_CODICE")).setValue(QStringLiteral("C900"));
             customers.Fields(QStringLiteral("AN04_RAGSOC")).setValue(QStringLiteral("Aggiunto"));
             customers.Update();
             moveTo("C8");
             customers.Delete();
         },
         {{"c7", "Cliente 7"}, {"c900", "Aggiunto"}},
         QStringLiteral("Cliente 7")},
        {"rows another workstation changed and added, not read again",
         [&] {
             other.Execute(QStringLiteral(
                 "UPDATE AN04_CLIENTI SET AN04_RAGSOC = 'Altrove' WHERE AN04_CODICE = 'C7'"));
             other.Execute(QStringLiteral("INSERT INTO AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC) "
                                          "VALUES ('C900', 'Altrove')"));
         },
         {{"c7", "Cliente 7"}, {"c8", "Cliente 8"}},
         QStringLiteral("Altrove")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cn.Execute(QStringLiteral("DELETE FROM AN04_CLIENTI WHERE AN04_CODICE IN ('C8', 'C900')"));
        cn.Execute(QStringLiteral(
            "INSERT INTO AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC) VALUES ('C8', 'Cliente 8')"));
        cn.Execute(QStringLiteral(
            "UPDATE AN04_CLIENTI SET AN04_RAGSOC = 'Cliente 7' WHERE AN04_CODICE = 'C7'"));
        customers.Requery();
        c.change();
        EXPECT_EQ(namesOf({QStringLiteral("c7"), QStringLiteral("c8"), QStringLiteral("c900")}),
                  c.found);
        EXPECT_EQ(customers.editMode(), jet::adEditNone);
        EXPECT_EQ(cn.Execute(QStringLiteral(
                                 "SELECT AN04_RAGSOC FROM AN04_CLIENTI WHERE AN04_CODICE = 'C7'"))
                      ->Fields(0)
                      .Value()
                      .toString(),
                  c.storedName);
    }
}

} // namespace
