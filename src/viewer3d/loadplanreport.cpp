// Building the load-plan report and filling its sections while it renders.
#include "viewer3d/loadplanreport.h"

#include "platform/jet/recordset.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportvalue.h"
#include "services/procedure.h"
#include "viewer3d/snapshotnames.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

const QString kContainerSection = QStringLiteral("Group 0 Header");
const QString kStepSection = QStringLiteral("Group 1 Header");

QVariant value(jet::Recordset* rs, const char* column) {
    return rs->Fields(QLatin1String(column)).Value();
}

// A loading side or direction as the viewer and the pictures read it: Null
// counts as 0.
bool isZero(const QVariant& v) {
    return v.isNull() || v.toDouble() == 0;
}

QString withUnit(const QVariant& v, int decimals, const char* unit) {
    const QString number = ReportValue::number(v, decimals);
    return number.isEmpty() ? QString() : number + QLatin1Char(' ') + QString::fromUtf8(unit);
}

} // namespace

LoadPlanReport::LoadPlanReport() {
    m_pdc.setOnOpen([] {});
    m_pdc.setOnPrint([this](int section) { rptPdc_OnPrint(section); });
    m_pdc.setOnDataError([this](const QString&) { m_failedSteps << currentStep(); });
    m_dett.setOnOpen([this] { rptDett_OnOpen(); });
}

QString LoadPlanReport::mainStatement() {
    // A container without loads has no row in either query: a row of its
    // own, in the queries' columns and their order, with no step and no
    // boxes (QTA Null), gives it its section.
    return QStringLiteral(
        "SELECT * FROM VS02_STEPDETAILY WHERE Nz(MG07_LATOCARICO, 0) = 0\r\n"
        "UNION ALL\r\n"
        "SELECT * FROM VS02_STEPDETAILX WHERE Nz(MG07_LATOCARICO, 0) <> 0\r\n"
        "UNION ALL\r\n"
        "SELECT c.MG07_CONTID_MG01, c.MG07_CONTNUM, c.MG07_CONTCOUNT, c.MG07_CONTNAME, Null, Null, "
        "Null, Null, Null, Null, Null, Null, Null, Null, c.MG07_LENGTH, c.MG07_WIDTH, "
        "c.MG07_HIEGHT, c.MG07_LATOCARICO, c.MG07_LATOINIZIO, c.MG07_COSTO, c.MG07_PERCUSO, "
        "c.MG07_PESOUTILIZZATO, c.MG07_METRICUBI, c.MG07_COUNTER, c.MG07_DATA\r\n"
        "FROM MG07_OPTIM_CONT AS c WHERE NOT EXISTS (SELECT * FROM MG04_OPTIMIZED AS b WHERE "
        "b.MG04_CONTID_MG01 = c.MG07_CONTID_MG01 AND b.MG04_CONTNUM = c.MG07_CONTNUM AND "
        "b.MG04_CONTCOUNT = c.MG07_CONTCOUNT)\r\n"
        "ORDER BY MG04_CONTCOUNT, MG04_CONTID_MG01, MG04_CONTNUM, STEPVIEW\r\n");
}

QString LoadPlanReport::detailStatement(bool yVariant, const QString& contId,
                                        const QString& contNum, const QString& contCount,
                                        const QString& step) {
    const QString view =
        yVariant ? QStringLiteral("VS02_STEPDETAILY") : QStringLiteral("VS02_STEPDETAILX");
    const QStringList columns = {QStringLiteral("MG04_CONTID_MG01"),
                                 QStringLiteral("MG04_CONTNUM"),
                                 QStringLiteral("MG04_CONTCOUNT"),
                                 QStringLiteral("STEPVIEW"),
                                 QStringLiteral("MG04_BOXCOLOR"),
                                 QStringLiteral("MG04_BOXCODE"),
                                 QStringLiteral("QTA"),
                                 QStringLiteral("MG02_LENGTH"),
                                 QStringLiteral("MG02_WIDTH"),
                                 QStringLiteral("MG02_HEIGHT"),
                                 QStringLiteral("MG04_DESTIN"),
                                 QStringLiteral("MG04_CLIENTE_AN04"),
                                 QStringLiteral("MG04_CLI_RAGSOC")};
    const QString crlf = QStringLiteral("\r\n");
    QString columnLines;
    for (int i = 1; i < columns.size(); ++i)
        columnLines += QStringLiteral(", ") + view + QLatin1Char('.') + columns[i] + crlf;
    return QStringLiteral("SELECT ") + view + QLatin1Char('.') + columns[0] + crlf + columnLines +
           QStringLiteral("FROM ") + view + crlf + QStringLiteral("where ") + view +
           QStringLiteral(".MG04_CONTID_MG01 = ") + contId + crlf + QStringLiteral("and ") + view +
           QStringLiteral(".MG04_CONTNUM = ") + contNum + crlf + QStringLiteral("and ") + view +
           QStringLiteral(".MG04_CONTCOUNT = ") + contCount + crlf + QStringLiteral("and ") + view +
           QStringLiteral(".STEPVIEW = ") + step + crlf + QStringLiteral("GROUP BY ") + view +
           QLatin1Char('.') + columns[0] + crlf + columnLines;
}

ReportDocument LoadPlanReport::build(const Settings& settings) {
    m_settings = settings;
    m_failedSteps.clear();
    m_missingPictures.clear();
    const QString file = settings.dataFolder + QStringLiteral("ReportLoad.xml");
    m_pdc.load(file, settings.tipoVisualizzazione == 1 ? QStringLiteral("PianoDiCarico")
                                                       : QStringLiteral("Anteprima3D"));
    m_pdc.dataSource().setConnectionString(settings.connectionString);
    m_pdc.dataSource().setRecordSource(mainStatement());
    m_dett.load(file, settings.loadFromWidth ? QStringLiteral("DettaglioStepY")
                                             : QStringLiteral("DettaglioStepX"));
    m_dett.dataSource().setConnectionString(settings.connectionString);
    m_dett.dataSource().setRecordSource(mainStatement());
    // The link is set once per print; filling the sections never touches it.
    m_pdc.section(kStepSection).field(QStringLiteral("Subreport")).setSubreport(&m_dett);
    return m_pdc.render();
}

QString LoadPlanReport::currentStep() const {
    jet::Recordset* rs = const_cast<Report&>(m_pdc).dataSource().recordset();
    if (!rs || rs->BOF() || rs->EOF_())
        return {};
    return QStringLiteral("%1 (%2) step %3")
        .arg(ReportValue::plain(value(rs, "MG04_CONTNAME")),
             SnapshotNames::prefix(value(rs, "MG04_CONTID_MG01"), value(rs, "MG04_CONTNUM"),
                                   value(rs, "MG04_CONTCOUNT"))
                 .chopped(1),
             SnapshotNames::stepText(value(rs, "STEPVIEW")));
}

void LoadPlanReport::rptPdc_OnPrint(int index) {
    Procedure proc(QStringLiteral("f3D.rptPdc_OnPrint"));
    proc.run([&] {
        proc.at(1000);
        jet::Recordset* rs = m_pdc.dataSource().recordset();
        proc.at(1005);
        const QString prefix = SnapshotNames::prefix(
            value(rs, "MG04_CONTID_MG01"), value(rs, "MG04_CONTNUM"), value(rs, "MG04_CONTCOUNT"));
        proc.at(1010);
        ReportSection& section = m_pdc.section(index);
        // Every field is emptied first: what a section does not get now
        // must not be what the section before it got.
        for (int f = 0; f < section.fieldCount(); ++f)
            section.field(f).clear();
        proc.at(1015);
        if (section.name() == kContainerSection)
            fillContainer(section, prefix);
        else if (section.name() == kStepSection && value(rs, "QTA").isNull())
            section.leaveOut(); // the container has no loads, so no steps
        else if (section.name() == kStepSection)
            fillStep(section, prefix);
    });
}

void LoadPlanReport::fillContainer(ReportSection& section, const QString& prefix) {
    jet::Recordset* rs = m_pdc.dataSource().recordset();
    auto text = [&](const char* field, const QString& value) {
        section.field(QLatin1String(field)).setText(value);
    };
    text("lblContName", ReportValue::plain(value(rs, "MG04_CONTNAME")));
    text("lblContNum", ReportValue::plain(value(rs, "MG04_CONTNUM")));
    text("lblMisure", ReportValue::plain(value(rs, "MG07_LENGTH")) + QLatin1Char('x') +
                          ReportValue::plain(value(rs, "MG07_WIDTH")) + QLatin1Char('x') +
                          ReportValue::plain(value(rs, "MG07_HIEGHT")));
    text("lblLatoCarico", isZero(value(rs, "MG07_LATOCARICO")) ? QStringLiteral("Larghezza")
                                                               : QStringLiteral("Lunghezza"));
    text("lblLatoInizio", isZero(value(rs, "MG07_LATOINIZIO"))
                              ? QStringLiteral("Da Sinistra a Destra")
                              : QStringLiteral("Da Destra a Sinistra"));
    text("lblCosto", withUnit(value(rs, "MG07_COSTO"), 2, "€"));
    text("lblPercUso", withUnit(value(rs, "MG07_PERCUSO"), 2, "%"));
    text("lblPeso", withUnit(value(rs, "MG07_PESOUTILIZZATO"), 0, "kg"));
    text("lblVolume", withUnit(value(rs, "MG07_METRICUBI"), 3, "m³"));

    const QString prints = m_settings.printsFolder + prefix;
    setPicture(section, QStringLiteral("imgLogoAzienda"),
               m_settings.dataFolder + QStringLiteral("_LOGO_AZIENDA.bmp"));
    const QStringList suffixes = SnapshotNames::viewSuffixes();
    const QStringList fields = {QStringLiteral("imgFull"), QStringLiteral("imgFullInv"),
                                QStringLiteral("imgFullSide"), QStringLiteral("imgFullFront"),
                                QStringLiteral("imgFullTop")};
    for (int i = 0; i < fields.size(); ++i)
        setPicture(section, fields[i], prints + suffixes[i] + QStringLiteral(".jpg"));
}

void LoadPlanReport::fillStep(ReportSection& section, const QString& prefix) {
    jet::Recordset* rs = m_pdc.dataSource().recordset();
    setPicture(section, QStringLiteral("imgStep"),
               m_settings.printsFolder + prefix + SnapshotNames::stepText(value(rs, "STEPVIEW")) +
                   QStringLiteral(".jpg"));
}

void LoadPlanReport::setPicture(ReportSection& section, const QString& field, const QString& file) {
    ReportField& target = section.field(field);
    QImageReader reader(file);
    const QImage picture = QFileInfo(file).isFile() ? reader.read() : QImage();
    if (picture.isNull()) {
        if (!m_missingPictures.contains(QFileInfo(file).fileName()))
            m_missingPictures << QFileInfo(file).fileName();
        return;
    }
    target.setPicture(picture);
}

void LoadPlanReport::rptDett_OnOpen() {
    try {
        jet::Recordset* rs = m_pdc.dataSource().recordset();
        if (!rs || rs->BOF() || rs->EOF_())
            throw ReportError(QStringLiteral("no row"));
        QStringList keys;
        for (const char* column :
             {"MG04_CONTID_MG01", "MG04_CONTNUM", "MG04_CONTCOUNT", "STEPVIEW"}) {
            const QVariant key = value(rs, column);
            // A Null key would leave its condition without a value: the
            // step's detail cannot be read, and must not show other boxes.
            if (key.isNull())
                throw ReportError(QLatin1String(column));
            keys << ReportValue::plain(key);
        }
        m_dett.dataSource().setRecordSource(detailStatement(isZero(value(rs, "MG07_LATOCARICO")),
                                                            keys[0], keys[1], keys[2], keys[3]));
    } catch (const std::exception&) {
        m_dett.dataSource().setRecordSource(QString());
        m_failedSteps << currentStep();
    }
}
