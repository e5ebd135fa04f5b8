#include "viewer3d/transfer3d.h"

#include "optimisation/loadplanpresence.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/apperror.h"
#include "services/databasefailure.h"
#include "services/filesteps.h"
#include "services/filework.h"
#include "services/mousepointer.h"
#include "services/numbertext.h"
#include "services/procedure.h"
#include "viewer3d/f3d.h"

#include <QDir>
#include <QStringList>

namespace Transfer3D {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

struct Column {
    const char* target;
    const char* planSource; // the mode-1 source column; null: a literal
};

// Target columns in the order they are written, with the load-plan column
// each one takes; in mode 0 each takes the work-database column of its name.
const Column kRouteColumns[] = {
    {"MG08_N", "PC04_N"},           {"MG08_DA", "PC04_DA"},
    {"MG08_A", "PC04_A"},           {"MG08_KM_TER", "PC04_KM_TER"},
    {"MG08_KM_AIR", "PC04_KM_AIR"}, {"MG08_COUNTER", "PC04_COUNTER"},
    {"MG08_TEMPO", "PC04_TEMPO"},
};

const Column kContainerColumns[] = {
    {"MG07_CONTID_MG01", "PC02_CONTID_MG01"},
    {"MG07_CONTNAME", "PC02_CONTNAME"},
    {"MG07_CONTNUM", "PC02_CONTNUM"},
    {"MG07_CONTCOUNT", "PC02_CONTCOUNT"},
    {"MG07_LENGTH", "PC02_LENGTH"},
    {"MG07_WIDTH", "PC02_WIDTH"},
    {"MG07_HIEGHT", "PC02_HIEGHT"},
    {"MG07_MAXWEIGHT", "PC02_MAXWEIGHT"},
    {"MG07_LATOCARICO", "PC02_LATOCARICO"},
    {"MG07_LATOINIZIO", "PC02_LATOINIZIO"},
    {"MG07_COSTO", "PC02_COSTO"},
    {"MG07_PERCUSO", "PC02_PERCUSO"},
    {"MG07_KMTARIFFA", "PC02_KMTARIFFA"},
    {"MG07_PESOUTILIZZATO", "PC02_PESOUTILIZZATO"},
    {"MG07_METRICUBI", "PC02_METRICUBI"},
    {"MG07_COUNTER", nullptr},
    {"MG07_DATA", nullptr},
};

// A stored plan keeps the length position in PC03_POSY and the height in
// PC03_POSZ; the 3D database keeps the engine's order, so the two cross.
const Column kBoxColumns[] = {
    {"MG04_ORDER", "PC03_ORDER"},
    {"MG04_BOXID_MG02", "PC03_BOXID_MG02"},
    {"MG04_BOXCODE", "PC03_BOXCODE"},
    {"MG04_BOXCOLOR", "PC03_BOXCOLOR"},
    {"MG04_CONTID_MG01", "PC03_CONTID_MG01"},
    {"MG04_CONTNAME", "PC03_CONTNAME"},
    {"MG04_CONTNUM", "PC03_CONTNUM"},
    {"MG04_CONTCOUNT", "PC03_CONTCOUNT"},
    {"MG04_POSX", "PC03_POSX"},
    {"MG04_POSY", "PC03_POSZ"},
    {"MG04_POSZ", "PC03_POSY"},
    {"MG04_STEPVIEWX", "PC03_STEPVIEWX"},
    {"MG04_STEPVIEWY", "PC03_STEPVIEWY"},
    {"MG04_LENGTH", "PC03_LENGTH"},
    {"MG04_WIDTH", "PC03_WIDTH"},
    {"MG04_HEIGHT", "PC03_HEIGHT"},
    {"MG04_PERCVOLUME", "PC03_PERCVOLUME"},
    {"MG04_PERCUSO", "PC03_PERCUSO"},
    {"MG04_INCIDENZA", "PC03_INCIDENZA"},
    {"MG04_DESTIN", "PC03_DESTIN"},
    {"MG04_LATITUDE", "PC03_LATITUDE"},
    {"MG04_LONGITUDE", "PC03_LONGITUDE"},
    {"MG04_WEIGHT", "PC03_WEIGHT"},
    {"MG04_COUNTER", nullptr},
    {"MG04_ORIGNAME", "PC03_ORIGNAME"},
    {"MG04_ORIGLENGTH", "PC03_ORIGLENGTH"},
    {"MG04_ORIGWIDTH", "PC03_ORIGWIDTH"},
    {"MG04_ORIGHEIGHT", "PC03_ORIGHEIGHT"},
    {"MG04_CLIENTE_AN04", "PC03_CLIENTE_AN04"},
    {"MG04_CLI_RAGSOC", "PC03_CLI_RAGSOC"},
    {"MG04_PZXPALLET", "PC03_PZXPALLET"},
    {"MG04_INCPEZZO", "PC03_INCPEZZO"},
    {"MG04_VALORE", "PC03_VALORE"},
};

struct TableText {
    const char* target;
    const char* resultSource;
    const char* planSource;
    const char* planColumn;
};

TableText tableText(Table table) {
    switch (table) {
    case Table::Routes:
        return {"MG08_TMPROUTE", "MG08_TMPROUTE", "PC04_ROUTES", "PC04_ID_PC01"};
    case Table::Containers:
        return {"MG07_OPTIM_CONT", "MG07_OPTIM_CONT", "PC02_CONTAINERS", "PC02_ID_PC01"};
    case Table::Boxes:
        break;
    }
    return {"MG04_OPTIMIZED", "MG04_OPTIMIZED", "PC03_BOXES", "PC03_ID_PC01"};
}

// "#mm/dd/yyyy#", read by the database as that calendar date; NULL for a plan
// stored without a date, which a literal could not express.
QString dateLiteral(const QDate& date) {
    if (!date.isValid())
        return QStringLiteral("NULL");
    return u'#' + date.toString(QStringLiteral("MM/dd/yyyy")) + u'#';
}

QString literal(const QString& column, qint32 mode, const Plan& plan, const QDate& today) {
    if (column == u"MG07_COUNTER")
        return mode == LoadPlan ? u'\'' + NumberText::sql(plan.number) + u'\''
                                : QStringLiteral("'X'");
    if (column == u"MG07_DATA")
        return dateLiteral(mode == LoadPlan ? plan.date : today);
    return QStringLiteral("0"); // MG04_COUNTER of a plan
}

template <std::size_t N>
QString statementOf(const Column (&columns)[N], const TableText& names, qint32 mode,
                    const QString& db3D, const Plan& plan, const QDate& today) {
    QStringList targets;
    QStringList sources;
    for (const Column& c : columns) {
        const QString target = QString::fromLatin1(c.target);
        targets << target;
        const bool literalInMode0 = target == u"MG07_COUNTER" || target == u"MG07_DATA";
        if (mode == LoadPlan)
            sources << (c.planSource ? QString::fromLatin1(c.planSource)
                                     : literal(target, mode, plan, today));
        else
            sources << (literalInMode0 ? literal(target, mode, plan, today) : target);
    }
    QString path = db3D;
    path.replace(u'"', QStringLiteral("\"\""));
    QString sql =
        QStringLiteral("insert into ") + QLatin1String(names.target) + u' ' + kCrLf + u'(' +
        targets.join(QStringLiteral(", ")) + u')' + kCrLf + QStringLiteral("in \"") + path +
        QStringLiteral("\" ") + kCrLf + QStringLiteral("select ") +
        sources.join(QStringLiteral(", ")) + kCrLf + QStringLiteral("from ") +
        QLatin1String(mode == LoadPlan ? names.planSource : names.resultSource) + u' ' + kCrLf;
    if (mode == LoadPlan)
        sql += QStringLiteral("where ") + QLatin1String(names.planColumn) + QStringLiteral(" = ") +
               QString::number(plan.id) + u' ' + kCrLf;
    return sql;
}

void batchUpdate(jet::Recordset* recordset, const char* name) {
    if (!recordset)
        throw AppError(QStringLiteral("Object variable or With block variable not set (") +
                       QLatin1String(name) + u')');
    recordset->UpdateBatch();
}

jet::Connection& open(const std::shared_ptr<jet::Connection>& connection) {
    if (!connection)
        throw AppError(QStringLiteral("Object variable or With block variable not set"));
    return *connection;
}

// The three statements, beside the window under `work`, on a connection of
// their own to the file `source` has open: the window's own connections
// serve its thread alone. The copy reads no row into the program, so its
// share of the work cannot be told: the progress moves on its own. A
// refusal that passes is given back in the planner's words, naming the
// file: a held one is the source, which another workstation writes while
// the copy would read it (the 3D database was just emptied, so it is not
// held); any other is the 3D database, the one file written. Empty when the
// copy was made.
QString copy(FileWork& work, const jet::Connection& source, qint32 mode, const QString& db3D,
             const Plan& plan, Procedure& proc, int firstLine) {
    const QString connectionString = source.ConnectionString();
    const QDate today = QDate::currentDate();
    try {
        work.run([&] {
            FileSteps::checkpoint("copy into 3D database");
            proc.at(firstLine);
            jet::Connection own(connectionString);
            int line = firstLine;
            for (Table table : {Table::Routes, Table::Containers, Table::Boxes}) {
                proc.at(line);
                own.Execute(statement(table, mode, db3D, plan, today));
                line += 5;
            }
        });
    } catch (...) {
        if (!DatabaseFailure::currentIsPassing())
            throw;
        return DatabaseFailure::currentText(QDir::toNativeSeparators(
            DatabaseFailure::currentIsFileInUse() ? source.DataSource() : db3D));
    }
    return {};
}

// The copy failed for a reason that passes: the viewer does not open.
bool tellNotCopied(f3D& viewer, const QString& refused) {
    viewer.tellNotOpened(
        QStringLiteral("I dati da mostrare non possono essere copiati ora nel database della "
                       "vista 3D."),
        refused);
    return false;
}

} // namespace

QString statement(Table table, qint32 mode, const QString& db3D, const Plan& plan,
                  const QDate& today) {
    const TableText names = tableText(table);
    switch (table) {
    case Table::Routes:
        return statementOf(kRouteColumns, names, mode, db3D, plan, today);
    case Table::Containers:
        return statementOf(kContainerColumns, names, mode, db3D, plan, today);
    case Table::Boxes:
        break;
    }
    return statementOf(kBoxColumns, names, mode, db3D, plan, today);
}

bool run(f3D& viewer, qint32 mode, const Sources& sources, ServiceHost& host) {
    // From the emptying to the end of the copy the window answers, held,
    // under the busy pointer, and shows that the work goes on; the
    // reports and messages come from its thread.
    FileWork work(host);
    const MousePointer::HourglassWhile busy;
    Procedure proc(QStringLiteral("fMain.TrasferisciDati3D"));
    return proc.run(false, [&] {
        proc.at(1000);
        if (!viewer.SvuotaTabelle(work))
            return false;
        proc.at(1005);
        viewer.CompactDatabase(work);

        if (mode == CurrentResult) {
            proc.at(1010);
            batchUpdate(sources.rstOptim, "rstOptim");
            proc.at(1015);
            batchUpdate(sources.rstOptimCont, "rstOptimCont");
            if (const QString refused =
                    copy(work, open(sources.cnTemp), mode, sources.db3D, Plan{}, proc, 1020);
                !refused.isEmpty())
                return tellNotCopied(viewer, refused);
        } else if (mode == LoadPlan) {
            proc.at(1040);
            jet::Recordset* head = sources.rstPdc;
            if (!head || (head->BOF() && head->EOF_()))
                return false;
            if (!LoadPlanPresence::require(
                    viewer.parentWidget(), QStringLiteral("Visualizzazione 3D"),
                    QStringLiteral("Vista 3D non aperta."), open(sources.cnDati), *head))
                return false;
            proc.at(1045);
            batchUpdate(head, "rstPdc");
            proc.at(1050);
            batchUpdate(sources.rstPdcC, "rstPdcC");
            proc.at(1055);
            batchUpdate(sources.rstPdcB, "rstPdcB");
            proc.at(1060);
            Plan plan;
            plan.id = head->Fields(QStringLiteral("PC01_ID")).Value().toInt();
            plan.number = head->Fields(QStringLiteral("PC01_NUM")).Value().toDouble();
            plan.date = head->Fields(QStringLiteral("PC01_DATAPDC")).Value().toDate();
            if (const QString refused =
                    copy(work, open(sources.cnDati), mode, sources.db3D, plan, proc, 1065);
                !refused.isEmpty())
                return tellNotCopied(viewer, refused);
        }
        return true;
    });
}

} // namespace Transfer3D
