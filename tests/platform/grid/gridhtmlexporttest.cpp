// The HTML export of a grid, byte for byte: a grid with a column of every
// kind the grids show (texts with accents, HTML's special characters and
// characters beyond the basic plane, whole numbers, fractions whose rounding
// falls on a half, every number format, dates and times, check boxes, value
// items, FormatText, an unbound column, a hidden one), filtered and sorted,
// with a pending edit on its current row, writes the document kept beside
// this test.
#include "platform/grid/datagrid.h"
#include "platform/jet/recordset.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

QByteArray golden(const char* name) {
    QFile file(QStringLiteral(BRIMLO_GRID_GOLDEN "/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fields, one per kind of value; NUMERO and ALTRO take any value.
struct FieldKind {
    const char* name;
    jet::DataType type;
};
constexpr FieldKind kFields[] = {
    {"ID", jet::adInteger},     {"SCELTO", jet::adBoolean}, {"NOME", jet::adVarWChar},
    {"NUMERO", jet::adVariant}, {"INTERO", jet::adBigInt},  {"QUANDO", jet::adDate},
    {"LATO", jet::adInteger},   {"ALTRO", jet::adVariant},
};

struct Row {
    int id;
    QVariant chosen;
    QVariant name;
    QVariant number;
    QVariant whole;
    QVariant when;
    QVariant side;
    QVariant other;
};

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Rows 3 and 11 are filtered out; the sort shows the rest by ID descending.
const Row kRows[] = {
    {1, true, QStringLiteral("Città <Sud> & \"Nord\" l'Aquila"), 2.5, qint64(0),
     QDateTime(QDate(2024, 3, 7), QTime(0, 0)), 1, 2.5},
    {2, false, QStringLiteral("è più così – „ok“ 😀"), 0.125, qint64(-1234567),
     QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)), 2, true},
    {3, true, QStringLiteral("filtrata"), 1.0, qint64(1), QVariant(), 1, QVariant()},
    {4, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    {5, true, QString(), -0.0, qint64(9007199254740993), QDateTime(QDate(1999, 1, 2), QTime(8, 5)),
     7, qint64(3000000000)},
    {6, false, QStringLiteral("</td></tr><tr><td>"), -0.001, qint64(2147483648),
     QDateTime(QDate(2000, 2, 29), QTime(12, 0, 1)), 1, QStringLiteral("n/d")},
    {7, true, QStringLiteral("A\tB\r\nC"), 123456789012344.5, qint64(-1), QVariant(), 2, 1e21},
    {8, false, QStringLiteral("Zürich ß Ærø"), 1234567.125, qint64(42), QVariant(), 3, kNan},
    {9, true, QString(QStringLiteral("x") + QChar(0xDC00) + u'y' + QChar(0xD83D)), 0.015, qint64(7),
     QVariant(), 1, kInf},
    {10, false, QStringLiteral("y"), 1e-5, qint64(-7), QVariant(), 1, -kInf},
    {11, true, QStringLiteral("filtrata"), 2.0, qint64(2), QVariant(), 1, 2.0},
    {12, false, QStringLiteral("z"), 99999999999999.99, qint64(8), QVariant(), 1,
     QDateTime(QDate(2024, 5, 1), QTime(0, 0))},
    {13, true, QStringLiteral("w"), -2.25, qint64(1000), QVariant(), 2, -1234.5},
    {14, false, QStringLiteral("v"), 0.0001, qint64(999), QVariant(), 1, 1e15},
    {15, true, QStringLiteral("u"), 9.995, qint64(5), QVariant(), 1, 0.35},
    {16, false, QStringLiteral("t"), 1e15 - 0.5, qint64(6), QVariant(), 1, -0.5},
};

// A column: caption, field ("" unbound), number format, alignment.
struct ColumnKind {
    const char* caption;
    const char* field;
    const char* format;
    bool right;
};
constexpr ColumnKind kColumns[] = {
    {"ID", "ID", "General Number", true},
    {"Scelto <sì>", "SCELTO", "", false},
    {"Nome & \"nota\"", "NOME", "", false},
    {"Generale", "NUMERO", "General Number", true},
    {"Intero", "NUMERO", "0", true},
    {"Un decimale", "NUMERO", "0.0", true},
    {"Quattro decimali", "NUMERO", "0.0000", true},
    {"Standard", "NUMERO", "Standard", true},
    {"Euro", "NUMERO", "#,##0.00 €", true},
    {"Percento", "NUMERO", "% 0.000", true},
    {"Lungo", "INTERO", "General Number", true},
    {"Lungo fisso", "INTERO", "0.00", false},
    {"Data", "QUANDO", "General Date", false},
    {"Ora", "QUANDO", "Short Time", false},
    {"Data senza formato", "QUANDO", "", false},
    {"Lato", "LATO", "FormatText Event", false},
    {"Codice", "LATO", "", false},
    {"Altro", "ALTRO", "", false},
    {"Altro generale", "ALTRO", "General Number", true},
    {"Altro standard", "ALTRO", "Standard", true},
    {"Info", "", "", false},
    {"Sì/No", "SCELTO", "", false},
};
constexpr int kChosen = 1;
constexpr int kSide = 15;
constexpr int kCode = 16;
constexpr int kInfo = 20;

class GridHtmlExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const FieldKind& f : kFields)
            rows.Fields().Append(QString::fromLatin1(f.name), f.type, 60, jet::adFldIsNullable);
        rows.Open();
        for (const Row& r : kRows) {
            rows.AddNew();
            const QVariant values[] = {r.id,    r.chosen, r.name, r.number,
                                       r.whole, r.when,   r.side, r.other};
            for (int f = 0; f < int(std::size(values)); ++f)
                rows.Fields(f).setValue(values[f]);
            rows.Update();
        }
        rows.setFilter(QStringLiteral("ID <> 3 AND ID <> 11"));
        rows.setSort(QStringLiteral("ID desc"));
        for (const ColumnKind& c : kColumns) {
            DataGridColumn* column =
                grid.addColumn(QString::fromUtf8(c.caption), QString::fromLatin1(c.field));
            column->setNumberFormat(QString::fromUtf8(c.format));
            if (c.right)
                column->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        grid.column(0)->setVisible(false);
        grid.column(kChosen)->setPresentation(DataGridColumn::CheckBox);
        grid.column(kCode)->setValueItems({{1, QStringLiteral("Uno <primo>")},
                                           {2, QStringLiteral("Due")},
                                           {QStringLiteral("7"), QStringLiteral("Sette")}});
        QObject::connect(&grid, &DataGrid::formatText, [](int column, QVariant* value) {
            if (column == kSide && value->toInt() == 1)
                *value = QStringLiteral("Lunghezza & più");
            else if (column == kSide && value->toInt() == 2)
                *value = 2; // the same value: shown as a general number
        });
        QObject::connect(&grid, &DataGrid::unboundColumnFetch,
                         [](const QVariant& bookmark, int column, QVariant* value) {
                             if (column == kInfo && bookmark.toInt() % 2 == 0)
                                 *value = QString(QStringLiteral("<b>") +
                                                  QString::number(bookmark.toInt() * 1.5) +
                                                  QStringLiteral("</b>"));
                         });
        grid.setDataSource(&rows);
        // The current row holds a pending edit, which the export shows.
        rows.MoveFirst();
        rows.MoveNext();
        rows.Fields(QStringLiteral("NOME")).setValue(QStringLiteral("in modifica <ora>"));
    }
    void TearDown() override { grid.setDataSource(nullptr); }

    jet::Recordset rows;
    DataGrid grid;
    QTemporaryDir dir;
};

TEST_F(GridHtmlExportTest, EveryKindOfColumnIsWrittenByteForByteAsBefore) {
    ASSERT_EQ(grid.rowCountShown(), 14);
    const QByteArray expected = golden("everykind.htm");
    ASSERT_FALSE(expected.isEmpty());
    const QString path = dir.filePath(QStringLiteral("export.htm"));
    QString error;
    ASSERT_TRUE(grid.exportToFile(path, false, &error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
}

// The export reads a row's cells together: each is the value the cell
// holds alone, on the row being edited and on the others, for columns in
// any order, the same field twice, an unbound column and one the grid
// lacks; a row beyond the grid's is refused.
TEST_F(GridHtmlExportTest, ARowsCellsReadTogetherAreEachCellsValue) {
    const std::vector<int> columns = {kInfo, 21, 3, kSide, 0, kChosen, 4, 99, kCode, 2, 12, 17};
    std::vector<QVariant> values(columns.size());
    for (int row = 0; row < grid.rowCountShown(); ++row) {
        ASSERT_TRUE(grid.rowValues(row, columns, values.data())) << row;
        for (size_t i = 0; i < columns.size(); ++i) {
            const QVariant alone = grid.cellValue(row, columns[i]);
            EXPECT_EQ(values[i].typeId(), alone.typeId()) << row << ", " << columns[i];
            EXPECT_TRUE(values[i] == alone ||
                        (std::isnan(values[i].toDouble()) && std::isnan(alone.toDouble())))
                << row << ", " << columns[i];
        }
    }
    ASSERT_TRUE(grid.rowValues(1, columns, values.data()));
    EXPECT_EQ(values[9], QStringLiteral("in modifica <ora>")) << "the pending edit";
    EXPECT_FALSE(grid.rowValues(grid.rowCountShown(), columns, values.data()));
}

} // namespace
