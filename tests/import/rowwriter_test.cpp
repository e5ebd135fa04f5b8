// Writing source rows into the target tables: the value rules by the target
// column's kind, the key look-up, grouping, the multiplier, the pallet
// colour, and what is counted when a value or a row is not taken.
#include "import/importtargets.h"
#include "import/rowwriter.h"
#include "importfixture.h"
#include "services/apperror.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <limits>

namespace {

// Fixture for driving one RowWriter at a time against the fixture's connection and its shared
// recordsets. Each test names a target by its tipo number (0 containers, 1 pallets, 4
// AN04_CLIENTI, 5 AN01_DESTINATIONS, 7 MG03_GOODS, as the tables the tests read show) and hands
// rows in as callables rather than parsed files.
class RowWriting : public ImportFixture {
protected:
    // A writer for a target whose mapped columns take the source columns in
    // the order given (the first is the key).
    std::unique_ptr<RowWriter> writer(int tipo, const QStringList& columns, ImportOptions options) {
        ImportMapping mapping;
        mapping.key = {columns.first(), 0};
        for (int i = 0; i < columns.size(); ++i)
            mapping.fields.push_back({columns[i], i});
        auto w = std::make_unique<RowWriter>(*ImportTargets::byTipo(tipo), *recordsets.value(tipo),
                                             *connection, mapping, options);
        // Pins whatever the writer draws from `random` to one value, so anything it derives from a
        // random draw comes out the same on every run.
        w->random = [] {
            return 0.5;
        };
        return w;
    }

    // A row whose source column `source` yields the cell at that index as a string QVariant. An
    // index outside the cells yields no value at all, which is not the same as an empty string.
    static RowWriter::Values row(const QStringList& cells) {
        return [cells](int source) -> std::optional<QVariant> {
            if (source < 0 || source >= cells.size())
                return std::nullopt;
            return QVariant(cells[source]);
        };
    }

    // Default options with only the source kind chosen. Tests that need grouping or the multiplier
    // set those fields on the copy they get back.
    static ImportOptions options(ImportSourceKind kind) {
        ImportOptions o;
        o.source = kind;
        return o;
    }
};

// A number's text is read by the target column's kind: numeric columns take a point or comma as
// the file gives them, text columns store the text untouched. Each case uses its own key and
// writer, so no row is updated by a later case.
TEST_F(RowWriting, NumbersAreReadByTheTargetColumnsKind) {
    const struct {
        const char* name;
        const char* column;
        const char* text;
        QVariant stored;
    } cases[] = {
        {"latitude with a point", "AN01_LATITUDE", "45.4642", 45.4642},
        {"Italian grouping and comma", "AN01_LATITUDE", "1.234,5", 1234.5},
        {"decimal comma", "AN01_LONGITUDE", "12,5", 12.5},
        {"grouping only", "AN01_LONGITUDE", "1.234.567", 1234567.0},
        {"text column keeps a number's text", "AN01_ZIPCODE", "1.250", QStringLiteral("1.250")},
        {"text column keeps leading zeros", "AN01_ZIPCODE", "00123", QStringLiteral("00123")},
    };
    // Keys K1, K2 … keep the six cases in six separate rows.
    int n = 0;
    for (const auto& c : cases) {
        const QString key = QStringLiteral("K%1").arg(++n);
        // Two columns, key then the column under test, so the cell pair {key, text} fills them in
        // order.
        auto w = writer(5, {QStringLiteral("AN01_CODE"), QString::fromLatin1(c.column)},
                        options(ImportSourceKind::Csv));
        EXPECT_EQ(w->write(row({key, QString::fromLatin1(c.text)})), RowWriter::Outcome::Added)
            << c.name;
        EXPECT_EQ(value(QStringLiteral("AN01_DESTINATIONS"), QStringLiteral("AN01_CODE"), key,
                        QString::fromLatin1(c.column)),
                  c.stored)
            << c.name;
        // A value read under the rule must not be counted as refused.
        EXPECT_EQ(w->counts().refusedValues, 0) << c.name;
    }
}

// A point followed by exactly three digits is read as thousands grouping and dropped: "1.200"
// gives 1200 and "-2.500" gives -2500. With four digits after it ("1.2345") or a lone zero before
// it ("0.500") the point is a decimal point. A comma is the decimal separator once grouping points
// are gone: "1.234.567,25" gives 1234567.25.
TEST_F(RowWriting, APointThatGroupsThousandsIsDropped) {
    const struct {
        const char* name;
        const char* column;
        const char* text;
        QVariant stored;
    } cases[] = {
        {"thousands in a whole-number column", "MG02_WIDTH", "1.200", 1200},
        {"millions in a whole-number column", "MG02_QTA", "12.000.000", 12000000},
        {"thousands in a decimal column", "MG02_VALORE", "1.500", 1500.0},
        {"thousands with a decimal comma", "MG02_VALORE", "1.234.567,25", 1234567.25},
        {"negative thousands", "MG02_VALORE", "-2.500", -2500.0},
        {"a point that groups nothing is a decimal point", "MG02_VALORE", "1.2345", 1.2345},
        {"a point after a lone zero groups nothing", "MG02_VALORE", "0.500", 0.5},
    };
    // Keys G1, G2 … keep each case in its own pallet row.
    int n = 0;
    for (const auto& c : cases) {
        const QString key = QStringLiteral("G%1").arg(++n);
        auto w = writer(1, {QStringLiteral("MG02_CODE"), QString::fromLatin1(c.column)},
                        options(ImportSourceKind::Csv));
        EXPECT_EQ(w->write(row({key, QString::fromLatin1(c.text)})), RowWriter::Outcome::Added)
            << c.name;
        EXPECT_EQ(value(QStringLiteral("MG02_BOXES"), QStringLiteral("MG02_CODE"), key,
                        QString::fromLatin1(c.column)),
                  c.stored)
            << c.name;
        EXPECT_EQ(w->counts().refusedValues, 0) << c.name;
    }
}

// Weights are whole kilograms, as the grids keep a typed one: a data file's
// weight with decimals is rounded, halves to the even kilogram.
TEST_F(RowWriting, WeightsAreStoredInWholeKilograms) {
    // Weights with decimals are rounded half to even. 26500,5 goes to 26500 and 26501,5 to 26502.
    // "1.234,6" is 1234.6 after grouping and rounds to 1235. "12.4" has one digit after the point,
    // so it is 12.4 and rounds to 12. The XML cases show the rounding does not depend on the
    // source kind.
    const struct {
        const char* name;
        int tipo;
        const char* key;
        const char* column;
        const char* text;
        ImportSourceKind source;
        double stored;
    } cases[] = {
        {"container with half a kilogram", 0, "MG01_NAME", "MG01_MAXWEIGHT", "26500,5",
         ImportSourceKind::Csv, 26500},
        {"container with an odd half", 0, "MG01_NAME", "MG01_MAXWEIGHT", "26501,5",
         ImportSourceKind::Xml, 26502},
        {"grouped pallet weight", 1, "MG02_CODE", "MG02_WEIGHT", "1.234,6", ImportSourceKind::Csv,
         1235},
        {"pallet weight after a lone point", 1, "MG02_CODE", "MG02_WEIGHT", "12.4",
         ImportSourceKind::Xml, 12},
    };
    // Keys W1, W2 … separate the cases; tipo 0 and 1 pick the container or pallet table for the
    // read-back.
    int n = 0;
    for (const auto& c : cases) {
        const QString key = QStringLiteral("W%1").arg(++n);
        auto w = writer(c.tipo, {QString::fromLatin1(c.key), QString::fromLatin1(c.column)},
                        options(c.source));
        EXPECT_EQ(w->write(row({key, QString::fromLatin1(c.text)})), RowWriter::Outcome::Added)
            << c.name;
        const QString table =
            c.tipo == 0 ? QStringLiteral("MG01_CONTAINERS") : QStringLiteral("MG02_BOXES");
        // Compared as a double QVariant, since the weight column comes back as a double even
        // though the value is whole.
        EXPECT_EQ(value(table, QString::fromLatin1(c.key), key, QString::fromLatin1(c.column)),
                  QVariant(c.stored))
            << c.name;
    }
}

// A number that no whole-number column holds is refused in a weight as it is
// in a length: the value is counted as refused and the column keeps its own.
TEST_F(RowWriting, AWeightTooLargeForItsColumnIsRefusedAsALengthIs) {
    // `kept` is what the column holds after the row is added without the refused value. For the
    // pallet length that is 1200, for the others 0, which the test takes to be each column's own
    // default.
    const struct {
        int tipo;
        const char* table;
        const char* key;
        const char* column;
        QVariant kept;
    } cases[] = {
        {0, "MG01_CONTAINERS", "MG01_NAME", "MG01_MAXWEIGHT", 0},
        {0, "MG01_CONTAINERS", "MG01_NAME", "MG01_LENGTH", 0},
        {1, "MG02_BOXES", "MG02_CODE", "MG02_WEIGHT", 0},
        {1, "MG02_BOXES", "MG02_CODE", "MG02_LENGTH", 1200},
        {7, "MG03_GOODS", "MG03_CODE", "MG03_WEIGHTPALL", 0},
    };
    // Keys T1, T2 … keep the five columns in five rows.
    int n = 0;
    for (const auto& c : cases) {
        const QString key = QStringLiteral("T%1").arg(++n);
        auto w = writer(c.tipo, {QString::fromLatin1(c.key), QString::fromLatin1(c.column)},
                        options(ImportSourceKind::Csv));
        // Forty digits exceed any whole-number column. The row is still added; only the value is
        // dropped and counted.
        EXPECT_EQ(w->write(row({key, QString(40, u'1')})), RowWriter::Outcome::Added) << c.column;
        EXPECT_EQ(w->counts().refusedValues, 1) << c.column;
        EXPECT_EQ(value(QString::fromLatin1(c.table), QString::fromLatin1(c.key), key,
                        QString::fromLatin1(c.column)),
                  c.kept)
            << c.column;
    }
}

// Unreadable values are dropped one by one while the rest of the row is written. P1 has "tre" for
// a quantity and "vero?" for a boolean, two refusals. P2's empty width is no value rather than a
// bad one, so it neither overwrites the default nor adds to the count, and the total stays 2.
TEST_F(RowWriting, AValueTheColumnDoesNotTakeIsLeftOutAndCounted) {
    auto w = writer(1,
                    {QStringLiteral("MG02_CODE"), QStringLiteral("MG02_QTA"),
                     QStringLiteral("MG02_WIDTH"), QStringLiteral("MG02_NAME"),
                     QStringLiteral("MG02_DISPONIBILE")},
                    options(ImportSourceKind::Csv));
    // The blanks around "Bancale" are trimmed for a CSV source, as the read-back shows.
    EXPECT_EQ(w->write(row({"P1", "tre", "900", "  Bancale  ", "vero?"})),
              RowWriter::Outcome::Added);
    EXPECT_EQ(w->write(row({"P2", "4", "", "x", "true"})), RowWriter::Outcome::Added);
    EXPECT_EQ(w->counts().refusedValues, 2);
    EXPECT_EQ(w->counts().added, 2);
    const QString t = QStringLiteral("MG02_BOXES"), k = QStringLiteral("MG02_CODE");
    EXPECT_EQ(value(t, k, "P1", "MG02_QTA"), QVariant(1)); // the column's default
    EXPECT_EQ(value(t, k, "P1", "MG02_WIDTH"), QVariant(900));
    EXPECT_EQ(value(t, k, "P1", "MG02_NAME"), QVariant(QStringLiteral("Bancale")));
    EXPECT_EQ(value(t, k, "P2", "MG02_WIDTH"), QVariant(800)); // empty: nothing written
    EXPECT_EQ(value(t, k, "P2", "MG02_DISPONIBILE"), QVariant(true));
}

// The key loses its blanks and is then cut to 25 characters, and the CAP to 10. A column with no
// size, shown by textSize giving 0, is never cut.
TEST_F(RowWriting, TextIsCutOnlyWhereTheColumnHasASize) {
    auto w = writer(4, {QStringLiteral("AN04_CODICE"), QStringLiteral("AN04_CAP")},
                    options(ImportSourceKind::Csv));
    const QString longCode = QStringLiteral("  ") + QString(30, u'C') + QStringLiteral("  ");
    // The row is found afterwards by the cut key, so the look-up below must use the same 25
    // characters.
    w->write(row({longCode, "123456789012345"}));
    EXPECT_EQ(value("AN04_CLIENTI", "AN04_CODICE", QString(25, u'C'), "AN04_CAP"),
              QVariant(QStringLiteral("1234567890")));
    EXPECT_EQ(ImportTargets::textSize(QStringLiteral("MG01_DISPONIBILE")), 0);
}

// A data file's text is cut to its column's size on whole characters, as
// the column counts them: one beyond the first 65,536 takes two UTF-16 units
// and is never cut in half, which the file would hold as a "?" the data file
// never had.
TEST_F(RowWriting, TextIsCutOnWholeCharacters) {
    // Every case is built from repeats of this one character. The expected values show the column
    // limits of 10 and 25 count it once, although QString holds two units for it.
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Each case gives what is written and what is stored. The key column holds 25 and the CAP 10,
    // so "a" plus ten such characters keeps "a" and nine, and "k" plus thirty keeps "k" and
    // twenty-four.
    const struct {
        const char* name;
        QString key;
        QString zip;
        QString storedKey;
        QString storedZip;
    } cases[] = {
        {"ten such characters fill a column of ten", "K1", face.repeated(10), "K1",
         face.repeated(10)},
        {"a letter and ten such characters", "K2", u'a' + face.repeated(10), "K2",
         u'a' + face.repeated(9)},
        {"a key of thirty such characters", face.repeated(30), "1", face.repeated(25), "1"},
        {"a key of a letter and thirty", u'k' + face.repeated(30), "2", u'k' + face.repeated(24),
         "2"},
    };
    // One writer serves every case, so the second pass below meets the rows this writer itself
    // added.
    auto w = writer(4, {QStringLiteral("AN04_CODICE"), QStringLiteral("AN04_CAP")},
                    options(ImportSourceKind::Csv));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(w->write(row({c.key, c.zip})), RowWriter::Outcome::Added);
        EXPECT_EQ(value("AN04_CLIENTI", "AN04_CODICE", c.storedKey, "AN04_CAP"),
                  QVariant(c.storedZip));
    }
    // Cutting to size is not a refusal.
    EXPECT_EQ(w->counts().refusedValues, 0);
    // Written again, each row is found by the key it was stored under.
    for (const auto& c : cases)
        EXPECT_EQ(w->write(row({c.key, c.zip})), RowWriter::Outcome::Updated) << c.name;
}

// A key with blanks around it and longer than its column is trimmed to 28 characters and cut to 25
// (twenty A's and "12345"). Pass 0 adds it with quantity 5; pass 1, with a fresh writer, must find
// that stored form and update it to 6.
TEST_F(RowWriting, AReimportFindsTheRowsItStoredBefore) {
    // Keys as the source writes them: blanks around, longer than the column.
    const QString code = QStringLiteral(" ") + QString(20, u'A') + QStringLiteral("12345678 ");
    // Each pass builds a new writer, so the second pass finds the rows only through the table, not
    // through anything the first writer kept.
    for (int pass = 0; pass < 2; ++pass) {
        auto w = writer(1, {QStringLiteral("MG02_CODE"), QStringLiteral("MG02_QTA")},
                        options(ImportSourceKind::Csv));
        const auto outcome = w->write(row({code, QString::number(pass + 5)}));
        EXPECT_EQ(outcome, pass == 0 ? RowWriter::Outcome::Added : RowWriter::Outcome::Updated);
        // "1.250" is a key, so it stays text and is not read as a number; it too must be found on
        // the second pass.
        EXPECT_EQ(w->write(row({"1.250", "1"})),
                  pass == 0 ? RowWriter::Outcome::Added : RowWriter::Outcome::Updated);
    }
    // Two rows, not four, proves both keys were found again.
    EXPECT_EQ(count("MG02_BOXES"), 2);
    EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", QString(20, u'A') + "12345", "MG02_QTA"),
              QVariant(6));
    EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", "1.250", "MG02_QTA"), QVariant(1));
}

// A key is found without regard to case; a CSV key is trimmed before it is
// looked up, an XML key is taken as it stands, so a trailing blank makes it
// another key. A key twice in one file adds its row once and then updates it.
TEST_F(RowWriting, PresentKeysAreFoundWithoutRegardToCase) {
    // Each case is played only for its own source kind. The quantity rises by one per played case,
    // so each stored quantity shows which write touched the row last. CSV: abc→2, DEF→3, Nuovo
    // added at 4 and updated to 5. XML: aBc→2, "DEF " added at 3 and updated to 4, Nuovo added at
    // 5 and updated to 6, Def untouched at 1.
    const struct {
        ImportSourceKind kind;
        const char* key;
        RowWriter::Outcome outcome;
    } cases[] = {
        {ImportSourceKind::Csv, "abc", RowWriter::Outcome::Updated},
        {ImportSourceKind::Csv, "  DEF  ", RowWriter::Outcome::Updated},
        {ImportSourceKind::Csv, "Nuovo", RowWriter::Outcome::Added},
        {ImportSourceKind::Csv, "NUOVO ", RowWriter::Outcome::Updated},
        {ImportSourceKind::Xml, "aBc", RowWriter::Outcome::Updated},
        {ImportSourceKind::Xml, "DEF ", RowWriter::Outcome::Added},
        {ImportSourceKind::Xml, "def ", RowWriter::Outcome::Updated},
        {ImportSourceKind::Xml, "Nuovo", RowWriter::Outcome::Added},
        {ImportSourceKind::Xml, "nuovo", RowWriter::Outcome::Updated},
    };
    // The table is reset to ABC and Def before each kind, and the recordset requeried, so both
    // kinds start from the same rows.
    for (const ImportSourceKind kind : {ImportSourceKind::Csv, ImportSourceKind::Xml}) {
        connection->Execute("delete from MG02_BOXES");
        connection->Execute("insert into MG02_BOXES (MG02_CODE, MG02_QTA) values ('ABC', 1)");
        connection->Execute("insert into MG02_BOXES (MG02_CODE, MG02_QTA) values ('Def', 1)");
        recordsets.value(1)->Requery();
        auto w =
            writer(1, {QStringLiteral("MG02_CODE"), QStringLiteral("MG02_QTA")}, options(kind));
        int quantity = 1;
        for (const auto& c : cases)
            if (c.kind == kind) {
                EXPECT_EQ(w->write(row({c.key, QString::number(++quantity)})), c.outcome)
                    << int(kind) << " '" << c.key << "'";
            }
        // finish is called before the read-back, which goes through the same shared rows the main
        // recordset shows.
        w->finish();
        const bool csv = kind == ImportSourceKind::Csv;
        const QString t = QStringLiteral("MG02_BOXES"), k = QStringLiteral("MG02_CODE");
        EXPECT_EQ(value(t, k, "ABC", "MG02_QTA"), QVariant(2)) << int(kind);
        EXPECT_EQ(value(t, k, "Def", "MG02_QTA"), QVariant(csv ? 3 : 1)) << int(kind);
        // For CSV no row is stored under "DEF " with its blank, since the trimmed key matched Def.
        EXPECT_EQ(value(t, k, "DEF ", "MG02_QTA"), csv ? QVariant("<missing>") : QVariant(4))
            << int(kind);
        EXPECT_EQ(value(t, k, "Nuovo", "MG02_QTA"), QVariant(csv ? 5 : 6)) << int(kind);
        // CSV ends with ABC, Def and Nuovo. XML adds "DEF " as well, for four rows.
        EXPECT_EQ(count(t), csv ? 3 : 4) << int(kind);
        EXPECT_EQ(recordsets.value(1)->RecordCount(), csv ? 3 : 4) << int(kind);
    }
}

// Among many pallets, the table of the working copy's keys that finds the
// rows of present keys is made, and let go of at the end, while the window
// answers; the rows found are those of the keys.
TEST_F(RowWriting, ATableOfManyKeysIsMadeWhileTheWindowAnswers) {
    // Sixty thousand pallets P1…P60000 are inserted in one statement, enough for the key table
    // built on the first write to take noticeable time.
    constexpr int kPallets = 60000;
    connection->Execute(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 "
                                       "from n where i < %1) insert into MG02_BOXES (MG02_CODE, "
                                       "MG02_QTA) select 'P' || i, 1 from n")
                            .arg(kPallets));
    recordsets.value(1)->Requery();
    auto w = writer(1, {QStringLiteral("MG02_CODE"), QStringLiteral("MG02_QTA")},
                    options(ImportSourceKind::Csv));
    bool answered = false;
    // A queued call runs only when the event loop handles events. `answered` being true right
    // after a write shows the writer let events through while it read the keys.
    QMetaObject::invokeMethod(
        qApp, [&] { answered = true; }, Qt::QueuedConnection);
    // Lower-case "p59999" finds P59999, so the key table compares without regard to case.
    EXPECT_EQ(w->write(row({"p59999", "7"})), RowWriter::Outcome::Updated);
    EXPECT_TRUE(answered) << "the window answered while the keys were read";
    EXPECT_EQ(w->write(row({"P2", "8"})), RowWriter::Outcome::Updated);
    // P60001 lies beyond the inserted range, so it is added.
    EXPECT_EQ(w->write(row({"P60001", "9"})), RowWriter::Outcome::Added);
    answered = false;
    // Queued again before finish, to show events are also handled while the key table is let go
    // of.
    QMetaObject::invokeMethod(
        qApp, [&] { answered = true; }, Qt::QueuedConnection);
    w->finish();
    EXPECT_TRUE(answered) << "the window answered while the keys were let go of";
    EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", "P59999", "MG02_QTA"), QVariant(7));
    EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", "P2", "MG02_QTA"), QVariant(8));
    EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", "P1", "MG02_QTA"), QVariant(1));
    // Only P60001 was added; the two updates did not create rows.
    EXPECT_EQ(count("MG02_BOXES"), kPallets + 1);
    EXPECT_EQ(recordsets.value(1)->RecordCount(), kPallets + 1);
}

// The rows are shared with the main window's recordset: rows deleted, renamed
// or added through it during an import are found, or not, as the table holds
// them, and no other row is written in their place.
TEST_F(RowWriting, RowsChangedInTheMainWindowDuringAnImportAreFoundAsTheyAre) {
    // Five pallets P1–P5 with quantity 1, inserted directly and then made visible to the main
    // recordset by the requery.
    for (const char* code : {"P1", "P2", "P3", "P4", "P5"})
        connection->Execute(
            QStringLiteral("insert into MG02_BOXES (MG02_CODE, MG02_QTA) values ('%1', 1)")
                .arg(QLatin1String(code)));
    auto& main = *recordsets.value(1);
    main.Requery();
    // Walks the main recordset from the start to the row with `code`, leaving it current so the
    // next Delete or field change applies to that row. Returns false if no row has the code.
    const auto moveTo = [&main](const QString& code) {
        for (main.MoveFirst(); !main.EOF_(); main.MoveNext())
            if (main.Fields(QStringLiteral("MG02_CODE")).Value().toString() == code)
                return true;
        return false;
    };
    auto w = writer(1, {QStringLiteral("MG02_CODE"), QStringLiteral("MG02_QTA")},
                    options(ImportSourceKind::Csv));
    // This first write makes the writer read its keys before the grid changes below. That ordering
    // is what lets the test show later look-ups follow the table rather than what was read at that
    // point.
    EXPECT_EQ(w->write(row({"P1", "10"})), RowWriter::Outcome::Updated);

    // The planner, in the grid: deletes P2, renames P4 to P9, adds P7.
    ASSERT_TRUE(moveTo(QStringLiteral("P2")));
    main.Delete();
    ASSERT_TRUE(moveTo(QStringLiteral("P4")));
    main.Fields(QStringLiteral("MG02_CODE")).setValue(QStringLiteral("P9"));
    main.Update();
    main.AddNew();
    main.Fields(QStringLiteral("MG02_CODE")).setValue(QStringLiteral("P7"));
    main.Update();

    // After the grid's changes the table holds P1, P3, P5, P9 and P7. Those are updated, while P4
    // (renamed away) and P2 (deleted) are added as new rows. Quantities 21–26 follow the case
    // order.
    const struct {
        const char* key;
        RowWriter::Outcome outcome;
    } cases[] = {
        {"P9", RowWriter::Outcome::Updated}, {"P7", RowWriter::Outcome::Updated},
        {"P3", RowWriter::Outcome::Updated}, {"P5", RowWriter::Outcome::Updated},
        {"P4", RowWriter::Outcome::Added},   {"P2", RowWriter::Outcome::Added},
    };
    int quantity = 20;
    for (const auto& c : cases)
        EXPECT_EQ(w->write(row({c.key, QString::number(++quantity)})), c.outcome) << c.key;
    w->finish();
    const QString t = QStringLiteral("MG02_BOXES"), k = QStringLiteral("MG02_CODE");
    quantity = 20;
    for (const auto& c : cases)
        EXPECT_EQ(value(t, k, c.key, "MG02_QTA"), QVariant(++quantity)) << c.key;
    EXPECT_EQ(value(t, k, "P1", "MG02_QTA"), QVariant(10));
    // Five rows minus P2, plus P7, plus the re-added P2 and P4, gives seven.
    EXPECT_EQ(count(t), 7);
    EXPECT_EQ(main.RecordCount(), 7);
}

// With grouping, an imported quantity is added to the one already stored: E5 goes 5+3=8, a null
// quantity counts as nothing so EN gets 3, and a new code gets 3. Without grouping each is
// overwritten with 3.
TEST_F(RowWriting, GroupingAddsQuantitiesOfCodesAlreadyPresent) {
    connection->Execute("insert into MG02_BOXES (MG02_CODE, MG02_QTA) values ('E5', 5)");
    connection->Execute("insert into MG02_BOXES (MG02_CODE, MG02_QTA) values ('EN', null)");
    recordsets.value(1)->Requery();
    const struct {
        bool group;
        int e5, en, fresh;
    } cases[] = {{true, 8, 3, 3}, {false, 3, 3, 3}};
    // E5, EN and NEW are reset at the start of each case, so the two cases start from the same
    // state.
    for (const auto& c : cases) {
        connection->Execute("update MG02_BOXES set MG02_QTA = 5 where MG02_CODE = 'E5'");
        connection->Execute("update MG02_BOXES set MG02_QTA = null where MG02_CODE = 'EN'");
        connection->Execute("delete from MG02_BOXES where MG02_CODE = 'NEW'");
        recordsets.value(1)->Requery();
        ImportOptions o = options(ImportSourceKind::Csv);
        o.group = c.group;
        auto w = writer(1, {QStringLiteral("MG02_CODE"), QStringLiteral("MG02_QTA")}, o);
        w->write(row({"E5", "3"}));
        w->write(row({"EN", "3"}));
        w->write(row({"NEW", "3"}));
        EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", "E5", "MG02_QTA"), QVariant(c.e5)) << c.group;
        EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", "EN", "MG02_QTA"), QVariant(c.en)) << c.group;
        EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", "NEW", "MG02_QTA"), QVariant(c.fresh))
            << c.group;
    }
    // The same code twice in one file with grouping: the quantities add up.
    ImportOptions o = options(ImportSourceKind::Csv);
    o.group = true;
    auto w = writer(1, {QStringLiteral("MG02_CODE"), QStringLiteral("MG02_QTA")}, o);
    w->write(row({"TWICE", "2"}));
    w->write(row({"TWICE", "2,5"}));
    EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", "TWICE", "MG02_QTA"), QVariant(4)); // 4.5 to even
}

// The multiplier applies only to size columns of CSV rows. CSV ×1000 turns "1.2" into 1200, and
// ×2.5 turns "1,2" into 3. XML ignores it, so its 1.2 is rounded to the whole 1. Weight 3 is never
// scaled.
TEST_F(RowWriting, TheMultiplierScalesOnlySizeColumnsOfCsvRows) {
    const struct {
        ImportSourceKind kind;
        double multiplier;
        int width, weight;
    } cases[] = {
        {ImportSourceKind::Csv, 1000, 1200, 3},
        {ImportSourceKind::Csv, 2.5, 3, 3},
        {ImportSourceKind::Xml, 1000, 1, 3},
    };
    int n = 0;
    for (const auto& c : cases) {
        ImportOptions o = options(c.kind);
        o.multiply = true;
        o.multiplier = c.multiplier;
        auto w = writer(1,
                        {QStringLiteral("MG02_CODE"), QStringLiteral("MG02_WIDTH"),
                         QStringLiteral("MG02_WEIGHT")},
                        o);
        const QString key = QStringLiteral("M%1").arg(++n);
        // "1.2" has one digit after the point, so it is a decimal point; the 2.5 case uses the
        // comma form for the same 1.2.
        w->write(row({key, c.multiplier == 2.5 ? "1,2" : "1.2", "3"}));
        EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", key, "MG02_WIDTH"), QVariant(c.width)) << n;
        EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", key, "MG02_WEIGHT"), QVariant(3.0)) << n;
    }
    // A refused size leaves the stored size as it was, not multiplied again.
    ImportOptions o = options(ImportSourceKind::Csv);
    o.multiply = true;
    o.multiplier = 1000;
    // This writes key M1 again, the row the first case stored with width 1200.
    auto w = writer(1, {QStringLiteral("MG02_CODE"), QStringLiteral("MG02_WIDTH")}, o);
    // "n/d" is refused, so the width keeps 1200 rather than being multiplied again.
    w->write(row({"M1", "n/d"}));
    EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", "M1", "MG02_WIDTH"), QVariant(1200));
}

// NEW is added with no colour and GIVEN with one. OLD, already present with a null colour, is
// updated by a writer that maps no colour column: CSV leaves it null, XML fills it with the same
// colour NEW received.
TEST_F(RowWriting, PalletsWithoutAColourGetOneByTheSourcesRule) {
    connection->Execute("insert into MG02_BOXES (MG02_CODE, MG02_COLOR) values ('OLD', null)");
    recordsets.value(1)->Requery();
    const struct {
        ImportSourceKind kind;
        QVariant updatedColour;
    } cases[] = {{ImportSourceKind::Csv, QVariant()}, {ImportSourceKind::Xml, QVariant(8290688)}};
    for (const auto& c : cases) {
        // OLD is reset to a null colour and every other pallet removed, so both kinds start alike.
        connection->Execute("update MG02_BOXES set MG02_COLOR = null where MG02_CODE = 'OLD'");
        connection->Execute("delete from MG02_BOXES where MG02_CODE <> 'OLD'");
        recordsets.value(1)->Requery();
        auto w =
            writer(1, {QStringLiteral("MG02_CODE"), QStringLiteral("MG02_COLOR")}, options(c.kind));
        // `plain` maps only the key, so rows it writes carry no colour from the source.
        auto plain = writer(1, {QStringLiteral("MG02_CODE")}, options(c.kind));
        plain->write(row({"NEW"}));
        w->write(row({"GIVEN", "255"}));
        plain->write(row({"OLD"}));
        EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", "NEW", "MG02_COLOR"), QVariant(8290688));
        EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", "GIVEN", "MG02_COLOR"), QVariant(255));
        EXPECT_EQ(value("MG02_BOXES", "MG02_CODE", "OLD", "MG02_COLOR"), c.updatedColour);
    }
}

// Database rows are only added, never updated: a present key gives Present and its row keeps
// "Vecchia", and a null key gives NoKey. Values are copied without trimming or cutting, so "
// Spazi  " keeps its blanks, while a 300-character name and the text "nord" for a latitude are
// both refused.
TEST_F(RowWriting, DatabaseRowsSkipPresentKeysAndNullKeysAndCopyValues) {
    connection->Execute(
        "insert into AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC) values ('C1', 'Vecchia')");
    recordsets.value(4)->Requery();
    auto w = writer(
        4,
        {QStringLiteral("AN04_CODICE"), QStringLiteral("AN04_RAGSOC"), QStringLiteral("AN04_LAT")},
        options(ImportSourceKind::Database));
    // Source 0 gives the key, 1 the name, and any other index the latitude.
    const auto dbRow = [](QVariant key, QVariant name, QVariant lat) {
        return [=](int source) -> std::optional<QVariant> {
            return source == 0 ? key : source == 1 ? name : lat;
        };
    };
    EXPECT_EQ(w->write(dbRow(QStringLiteral("C1"), QStringLiteral("Nuova"), 1.0)),
              RowWriter::Outcome::Present);
    // A null QString QVariant stands for a database NULL in the key column.
    EXPECT_EQ(w->write(dbRow(QVariant(QMetaType(QMetaType::QString)), QStringLiteral("x"), 1.0)),
              RowWriter::Outcome::NoKey);
    EXPECT_EQ(w->write(dbRow(QStringLiteral("C2"), QStringLiteral("  Spazi  "), 45.4642)),
              RowWriter::Outcome::Added);
    EXPECT_EQ(w->write(dbRow(QStringLiteral("C3"), QString(300, u'x'), QStringLiteral("nord"))),
              RowWriter::Outcome::Added);
    EXPECT_EQ(value("AN04_CLIENTI", "AN04_CODICE", "C1", "AN04_RAGSOC"),
              QVariant(QStringLiteral("Vecchia")));
    EXPECT_EQ(value("AN04_CLIENTI", "AN04_CODICE", "C2", "AN04_RAGSOC"),
              QVariant(QStringLiteral("  Spazi  ")));
    EXPECT_EQ(value("AN04_CLIENTI", "AN04_CODICE", "C2", "AN04_LAT"), QVariant(45.4642));
    // The refused name leaves the column empty; the row itself is still added.
    EXPECT_EQ(value("AN04_CLIENTI", "AN04_CODICE", "C3", "AN04_RAGSOC"), QVariant());
    const ImportCounts& c = w->counts();
    EXPECT_EQ(c.present, 1);
    // The row with no key is the one counted as skipped.
    EXPECT_EQ(c.skipped, 1);
    EXPECT_EQ(c.added, 2);
    EXPECT_EQ(c.refusedValues, 2);
    // The main window's recordset shows the new rows through the shared rows.
    auto& main = *recordsets.value(4);
    // The filter runs on the shared rows, so the row this writer added is already visible to the
    // main recordset.
    main.setFilter(QStringLiteral("AN04_CODICE = 'C2'"));
    ASSERT_EQ(main.RecordCount(), 1);
    // with the values the database gave the saved row
    EXPECT_EQ(main.Fields(QStringLiteral("AN04_LNG")).Value(), QVariant(0.0));
}

// The key is looked up in source 0 but is not among the mapped fields, so an added article would
// have no code. The table requires one, so the row is refused. A second writer's row must then be
// the only one stored: the refused row is not kept pending and saved with a later batch.
TEST_F(RowWriting, ARowTheDatabaseRefusesIsNotStoredAndNothingIsLeftPending) {
    // The key's grid row left unticked: an added article has no code, which
    // the table requires.
    ImportMapping mapping;
    mapping.key = {QStringLiteral("MG03_CODE"), 0};
    mapping.fields.push_back({QStringLiteral("MG03_DESCR"), 1});
    RowWriter unkeyed(*ImportTargets::byTipo(7), *recordsets.value(7), *connection, mapping,
                      options(ImportSourceKind::Xml));
    EXPECT_EQ(unkeyed.write(row({"NOCODE", "d"})), RowWriter::Outcome::Refused);
    EXPECT_EQ(unkeyed.counts().refusedRows, 1);
    auto w = writer(7, {QStringLiteral("MG03_CODE"), QStringLiteral("MG03_DESCR")},
                    options(ImportSourceKind::Xml));
    EXPECT_EQ(w->write(row({"OK1", "d"})), RowWriter::Outcome::Added);
    EXPECT_EQ(count("MG03_GOODS"), 1);
    EXPECT_EQ(recordsets.value(7)->RecordCount(), 1);
}

// A 30-character key exceeds the pallet code column, and XML and database keys are not cut, so the
// row is skipped rather than refused: skipped counts it, refusedValues and refusedRows do not.
// Over both kinds and both passes P1 is added once, by the first XML pass, updated by the second,
// and Present for database rows, so the table gains exactly one row.
TEST_F(RowWriting, ARowWhoseKeyTheKeyColumnRefusesIsSkippedOnEveryImport) {
    // XML and database keys are not cut: one longer than the pallet code
    // column is refused, and the row with it.
    const long before = count("MG02_BOXES");
    for (const ImportSourceKind kind : {ImportSourceKind::Xml, ImportSourceKind::Database}) {
        for (int pass = 0; pass < 2; ++pass) {
            auto w = writer(1, {QStringLiteral("MG02_CODE"), QStringLiteral("MG02_NAME")},
                            options(kind));
            EXPECT_EQ(w->write(row({QString(30, u'Z'), "Bancale"})), RowWriter::Outcome::KeyRefused)
                << int(kind) << " pass " << pass;
            EXPECT_EQ(w->write(row({"P1", "Bancale"})),
                      pass == 0 && kind == ImportSourceKind::Xml ? RowWriter::Outcome::Added
                      : kind == ImportSourceKind::Xml            ? RowWriter::Outcome::Updated
                                                                 : RowWriter::Outcome::Present);
            EXPECT_EQ(w->counts().skipped, 1);
            EXPECT_EQ(w->counts().refusedValues, 0);
            EXPECT_EQ(w->counts().refusedRows, 0);
        }
    }
    EXPECT_EQ(count("MG02_BOXES"), before + 1);
}

// The key is looked up in source 0 but written from source 1. X2 is new by its look-up, yet it
// writes X1 a second time, and the table refuses it.
TEST_F(RowWriting, RowsAreSavedInBatchesAndARefusedRowSpoilsNone) {
    // The key is looked up in source column 0 and written from column 1, so
    // the second row, new by its key, is refused as a second X1.
    ImportMapping mapping;
    mapping.key = {QStringLiteral("AN01_CODE"), 0};
    mapping.fields = {{QStringLiteral("AN01_CODE"), 1}, {QStringLiteral("AN01_CITY"), 2}};
    RowWriter w(*ImportTargets::byTipo(5), *recordsets.value(5), *connection, mapping,
                options(ImportSourceKind::Csv));
    // Batches by their rows alone: however long a write takes on a busy
    // machine, a batch is not saved for its age.
    w.batchRows = 2;
    // With the time limit at its maximum, only the row count ends a batch, so the test's timing
    // cannot depend on the machine's speed.
    w.batchMilliseconds = std::numeric_limits<qint64>::max();
    // What another workstation sees of the shared file.
    jet::Connection other(connection->ConnectionString());
    const auto saved = [&] {
        QStringList codes;
        const auto rs = other.Execute(QStringLiteral(
            "select AN01_CODE from AN01_DESTINATIONS where AN01_CODE like 'X*' order by 1"));
        for (; !rs->EOF_(); rs->MoveNext())
            codes << rs->Fields(0).Value().toString();
        return codes;
    };
    EXPECT_EQ(w.write(row({"X1", "X1", "Roma"})), RowWriter::Outcome::Added);
    // One written row of a batch of two is not yet visible to the other connection.
    EXPECT_EQ(saved(), QStringList()) << "a batch is saved whole";
    EXPECT_EQ(w.write(row({"X2", "X1", "Milano"})), RowWriter::Outcome::Refused);
    EXPECT_EQ(w.write(row({"X3", "X3", "Bari"})), RowWriter::Outcome::Added);
    // X1 and X3 are saved together after X3 is written. Had the refused X2 counted toward the
    // batch, X3 would still be pending, so refused rows do not fill a batch, and they do not undo
    // the rows saved with them.
    EXPECT_EQ(saved(), (QStringList{"X1", "X3"})) << "two written rows fill a batch";
    EXPECT_EQ(w.write(row({"X4", "X4", "Pisa"})), RowWriter::Outcome::Added);
    // What an import that stops does: the rows written before stay.
    w.commit();
    EXPECT_EQ(saved(), (QStringList{"X1", "X3", "X4"}));
    EXPECT_EQ(value(QStringLiteral("AN01_DESTINATIONS"), QStringLiteral("AN01_CODE"),
                    QStringLiteral("X1"), QStringLiteral("AN01_CITY")),
              QVariant(QStringLiteral("Roma")));
    EXPECT_EQ(w.counts().added, 3);
    EXPECT_EQ(w.counts().refusedRows, 1);
}

// With the file allowed only four more pages, writes of 10-row batches eventually fail. The writer
// then throws AppError, whose text names the data file and says it is full in the program's own
// words, with no "disk" in it.
TEST_F(RowWriting, AFullDiskEndsTheWritingAndKeepsTheBatchesSavedBefore) {
    const long before = count("MG02_BOXES");
    const long pages =
        connection->Execute(QStringLiteral("PRAGMA page_count"))->Fields(0).Value().toLongLong();
    // The file may grow by a few pages only: then the disk is full.
    connection->Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 4));
    auto w = writer(1, {QStringLiteral("MG02_CODE"), QStringLiteral("MG02_NAME")},
                    options(ImportSourceKind::Csv));
    w->batchRows = 10;
    QString failure;
    long offered = 0;
    try {
        // `offered` is not incremented for the write that throws, so it counts rows handed over
        // before the failure.
        for (; offered < 10000; ++offered)
            w->write(row({QStringLiteral("D%1").arg(offered), QString(50, u'n')}));
    } catch (const AppError& e) {
        failure = QString::fromUtf8(e.what());
    }
    ASSERT_LT(offered, 10000) << "the disk never filled";
    EXPECT_TRUE(failure.contains(data.file(QStringLiteral("BrimloData.mdb"))))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("pieno"))) << failure.toStdString();
    EXPECT_FALSE(failure.contains(QStringLiteral("disk"))) << failure.toStdString();
    // At least ten added means at least one full batch was saved before the disk filled.
    EXPECT_GE(w->counts().added, 10);
    EXPECT_EQ(w->counts().refusedRows, 0);
    // The counts, the file and the main window's recordset agree.
    EXPECT_EQ(count("MG02_BOXES"), before + w->counts().added);
    EXPECT_EQ(recordsets.value(1)->RecordCount(), before + w->counts().added);
}

// The city is changed behind the writer's back after F1 is written. finish rereads the rows and
// emits RecordsetChanged on the main recordset at least once, so the grid shows both the new row
// and the outside change.
TEST_F(RowWriting, FinishingRereadsTheRowsAndTellsTheMainWindowsRecordset) {
    auto& main = *recordsets.value(5);
    const long before = main.RecordCount();
    auto w = writer(5, {QStringLiteral("AN01_CODE")}, options(ImportSourceKind::Csv));
    w->write(row({"F1"}));
    connection->Execute("update AN01_DESTINATIONS set AN01_CITY = 'Bari' where AN01_CODE = 'F1'");
    QSignalSpy changed(&main, &jet::Recordset::RecordsetChanged);
    w->finish();
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(main.RecordCount(), before + 1);
    main.setFilter(QStringLiteral("AN01_CODE = 'F1'"));
    EXPECT_EQ(main.Fields(QStringLiteral("AN01_CITY")).Value(), QVariant(QStringLiteral("Bari")));
}

// keyExists looks the key up on the connection the writer was given: it finds a key with a quote
// in it and finds it without regard to case. Once that connection is closed, a write throws.
TEST_F(RowWriting, TheKeyLookUpRunsOnTheGivenConnection) {
    auto w = writer(0, {QStringLiteral("MG01_NAME")}, options(ImportSourceKind::Csv));
    EXPECT_FALSE(w->keyExists(QStringLiteral("O'Brien")));
    w->write(row({"O'Brien"}));
    EXPECT_TRUE(w->keyExists(QStringLiteral("O'Brien")));
    EXPECT_TRUE(w->keyExists(QStringLiteral("o'brien")));
    connection->Close();
    EXPECT_ANY_THROW(w->write(row({"Other"})));
}

} // namespace
