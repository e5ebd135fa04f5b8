// Packed row values: every value a row may hold reads back as the same
// QVariant, type included, whatever stands before it in the row.
#include "platform/jet/rowvalues.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Case {
    const char* name;
    QVariant value;
};

std::vector<Case> cases() {
    return {
        {"null", QVariant()},
        {"small int", 7},
        {"negative int", -300},
        {"int beyond two bytes", 1200000},
        {"largest int", std::numeric_limits<int>::max()},
        {"smallest int", std::numeric_limits<int>::min()},
        {"small qint64 stays qint64", QVariant(qint64(5))},
        {"large qint64", QVariant(qint64(1) << 40)},
        {"whole double", 1300.0},
        {"negative whole double", -2.0},
        {"double beyond an int", 5e12},
        {"fraction", 250.5},
        {"negative zero", -0.0},
        {"not a number", std::nan("")},
        {"true", true},
        {"false", false},
        {"text", QStringLiteral("P0000001")},
        {"empty text", QString(QLatin1String(""))},
        {"null text", QString()},
        {"accented text", QStringLiteral("Cantù – Città")},
        {"long text", QString(300, QLatin1Char('x'))},
        {"date and time", QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0))},
        {"date and time in UTC", QDateTime(QDate(2024, 3, 5), QTime(14, 30), Qt::UTC)},
        {"bytes", QByteArray("\x00\x01\xff", 3)},
        {"a date alone", QDate(2024, 1, 2)},
    };
}

void expectSame(const QVariant& read, const QVariant& written, const char* name) {
    ASSERT_EQ(read.isValid(), written.isValid()) << name;
    if (!written.isValid())
        return;
    ASSERT_EQ(read.typeId(), written.typeId()) << name;
    if (written.typeId() == QMetaType::Double) {
        const double a = read.toDouble(), b = written.toDouble();
        EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << name;
        EXPECT_EQ(std::signbit(a), std::signbit(b)) << name;
    } else if (written.typeId() == QMetaType::QDateTime) {
        EXPECT_EQ(read.toDateTime(), written.toDateTime()) << name;
        EXPECT_EQ(read.toDateTime().timeSpec(), written.toDateTime().timeSpec()) << name;
    } else {
        EXPECT_EQ(read, written) << name;
    }
    if (written.typeId() == QMetaType::QString) {
        EXPECT_EQ(read.toString().isNull(), written.toString().isNull()) << name;
    }
}

TEST(RowValues, EveryValueReadsBackAsWritten) {
    for (const Case& c : cases()) {
        // Alone, and behind a text and a number, so its place is found
        // past values of other sizes.
        const jet::RowValues alone({c.value});
        expectSame(alone.value(0), c.value, c.name);
        expectSame(alone.peek(0), c.value, c.name);
        const jet::RowValues behind({QStringLiteral("abc"), 70000, c.value, 1.5});
        expectSame(behind.value(2), c.value, c.name);
        expectSame(behind.value(3), 1.5, c.name);
    }
}

TEST(RowValues, AWholeRowReadsBackInOrder) {
    std::vector<QVariant> row;
    for (const Case& c : cases())
        row.push_back(c.value);
    const jet::RowValues values(row);
    const std::vector<QVariant> read = values.all(int(row.size()));
    ASSERT_EQ(read.size(), row.size());
    for (size_t i = 0; i < row.size(); ++i)
        expectSame(read[i], row[i], cases()[i].name);
    // Equal values pack into equal bytes (a value kept as it came, such as a
    // date alone or a time in UTC, is held apart and compares unequal, which
    // only costs a needless copy).
    const std::vector<QVariant> plain = {7, QStringLiteral("P1"), 1300.0, QVariant(), true};
    EXPECT_TRUE(jet::RowValues(plain) == jet::RowValues(plain));
    EXPECT_FALSE(jet::RowValues(plain) ==
                 jet::RowValues({8, QStringLiteral("P1"), 1300.0, QVariant(), true}));
}

// Several columns read in one walk, in any order, some twice, some beyond
// the values: each reads as value() reads it alone; a column of -1 leaves
// its value as it was.
TEST(RowValues, ColumnsReadTogetherReadAsEachAlone) {
    std::vector<QVariant> row;
    for (const Case& c : cases())
        row.push_back(c.value);
    const jet::RowValues values(row);
    const int count = int(row.size());
    const std::vector<int> columns = {count - 1, 3, -1, 0, count + 2, 16, 3, count - 5};
    std::vector<QVariant> read(columns.size(), QStringLiteral("as it was"));
    values.peek(columns, read.data());
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] < 0)
            EXPECT_EQ(read[i], QStringLiteral("as it was"));
        else if (columns[i] >= count)
            EXPECT_FALSE(read[i].isValid()) << columns[i];
        else
            expectSame(read[i], row[size_t(columns[i])], cases()[size_t(columns[i])].name);
    }
}

// A value put in place of another, of any size, between texts whose
// alignment depends on what stands before them, or beyond the values a row
// holds; in a row of a block of its own, or in rows lying in a room that one
// replacement goes into, some holding a boxed value: each row reads back as
// one packed with that value from the start, byte for byte where such rows
// compare equal at all.
TEST(RowValues, AValueReplacedLeavesTheRowAsIfPackedWithIt) {
    const std::vector<std::vector<QVariant>> rows = {
        {QStringLiteral("a"), 7, QStringLiteral("Pallet"), 1.5, QStringLiteral("Città")},
        {QStringLiteral("ab"), 300, QStringLiteral("P"), QDate(2024, 1, 2), QStringLiteral("x")},
    };
    const auto expectPackedWith = [](const jet::RowValues& values, std::vector<QVariant> expected,
                                     int column, const Case& c) {
        expected.resize(std::max(expected.size(), size_t(column) + 1));
        expected[size_t(column)] = c.value;
        const std::vector<QVariant> read = values.all(int(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i)
            expectSame(read[i], expected[i], c.name);
        if (jet::RowValues({c.value}) == jet::RowValues({c.value}) &&
            jet::RowValues(expected) == jet::RowValues(expected)) {
            EXPECT_TRUE(values == jet::RowValues(expected)) << c.name << " at " << column;
        }
    };
    for (const Case& c : cases()) {
        for (const int column : {1, 2, 3, 6}) {
            SCOPED_TRACE(column);
            for (const std::vector<QVariant>& row : rows) {
                jet::RowValues values(row);
                jet::RowValues::Replacement alone(column, c.value);
                values.replace(alone, nullptr);
                expectPackedWith(values, row, column, c);
            }
            jet::RowValues::Room room;
            jet::RowValues::Builder builder;
            std::vector<jet::RowValues> inRoom;
            for (const std::vector<QVariant>& row : rows) {
                for (const QVariant& value : row)
                    builder.append(value);
                inRoom.push_back(builder.take(room));
            }
            jet::RowValues::Replacement replacement(column, c.value);
            for (jet::RowValues& values : inRoom)
                values.replace(replacement, &room);
            for (size_t r = 0; r < rows.size(); ++r)
                expectPackedWith(inRoom[r], rows[r], column, c);
        }
    }
}

TEST(RowValues, ValuesReadFromTheDatabaseAreThoseOfAQVariant) {
    jet::RowValues::Builder builder;
    builder.appendInt(42);
    builder.appendInt(qint64(1) << 35);
    builder.appendUtf8("plain", 5);
    builder.appendUtf8("Cant\xc3\xb9", 6);
    builder.appendUtf8("", 0);
    const jet::RowValues values = builder.take();
    expectSame(values.value(0), 42, "int");
    expectSame(values.value(1), QVariant(qint64(1) << 35), "qint64");
    expectSame(values.value(2), QStringLiteral("plain"), "ascii");
    expectSame(values.value(3), QStringLiteral("Cantù"), "utf-8");
    expectSame(values.value(4), QString(QLatin1String("")), "empty");
    EXPECT_FALSE(values.value(5).isValid()) << "past the last value";
}

// A text read from the database is the text QString::fromUtf8 makes of its
// bytes, malformed ones included, whatever the texts before it in the same
// builder were (the builder decodes into room it keeps from text to text).
TEST(RowValues, Utf8TextsReadBackAsQStringDecodesThem) {
    const struct {
        const char* name;
        QByteArray bytes;
    } texts[] = {
        {"ascii", "Pallet 12"},
        {"accented", "Citt\xc3\xa0 di Cant\xc3\xb9"},
        {"outside the basic plane", "box \xf0\x9f\x93\xa6 here"},
        {"long accented", QByteArray(200, 'a') + "\xc3\xa8" + QByteArray(200, 'z')},
        {"short after long", "\xc3\xa8"},
        {"byte-order mark first", "\xef\xbb\xbf"
                                  "Codice"},
        {"byte-order mark inside", "Co\xef\xbb\xbf"
                                   "dice"},
        {"stray continuation byte", "ab\x80"
                                    "cd"},
        {"cut at the end", "abc\xe2\x82"},
        {"overlong form", "x\xc0\xaf"
                          "y"},
        {"encoded surrogate", "x\xed\xa0\x80y"},
        {"beyond the last code point", "x\xf4\x90\x80\x80y"},
        {"invalid lead byte", "\xff\xfe"
                              "ab"},
    };
    jet::RowValues::Builder builder;
    for (const auto& t : texts)
        builder.appendUtf8(t.bytes.constData(), int(t.bytes.size()));
    const jet::RowValues values = builder.take();
    int column = 0;
    for (const auto& t : texts) {
        const QString expected = QString::fromUtf8(t.bytes);
        EXPECT_EQ(values.value(column), QVariant(expected)) << t.name;
        EXPECT_EQ(values.peek(column).toString(), expected) << t.name;
        ++column;
    }
}

// Rows whose values lie side by side in a room read back as rows of their
// own blocks do, each whole and apart from its neighbours: small and large
// rows, rows beyond a block and as large as many blocks, and rows a room's
// block cannot hold alone. Values kept apart (Boxed) go with the room's rows.
TEST(RowValues, RowsInARoomReadBackAsRowsOfTheirOwn) {
    std::vector<std::vector<QVariant>> rows;
    for (const Case& c : cases())
        rows.push_back({c.value, QStringLiteral("after"), 7});
    // Values kept apart compare unequal; the rows after them hold none.
    const size_t packedAlone = rows.size();
    for (int n = 0; n < 2000; ++n)
        rows.push_back({n, QString(n % 37, QLatin1Char('a' + n % 26)), n / 3.0});
    for (const int units : {500, 5000, 70000})
        rows.push_back({QString(units, QLatin1Char('z')), units});
    rows.push_back({});
    std::vector<jet::RowValues> own;
    std::vector<jet::RowValues> inRoom;
    {
        jet::RowValues::Room room;
        jet::RowValues::Builder builder;
        for (const std::vector<QVariant>& row : rows) {
            own.emplace_back(row);
            for (const QVariant& value : row)
                builder.append(value);
            inRoom.push_back(builder.take(room));
        }
        for (size_t r = 0; r < rows.size(); ++r) {
            SCOPED_TRACE(r);
            if (r >= packedAlone) {
                EXPECT_TRUE(inRoom[r] == own[r]);
            }
            EXPECT_TRUE(builder.holds(inRoom[r]) == rows[r].empty());
            const std::vector<QVariant> read = inRoom[r].all(int(rows[r].size()) + 1);
            for (size_t c = 0; c < rows[r].size(); ++c)
                expectSame(read[c], rows[r][c], "in a room");
            EXPECT_FALSE(read.back().isValid()) << "past the row's last value";
            if (!rows[r].empty())
                expectSame(inRoom[r].peek(0), rows[r][0], "peeked in a room");
        }
        // A row's values replaced by values of their own block leave the
        // room as it was for the others.
        inRoom.front() = jet::RowValues(rows[packedAlone]);
        EXPECT_TRUE(inRoom.front() == own[packedAlone]);
        EXPECT_TRUE(inRoom[packedAlone] == own[packedAlone]);
        inRoom.clear();
    }
}

// A store that takes in the rows another store read (a read apart taken in
// row by row) keeps them after that store and its room are gone; a value
// replaced in a row that lies in a room reads back too. The room's blocks,
// once freed, are filled again so that a row still pointing there would
// read other bytes.
TEST(RowValues, RowsTakenOutOfTheirRoomOutliveIt) {
    std::vector<std::vector<QVariant>> rows;
    for (const Case& c : cases())
        rows.push_back({QStringLiteral("before"), c.value, 7});
    std::vector<jet::RowValues> taken;
    {
        jet::RowValues::Room room;
        jet::RowValues::Builder builder;
        for (const std::vector<QVariant>& row : rows) {
            for (const QVariant& value : row)
                builder.append(value);
            taken.push_back(builder.take(room));
        }
        jet::RowValues::Replacement eight(2, 8);
        for (jet::RowValues& values : taken) {
            values.replace(eight, nullptr);
            values = std::move(values).outOfRoom();
        }
    }
    jet::RowValues::Room other;
    jet::RowValues::Builder builder;
    std::vector<jet::RowValues> filler;
    for (int n = 0; n < 2000; ++n) {
        builder.append(QString(40, QLatin1Char('#')));
        filler.push_back(builder.take(other));
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::vector<QVariant> read = taken[r].all(3);
        expectSame(read[0], rows[r][0], cases()[r].name);
        expectSame(read[1], rows[r][1], cases()[r].name);
        expectSame(read[2], 8, cases()[r].name);
    }
}

} // namespace
