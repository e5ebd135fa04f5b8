// "Aggiungi" of a customer and "Crea destinazione" after another
// workstation dropped a text column of the customers and of the
// destinations that neither command needs, before the command or while the
// command waits for the file it holds: each row is written once, the file
// and the grids hold the same rows, nothing is said, and the next command
// works without a restart.
#include "customerswindow.h"

#include "support/exclusivehold.h"
#include "support/outsidewrite.h"

#include <optional>
#include <string>

namespace {

constexpr char kDrop[] = "ALTER TABLE AN04_CLIENTI DROP COLUMN AN04_PROV; "
                         "ALTER TABLE AN01_DESTINATIONS DROP COLUMN AN01_ZIPCODE";

class TextColumnDroppedElsewhere : public CustomersWindow,
                                   public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        CustomersWindow::SetUp();
        sql("insert into AN04_CLIENTI (AN04_CODICE, AN04_LOCALITA, AN04_COUNTRY_AN00) values "
            "('C1', 'Parma', 'Italia'), ('C2', 'Lecce', 'Italia')");
        reopen();
        replies[QStringLiteral("Italia, Parma")] = json(R"([{"lat":"44.8015","lon":"10.3279"}])");
        replies[QStringLiteral("Italia, Lecce")] = json(R"([{"lat":"40.3515","lon":"18.1750"}])");
        window->rstClienti->readRows();
        window->rstProvince->readRows();
    }

    QString file() const { return bMain::cnDati->DataSource(); }

    // The customer the grid stands on is in the file.
    bool currentCustomerStored() {
        const QVariant code = window->rstClienti->Bookmark();
        return stored(QStringLiteral("select count(*) from AN04_CLIENTI where AN04_CODICE = '") +
                      code.toString() + u'\'')
                   .toInt() == 1;
    }

    void creaDestinazioneOf(const char* customer) {
        window->rstClienti->setBookmark(QString::fromLatin1(customer));
        window->gridClienti_ButtonClick(20);
        window->AggiornaTuttiRecordset();
    }
    QString linkOf(const char* customer) {
        return stored(QStringLiteral("select AN04_DESTIN_AN01 from AN04_CLIENTI where "
                                     "AN04_CODICE = '") +
                      QLatin1String(customer) + u'\'')
            .toString();
    }
};

TEST_P(TextColumnDroppedElsewhere, AddsAndDestinationsAreWrittenOnceAndTheNextOnesToo) {
    const long customers = count(QStringLiteral("AN04_CLIENTI"));
    {
        std::optional<ExclusiveHold> otherWorkstation;
        if (GetParam()) {
            otherWorkstation.emplace(file());
            ASSERT_TRUE(otherWorkstation->holds());
            ASSERT_TRUE(otherWorkstation->commitOnceWaitedOffTheWindowsThread(kDrop));
        } else {
            writeFromOutside(file(), kDrop);
        }
        window->navClienti_Aggiungi();
        if (otherWorkstation) {
            EXPECT_TRUE(otherWorkstation->waitedOffTheWindowsThread());
        }
    }
    EXPECT_EQ(mainTexts(), QStringList());
    EXPECT_EQ(count(QStringLiteral("AN04_CLIENTI")), customers + 1);
    EXPECT_EQ(window->gridClienti->rowCountShown(), customers + 1);
    EXPECT_TRUE(currentCustomerStored());

    window->navClienti_Aggiungi();
    EXPECT_EQ(mainTexts(), QStringList());
    EXPECT_EQ(count(QStringLiteral("AN04_CLIENTI")), customers + 2);
    EXPECT_EQ(window->gridClienti->rowCountShown(), customers + 2);
    EXPECT_TRUE(currentCustomerStored());

    const long destinations = count(QStringLiteral("AN01_DESTINATIONS"));
    creaDestinazioneOf("C1");
    creaDestinazioneOf("C2");
    EXPECT_EQ(mainTexts(), QStringList());
    EXPECT_EQ(linkOf("C1"), QStringLiteral("PARMA"));
    EXPECT_EQ(linkOf("C2"), QStringLiteral("LECCE"));
    EXPECT_EQ(count(QStringLiteral("AN01_DESTINATIONS")), destinations + 2);
    EXPECT_EQ(window->gridProvince->rowCountShown(), destinations + 2);
}

INSTANTIATE_TEST_SUITE_P(When, TextColumnDroppedElsewhere, ::testing::Values(false, true),
                         [](const auto& info) {
                             return std::string(info.param ? "while_waiting" : "before");
                         });

} // namespace
