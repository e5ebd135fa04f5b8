// The optimisation run counter and the default colour cycle, on a freshly
// installed local database; the counter also on a file that another
// workstation reads past the database layer's wait, or whose disk is full.
#include "dialogrecorder.h"
#include "fakehost.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/cfunction.h"
#include "services/keyeddictionary.h"
#include "startup/bmain.h"
#include "support/datafolder.h"
#include "support/refusedcommit.h"

#include <gtest/gtest.h>

namespace {

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid()) << folder.error().toStdString();
        cn = std::make_shared<jet::Connection>(
            f.GetStringConnection(folder.file(QStringLiteral("BrimloData.mdb"))));
    }
    // Rows of a two-column query as "a=b" texts in key order.
    QStringList rows(const QString& sql) {
        QStringList out;
        auto rst = cn->Execute(sql);
        for (; !rst->EOF_(); rst->MoveNext())
            out << rst->Fields(0).Value().toString() + QLatin1Char('=') +
                       (rst->Fields(1).Value().isNull() ? QStringLiteral("null")
                                                        : rst->Fields(1).Value().toString());
        return out;
    }

    TempDataFolder folder;
    std::shared_ptr<jet::Connection> cn;
    cFunction f;
};

using Counter = DataTest;

TEST_F(Counter, ReadsAdvancesAndCreatesTheRow) {
    const struct {
        const char* name;
        const char* setup; // rows put in place of the installed ones
        bool advance;
        double result;
        const char* stored; // "code=value" rows afterwards
    } cases[] = {
        {"empty, new", "", true, 1, "1=1"},
        {"empty, last", "", false, 1, "1=1"},
        {"41, last", "(1, 41)", false, 41, "1=41"},
        {"41, new", "(1, 41)", true, 42, "1=42"},
        {"other code only", "(2, 7)", true, 1, "1=1,2=7"},
    };
    for (const auto& c : cases) {
        cn->Execute(QStringLiteral("DELETE * FROM CT01_CONTATORI"));
        if (*c.setup)
            cn->Execute(
                QStringLiteral("INSERT INTO CT01_CONTATORI (CT01_CODE_AN05, CT01_OPTIM) VALUES ") +
                QString::fromLatin1(c.setup));
        const double got = c.advance ? f.GetNewContatore(*cn) : f.GetLastContatore(*cn);
        EXPECT_EQ(got, c.result) << c.name;
        EXPECT_EQ(rows(QStringLiteral("select CT01_CODE_AN05, CT01_OPTIM from CT01_CONTATORI "
                                      "order by CT01_CODE_AN05"))
                      .join(QLatin1Char(',')),
                  QString::fromLatin1(c.stored))
            << c.name;
    }
    EXPECT_EQ(f.GetNewContatore(*cn), 2) << "a new run after a fresh row counts on from it";
}

TEST_F(Counter, FailuresReportAndReturnZeroLeavingTheRow) {
    DialogRecorder dialogs;
    cn->Execute(QStringLiteral("UPDATE CT01_CONTATORI SET CT01_OPTIM = NULL"));
    EXPECT_EQ(f.GetNewContatore(*cn), 0);
    EXPECT_EQ(rows(QStringLiteral("select CT01_CODE_AN05, CT01_OPTIM from CT01_CONTATORI")),
              QStringList{QStringLiteral("1=null")});
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown.at(0).content.contains(
        QStringLiteral("Routine: cFunction.GetNewContatore()")));

    cn->Close();
    EXPECT_EQ(f.GetLastContatore(*cn), 0);
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown.at(1).content.contains(
        QStringLiteral("Routine: cFunction.GetLastContatore()")));
}

// The counter on a file that refuses writes for `cause`: another workstation
// reads it past the layer's wait, or its disk is full (at the commit).
class CounterOnARefusingFile : public DataTest,
                               public ::testing::WithParamInterface<RefusedCommit::Cause> {
protected:
    void SetUp() override {
        DataTest::SetUp();
        path = folder.file(QStringLiteral("BrimloData.mdb"));
    }
    QString stored() {
        return rows(QStringLiteral("select CT01_CODE_AN05, CT01_OPTIM from CT01_CONTATORI"))
            .join(QLatin1Char(','));
    }
    // The planner's words for the cause, naming the file.
    bool namesTheFile(const QString& words) const {
        return words.contains(u'"' + path + u'"') &&
               words.contains(GetParam() == RefusedCommit::FileInUse
                                  ? QStringLiteral("è aperto in un altro programma")
                                  : QStringLiteral("è pieno"));
    }

    RefusedCommit refused; // watches the connection SetUp opens
    QString path;
};

// Reading the last run number writes nothing unless the row is missing: the
// read gives the file's number with no box; a missing row counts as run 1,
// stored when the file takes it and with no box when it does not.
TEST_P(CounterOnARefusingFile, AReadWritesOnlyAMissingRow) {
    const struct {
        const char* name;
        const char* setup;
        double result;
        bool writes;
        const char* storedAfter; // once the file takes writes again
    } cases[] = {
        {"41", "(1, 41)", 41, false, "1=41"},
        {"missing", "", 1, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cn->Execute(QStringLiteral("DELETE * FROM CT01_CONTATORI"));
        if (*c.setup)
            cn->Execute(
                QStringLiteral("INSERT INTO CT01_CONTATORI (CT01_CODE_AN05, CT01_OPTIM) VALUES ") +
                QString::fromLatin1(c.setup));
        DialogRecorder dialogs;
        refused.arm(path, GetParam());
        EXPECT_EQ(f.GetLastContatore(*cn), c.result);
        EXPECT_EQ(refused.came(), c.writes);
        refused.clear();
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).content.toStdString();
        EXPECT_EQ(stored(), QString::fromLatin1(c.storedAfter));
    }
}

// A new run number the file refuses: with a place for the words, no box and
// 0, the words name the file and the row keeps its number; without one, a
// box in the same words. The next number, once the file takes writes, is
// the one after the row's.
TEST_P(CounterOnARefusingFile, ANewNumberRefusedGivesItsWordsOrItsReport) {
    cn->Execute(QStringLiteral("UPDATE CT01_CONTATORI SET CT01_OPTIM = 41"));
    for (const bool wordsWanted : {true, false}) {
        SCOPED_TRACE(wordsWanted ? "words wanted" : "no place for words");
        DialogRecorder dialogs;
        QString words;
        refused.arm(path, GetParam());
        EXPECT_EQ(f.GetNewContatore(*cn, wordsWanted ? &words : nullptr), 0);
        EXPECT_TRUE(refused.came());
        refused.clear();
        EXPECT_EQ(stored(), QStringLiteral("1=41"));
        if (wordsWanted) {
            EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).content.toStdString();
            EXPECT_TRUE(namesTheFile(words)) << words.toStdString();
        } else {
            ASSERT_EQ(dialogs.shown.size(), 1);
            const QString said = dialogs.shown[0].content;
            EXPECT_EQ(dialogs.shown[0].windowTitle, QStringLiteral("Attenzione"));
            EXPECT_TRUE(said.contains(u'"' + path + u'"') &&
                        said.contains(RefusedCommit::layerSays(GetParam())))
                << said.toStdString();
        }
    }
    EXPECT_EQ(f.GetNewContatore(*cn), 42);
}

// Each case of a file in use waits out the layer's busy time-out three
// times: a missing row's write and two new numbers.
INSTANTIATE_TEST_SUITE_P(Causes, CounterOnARefusingFile,
                         ::testing::Values(RefusedCommit::FileInUse, RefusedCommit::DiskFull),
                         ::testing::PrintToStringParamName());

class ColourCycle : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        bMain::cnLocale = cn;
    }
    void TearDown() override { bMain::cnLocale.reset(); }
    FakeHost host;
};

TEST_F(ColourCycle, TakesTheNextPositionAndWraps) {
    // Rows go in out of order, so only an ordered query finds the next one.
    cn->Execute(QStringLiteral("DELETE * FROM AN03_COLORDEFAULT"));
    cn->Execute(QStringLiteral("INSERT INTO AN03_COLORDEFAULT (AN03_POS, AN03_COLOR) VALUES "
                               "(30, 300), (10, 100), (20, 200)"));
    const struct {
        qint16 from;
        qint16 pos;
        qint32 colour;
    } cases[] = {{10, 20, 200}, {20, 30, 300}, {30, 10, 100},
                 {15, 20, 200}, {-5, 10, 100}, {99, 10, 100}};
    for (const auto& c : cases) {
        f.GetNextColor(c.from, 12345);
        EXPECT_EQ(host.colorPos, c.pos) << c.from;
        EXPECT_EQ(host.colorVal, c.colour) << c.from;
    }
}

TEST_F(ColourCycle, EmptyTableGetsTheSeedRowAndOneRowRepeats) {
    cn->Execute(QStringLiteral("DELETE * FROM AN03_COLORDEFAULT"));
    f.GetNextColor(10, 0);
    EXPECT_EQ(host.colorPos, 10);
    EXPECT_EQ(host.colorVal, 10526975);
    EXPECT_EQ(rows(QStringLiteral("select AN03_POS, AN03_COLOR from AN03_COLORDEFAULT")),
              QStringList{QStringLiteral("10=10526975")});
    host.colorPos = -1;
    f.GetNextColor(10, 0);
    EXPECT_EQ(host.colorPos, 10) << "nothing above 10: the cycle starts again on the seed";
    EXPECT_EQ(rows(QStringLiteral("select AN03_POS, AN03_COLOR from AN03_COLORDEFAULT")).size(), 1);
}

TEST_F(ColourCycle, FailureReportsAndKeepsWhatWasSet) {
    DialogRecorder dialogs;
    cn->Execute(QStringLiteral("DELETE * FROM AN03_COLORDEFAULT"));
    cn->Execute(
        QStringLiteral("INSERT INTO AN03_COLORDEFAULT (AN03_POS, AN03_COLOR) VALUES (40000, 5)"));
    f.GetNextColor(0, 0);
    EXPECT_EQ(host.colorPos, -1) << "a position beyond 16 bits is not taken";
    cn->Close();
    f.GetNextColor(0, 0);
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(
        dialogs.shown.at(1).content.contains(QStringLiteral("Routine: cFunction.GetNextColor()")));
}

} // namespace

namespace {

using SelectionOnData = DataTest;

TEST_F(SelectionOnData, FiltersServeAsRecordsetFilterAndAsSqlCondition) {
    cn->Execute(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_ORDER) VALUES "
                               "('A', 1), ('B', 0), ('C', 2), ('D', 3)"));
    jet::Recordset boxes;
    boxes.Open(QStringLiteral("select * from [MG02_BOXES] order by MG02_CODE"), *cn);
    KeyedDictionary ids;
    KeyedDictionary sel;
    for (; !boxes.EOF_(); boxes.MoveNext()) {
        const QString code = boxes.Fields(QStringLiteral("MG02_CODE")).Value().toString();
        const QString key = boxes.Bookmark().toString() + QLatin1Char('K');
        ids.Add(key, boxes.Fields(QStringLiteral("MG02_ID")).Value());
        sel.Add(key, code != QLatin1String("D"));
    }
    const auto codes = [&](const QString& filter) {
        QStringList out;
        auto view = boxes.Clone();
        view->setFilter(filter);
        for (; !view->EOF_(); view->MoveNext())
            out << view->Fields(QStringLiteral("MG02_CODE")).Value().toString();
        QStringList fromSql;
        auto rst = cn->Execute(QStringLiteral("select MG02_CODE from MG02_BOXES where") + filter +
                               QStringLiteral(" order by MG02_CODE"));
        for (; !rst->EOF_(); rst->MoveNext())
            fromSql << rst->Fields(0).Value().toString();
        EXPECT_EQ(out, fromSql) << filter.toStdString();
        return out;
    };
    EXPECT_EQ(codes(f.GetFiltroBoxesSel(&ids, &sel)),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(codes(f.GetFiltroBoxesSelOrder(&ids, &sel)),
              (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    KeyedDictionary none;
    EXPECT_TRUE(codes(f.GetFiltroBoxesSel(&none, &none)).isEmpty());
}

} // namespace
