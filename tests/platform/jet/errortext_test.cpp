// The failures of the database layer a planner can meet in the standard
// error box: each keeps its number and says in Italian what went wrong,
// naming the file, table, field or value concerned.
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/errortext.h"
#include "platform/jet/field.h"
#include "platform/jet/recordset.h"
#include "testdatabase.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every case below depends on these rows and limits: one box 'P1' (so inserting 'P1' again is a
// duplicate), a five-character MG02_NOTE, a numeric MG02_QTA, and an empty REQ whose REQ_CODE may
// not be null.
const QStringList tables = {
    QStringLiteral("CREATE TABLE MG02_BOXES (MG02_ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "MG02_CODE TEXT(25) UNIQUE, MG02_QTA LONG DEFAULT 1, MG02_NOTE TEXT(5))"),
    QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('P1')"),
    QStringLiteral(
        "CREATE TABLE REQ (REQ_ID INTEGER PRIMARY KEY AUTOINCREMENT, REQ_CODE TEXT(10) NOT NULL)"),
};

// Words of the layer's English descriptions and of SQLite's.
const char* const kEnglish[] = {"Either",      "Operation is", "Could not", "Cannot",
                                "cannot",      "constraint",   "no such",   "syntax error",
                                "Item cannot", "is not valid", "does not",  "is longer",
                                "is required", "Unrecognized", "in use by", "The "};

// One expected failure: fail must throw a jet::Error whose number equals number and whose
// description contains saying, which is read as UTF-8 so that accented words match.
struct Case {
    const char* name;
    std::function<void()> fail;
    long number;
    const char* saying;
};

} // namespace

TEST(JetErrors, WhatAPlannerCanMeetIsSaidInItalianWithItsNumber) {
    TestDatabase db(tables);
    jet::Connection cn(db.connectionString());
    // boxes holds the single 'P1' row, none holds no row at all because no identifier is below
    // zero, and required is opened by table name alone.
    jet::Recordset boxes;
    boxes.Open(QStringLiteral("select * from [MG02_BOXES]"), cn);
    jet::Recordset none;
    none.Open(QStringLiteral("select * from [MG02_BOXES] where MG02_ID < 0"), cn);
    jet::Recordset required;
    required.Open(QStringLiteral("REQ"), cn);
    // A plain text file given an .mdb name, so that opening it must fail as an unrecognised
    // database rather than as a missing file.
    const QString notADatabase = db.folder() + QStringLiteral("/testo.mdb");
    QFile text(notADatabase);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Lista di carico\n");
    text.close();

    const Case cases[] = {
        {"no current row", [&] { none.Fields(QStringLiteral("MG02_CODE")).Value(); },
         jet::Error::NoCurrentRecord, "Nessun record corrente"},
        {"move past the end",
         [&] {
             // With one row, the move past the end must raise NoCurrentRecord by the second
             // MoveNext at the latest; this also leaves boxes with no current row for the cases
             // that follow.
             boxes.MoveLast();
             boxes.MoveNext();
             boxes.MoveNext();
         },
         jet::Error::NoCurrentRecord, "Nessun record corrente"},
        {"missing file",
         [&] { jet::Connection(jetConnectionString(db.folder() + QStringLiteral("/nulla.mdb"))); },
         jet::Error::ProviderError, "Impossibile trovare il file"},
        {"not a database", [&] { jet::Connection(jetConnectionString(notADatabase)); },
         jet::Error::ProviderError, "non è un database riconosciuto"},
        {"duplicate code",
         [&] { cn.Execute(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('P1')")); },
         jet::Error::DuplicateKey, "valori duplicati"},
        {"required value left empty by a statement",
         [&] { cn.Execute(QStringLiteral("INSERT INTO REQ (REQ_CODE) VALUES (NULL)")); },
         jet::Error::InvalidValue, "Un campo obbligatorio è vuoto: REQ.REQ_CODE"},
        {"required value left empty in a row",
         [&] {
             // The row is stored without REQ_CODE ever being set, so the row check names the field
             // in quotes, while the statement case above names it as REQ.REQ_CODE.
             required.AddNew();
             required.Update();
         },
         jet::Error::InvalidValue, "Il campo \"REQ_CODE\" non può restare vuoto"},
        {"text too long for a statement",
         [&] { cn.Execute(QStringLiteral("UPDATE MG02_BOXES SET MG02_NOTE = '123456'")); },
         jet::Error::InvalidValue, "Il testo supera i 5 caratteri del campo MG02_BOXES.MG02_NOTE"},
        {"text too long for a field",
         [&] {
             // The cursor is moved back to a row first, because the earlier move past the end left
             // boxes with no current record and the setter would fail for that reason instead.
             boxes.MoveFirst();
             boxes.Fields(QStringLiteral("MG02_NOTE")).setValue(QStringLiteral("123456"));
         },
         jet::Error::InvalidValue, "il testo supera i 5 caratteri"},
        {"text for a number",
         [&] {
             boxes.MoveFirst();
             boxes.Fields(QStringLiteral("MG02_QTA")).setValue(QStringLiteral("tre"));
         },
         jet::Error::InvalidValue, "è richiesto un numero"},
        {"unknown field", [&] { boxes.Fields(QStringLiteral("MG02_NOPE")); },
         jet::Error::ItemNotFound, "Il campo \"MG02_NOPE\" non esiste"},
        {"filter with an open quote", [&] { boxes.setFilter(QStringLiteral("MG02_CODE = 'P1")); },
         jet::Error::InvalidArgument, "Il filtro non è valido (virgolette non chiuse)"},
        {"sort on an unknown field", [&] { boxes.setSort(QStringLiteral("MG02_NOPE ASC")); },
         jet::Error::InvalidArgument, "campo che non esiste: \"MG02_NOPE\""},
        {"unknown table", [&] { cn.Execute(QStringLiteral("SELECT * FROM MG99_NOPE")); },
         jet::Error::CommandError, "la tabella MG99_NOPE non esiste"},
        {"closed connection",
         [&] {
             // A default-constructed Connection has never been opened, so any Execute on it is
             // refused as closed.
             jet::Connection closed;
             closed.Execute(QStringLiteral("SELECT 1"));
         },
         jet::Error::ObjectClosed, "la connessione è chiusa"},
        {"closed recordset",
         [&] {
             jet::Recordset closed;
             closed.MoveFirst();
         },
         jet::Error::ObjectClosed, "il recordset è chiuso"},
    };
    // The cases run in order on shared recordsets. A case that returns without throwing is
    // reported as a failure, and an exception of another type escapes the loop. Each description
    // must contain the expected Italian fragment and none of the English words, whether they come
    // from the layer or from SQLite.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.fail();
            ADD_FAILURE() << "no failure";
        } catch (const jet::Error& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.saying)))
                << e.description().toStdString();
            for (const char* english : kEnglish)
                EXPECT_FALSE(e.description().contains(QString::fromLatin1(english)))
                    << english << " in: " << e.description().toStdString();
        }
    }
}

// A refused value is quoted as a part a box can show: a pasted page of text
// would make the box taller than the screen. The part keeps to one line and
// never splits a character.
TEST(JetErrors, ARefusedValueIsQuotedAsAReadablePart) {
    // The quoting limit is 100 UTF-16 units: a value of exactly that length is shown whole, and a
    // longer one is cut to 100 units followed by an ellipsis.
    const QString hundred(100, u'a');
    const QString pair = QStringLiteral("\U0001F600"); // two UTF-16 units
    // Each line or paragraph separator becomes one space, so "\r\n" becomes two spaces and the
    // trailing U+2029 becomes a single space. In the two cut cases, 99 'a' followed by the pair
    // would need units 100 and 101, so the whole pair is dropped; with 98 'a' the pair ends
    // exactly at unit 100 and is kept.
    const struct {
        const char* name;
        QString value;
        QString shown;
    } cases[] = {
        {"short", QStringLiteral("Ditta"), QStringLiteral("Ditta")},
        {"as long as shown", hundred, hundred},
        {"one past it", hundred + u'b', hundred + u'…'},
        {"a pasted page", QString(10000, u'x'), QString(100, u'x') + u'…'},
        {"line breaks", QStringLiteral("Riga 1\r\nRiga 2\nRiga 3\u2029"),
         QStringLiteral("Riga 1  Riga 2 Riga 3 ")},
        {"a character across the cut", QString(99, u'a') + pair + u'z', QString(99, u'a') + u'…'},
        {"a character just before the cut", QString(98, u'a') + pair + u'z',
         QString(98, u'a') + pair + u'…'},
    };
    // shownValue is checked directly first, then through a real refusal below.
    for (const auto& c : cases)
        EXPECT_EQ(jet::ErrorText::shownValue(c.value), c.shown) << c.name;

    TestDatabase db(tables);
    jet::Connection cn(db.connectionString());
    jet::Recordset boxes;
    boxes.Open(QStringLiteral("select * from [MG02_BOXES]"), cn);
    try {
        // Ten thousand characters into the five-character note must be refused by the setter
        // itself, and the quoted value in the message must already be cut.
        boxes.Fields(QStringLiteral("MG02_NOTE")).setValue(QString(10000, u'x'));
        ADD_FAILURE() << "no failure";
    } catch (const jet::Error& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Il valore \"") + QString(100, u'x') +
                                               QStringLiteral("…\"")))
            << e.description().left(300).toStdString();
        // No run of 101 'x' may appear anywhere, so the whole pasted value cannot be repeated
        // elsewhere in the message.
        EXPECT_FALSE(e.description().contains(QString(101, u'x')));
    }
}

// A value the table refuses reaches the planner whichever path stored it (a
// grid's filter bar, a navigation button, an import): it names what is
// wrong, never the statement that carried it.
TEST(JetErrors, AValueTheTableRefusesIsSaidWithoutTheStatement) {
    TestDatabase db(tables);
    jet::Connection cn(db.connectionString());
    jet::Recordset boxes;
    boxes.Open(QStringLiteral("select * from [MG02_BOXES]"), cn);
    // Both the statement path and the row path are covered, since each reaches the table through a
    // different route but must be worded the same way.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"duplicate code by a statement",
         [&] {
             cn.Execute(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('P1')"));
         }},
        {"duplicate code in a row",
         [&] {
             boxes.AddNew();
             boxes.Fields(QStringLiteral("MG02_CODE")).setValue(QStringLiteral("P1"));
             boxes.Update();
         }},
        {"required value left empty by a statement",
         [&] {
             cn.Execute(QStringLiteral("INSERT INTO REQ (REQ_CODE) VALUES (NULL)"));
         }},
    };
    for (const auto& [name, fail] : cases) {
        SCOPED_TRACE(name);
        try {
            fail();
            ADD_FAILURE() << "no failure";
        } catch (const jet::Error& e) {
            // Besides the statement words, any '?' is refused anywhere in the text, so no fragment
            // of a parameterised statement can appear.
            for (const char* statement : {"Istruzione", "INSERT", "UPDATE", "?"})
                EXPECT_FALSE(e.description().contains(QLatin1String(statement)))
                    << statement << " in: " << e.description().toStdString();
        }
        // The failed Update of the duplicate row leaves boxes in the middle of an edit. It is
        // cancelled, only while an edit is pending, so that no later case starts from a half-added
        // row.
        if (boxes.editMode() != jet::adEditNone)
            boxes.CancelUpdate();
    }
}
