// The calculator against the program's own engine, bound beside the program
// as the program binds it, on cases whose best count is known: sizes that
// fill the usable space exactly, one millimetre too many, the request in
// tenths, a decimal comma, an article larger than the pallet.
#include "windowfixture.h"

#include "render3d/draw3d.h"

#include <QLocale>
#include <QPushButton>

#include <cmath>

namespace {

struct KnownCase {
    const char* name;
    const char* lung;
    const char* larg;
    const char* alt;
    const char* altPallet;
    const char* base;
    int best;
    // The rows the engine must have been given, in tenths.
    qint64 usableHeight;
    qint64 articleHeight;
};

// On a 1200 x 800 pallet. 400 x 200 tiles the floor 12 times and 400 x 300
// turned across 8 times, so each count is whole layers of a full floor.
const KnownCase kCases[] = {
    {"exact fit", "400", "200", "250", "1150", "150", 48, 10000, 2500},
    {"article one millimetre too thick", "400", "200", "251", "1150", "150", 36, 10000, 2510},
    {"base one millimetre too thick", "400", "200", "250", "1150", "151", 36, 9990, 2500},
    {"sizes sent in tenths", "400", "300", "200", "1000", "150", 32, 8500, 2000},
    {"decimal comma", "240", "200", "62,5", "1150", "150", 320, 10000, 625},
};

TEST_F(PiecesWindowTest, CountsTheBestNumberOfPieces) {
    for (const KnownCase& c : kCases) {
        open(QString::fromUtf8(c.lung), QString::fromUtf8(c.larg), QString::fromUtf8(c.alt),
             QStringLiteral("1200"), QStringLiteral("800"), QString::fromUtf8(c.altPallet),
             QString::fromUtf8(c.base));
        const double usableHeight = c.usableHeight / 10.0;
        window->cmdCalcola->click();

        EXPECT_TRUE(dialogs.shown.isEmpty())
            << c.name << ": " << contents().join('|').toStdString();
        EXPECT_EQ(window->nTotPezzi, c.best) << c.name;
        EXPECT_EQ(window->nPosPezzo, c.best) << c.name;
        EXPECT_EQ(window->lblPezziPerPallet->text(), QLocale().toString(c.best)) << c.name;
        EXPECT_FALSE(window->lblEsito->isVisible()) << c.name;
        EXPECT_EQ(window->Draw3D1->DrawFinoA(), float(c.best)) << c.name;

        const QList<QVariantList> container =
            exchangeRows(QStringLiteral("SELECT Width, Length, Height FROM ContainerTable"));
        ASSERT_EQ(container.size(), 1) << c.name;
        EXPECT_EQ(container[0][0].toLongLong(), 8000) << c.name;
        EXPECT_EQ(container[0][1].toLongLong(), 12000) << c.name;
        EXPECT_EQ(container[0][2].toLongLong(), c.usableHeight) << c.name;
        const QList<QVariantList> article =
            exchangeRows(QStringLiteral("SELECT Height, Quantity FROM BoxDataTable WHERE ID = 1"));
        ASSERT_EQ(article.size(), 1) << c.name;
        EXPECT_EQ(article[0][0].toLongLong(), c.articleHeight) << c.name;

        // Every piece stands inside the usable space in millimetres, upright:
        // the engine's height axis became the preview's Z.
        cItems* items = window->Draw3D1->Items();
        ASSERT_EQ(items->Count(), c.best) << c.name;
        const double thickness = c.articleHeight / 10.0;
        for (int i = 1; i <= items->Count(); ++i) {
            const cItem* piece = items->at(i);
            EXPECT_GE(piece->X, 0) << c.name << " piece " << i;
            EXPECT_GE(piece->Y, 0) << c.name << " piece " << i;
            EXPECT_GE(piece->Z, 0) << c.name << " piece " << i;
            EXPECT_LE(piece->X + piece->L, 800.0 + 1e-9) << c.name << " piece " << i;
            EXPECT_LE(piece->Y + piece->W, 1200.0 + 1e-9) << c.name << " piece " << i;
            EXPECT_LE(piece->Z + piece->H, usableHeight + 1e-9) << c.name << " piece " << i;
            EXPECT_DOUBLE_EQ(piece->H, thickness) << c.name << " piece " << i;
            EXPECT_EQ(piece->Order, i) << c.name;
        }
        dialogs.shown.clear();
    }
}

TEST_F(PiecesWindowTest, ArticleLargerThanThePalletCountsNoneAndSaysSo) {
    open(QStringLiteral("1300"), QStringLiteral("900"), QStringLiteral("100"),
         QStringLiteral("1200"), QStringLiteral("800"), QStringLiteral("1150"),
         QStringLiteral("150"));
    window->show();
    window->cmdCalcola->click();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << contents().join('|').toStdString();
    EXPECT_EQ(window->lblPezziPerPallet->text(), QStringLiteral("0"));
    EXPECT_TRUE(window->lblEsito->isVisible());
    EXPECT_EQ(window->Draw3D1->Items()->Count(), 0);

    // A count that fits takes the line away again.
    window->txtLungArt->setText(QStringLiteral("400"));
    window->txtLargArt->setText(QStringLiteral("200"));
    window->txtAltArt->setText(QStringLiteral("250"));
    window->cmdCalcola->click();
    EXPECT_EQ(window->nTotPezzi, 48);
    EXPECT_FALSE(window->lblEsito->isVisible());
    window->hide();
}

TEST_F(PiecesWindowTest, EachPieceTakesTheNextDefaultColour) {
    jet::Connection& local = *bMain::cnLocale;
    const std::shared_ptr<jet::Recordset> cycle = local.Execute(
        QStringLiteral("SELECT AN03_POS, AN03_COLOR FROM AN03_COLORDEFAULT ORDER BY AN03_POS"));
    QList<QPair<qint16, qint32>> colours;
    while (!cycle->EOF_()) {
        colours.append(
            {qint16(cycle->Fields(0).Value().toInt()), qint32(cycle->Fields(1).Value().toInt())});
        cycle->MoveNext();
    }
    ASSERT_GE(colours.size(), 2);
    host.colorPos = colours[0].first;

    open(QStringLiteral("400"), QStringLiteral("200"), QStringLiteral("250"),
         QStringLiteral("1200"), QStringLiteral("800"), QStringLiteral("1150"),
         QStringLiteral("150"));
    window->cmdCalcola->click();
    cItems* items = window->Draw3D1->Items();
    ASSERT_EQ(items->Count(), 48);
    for (int i = 1; i <= items->Count(); ++i) {
        const qint32 expected = colours[i % colours.size()].second;
        const cItem* piece = items->at(i);
        EXPECT_EQ(piece->R + 256 * piece->G + 65536 * piece->B, expected) << "piece " << i;
    }
    // The main window's cursor moved on by one per piece.
    EXPECT_EQ(host.colorPos, colours[48 % colours.size()].first);
}

} // namespace
