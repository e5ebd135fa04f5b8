// The definitions file the installation lays out: the four reports of the
// load-plan print with the sections and fields the program fills, and
// detail reports that read only columns of the step detail statement.
#include "platform/report/reportloader.h"
#include "support/datafolder.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

const ReportSectionDef* sectionNamed(const ReportDef& def, const QString& name) {
    for (const ReportSectionDef& section : def.sections) {
        if (section.name == name)
            return &section;
    }
    return nullptr;
}

const ReportFieldDef* fieldNamed(const ReportSectionDef& section, const QString& name) {
    for (const ReportFieldDef& field : section.fields) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}

TEST(ShippedDefinitions, MainReportsHoldTheSectionsAndFieldsTheProgramFills) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.file(QStringLiteral("ReportLoad.xml"));
    struct Expected {
        const char* section;
        const char* field;
        ReportFieldDef::Kind kind;
    };
    const Expected fields[] = {
        {"Group 0 Header", "lblContName", ReportFieldDef::Text},
        {"Group 0 Header", "lblContNum", ReportFieldDef::Text},
        {"Group 0 Header", "lblMisure", ReportFieldDef::Text},
        {"Group 0 Header", "lblLatoCarico", ReportFieldDef::Text},
        {"Group 0 Header", "lblLatoInizio", ReportFieldDef::Text},
        {"Group 0 Header", "lblCosto", ReportFieldDef::Text},
        {"Group 0 Header", "lblPercUso", ReportFieldDef::Text},
        {"Group 0 Header", "lblPeso", ReportFieldDef::Text},
        {"Group 0 Header", "lblVolume", ReportFieldDef::Text},
        {"Group 0 Header", "imgLogoAzienda", ReportFieldDef::Picture},
        {"Group 0 Header", "imgFull", ReportFieldDef::Picture},
        {"Group 0 Header", "imgFullInv", ReportFieldDef::Picture},
        {"Group 0 Header", "imgFullSide", ReportFieldDef::Picture},
        {"Group 0 Header", "imgFullFront", ReportFieldDef::Picture},
        {"Group 0 Header", "imgFullTop", ReportFieldDef::Picture},
        {"Group 1 Header", "Subreport", ReportFieldDef::Subreport},
        {"Group 1 Header", "imgStep", ReportFieldDef::Picture},
    };
    for (const char* name : {"Anteprima3D", "PianoDiCarico"}) {
        const ReportDef def = ReportLoader::load(file, QLatin1String(name));
        // Rows grouped first by container, then by loading step.
        ASSERT_EQ(def.groups.size(), 2u) << name;
        EXPECT_TRUE(def.groups[0].columns.contains(QStringLiteral("MG04_CONTCOUNT")));
        EXPECT_EQ(def.groups[1].columns, QStringList(QStringLiteral("STEPVIEW")));
        for (const Expected& e : fields) {
            const ReportSectionDef* section = sectionNamed(def, QLatin1String(e.section));
            ASSERT_NE(section, nullptr) << name << " " << e.section;
            EXPECT_EQ(section->group, QByteArray(e.section).contains('0') ? 0 : 1);
            const ReportFieldDef* field = fieldNamed(*section, QLatin1String(e.field));
            ASSERT_NE(field, nullptr) << name << " " << e.field;
            EXPECT_EQ(field->kind, e.kind) << name << " " << e.field;
            EXPECT_TRUE(field->source.isEmpty()) << e.field << " is filled by the program";
        }
    }
}

TEST(ShippedDefinitions, DetailReportsReadOnlyColumnsOfTheStepStatement) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QSet<QString> columns = {"MG04_CONTID_MG01",
                                   "MG04_CONTNUM",
                                   "MG04_CONTCOUNT",
                                   "STEPVIEW",
                                   "MG04_BOXCOLOR",
                                   "MG04_BOXCODE",
                                   "QTA",
                                   "MG02_LENGTH",
                                   "MG02_WIDTH",
                                   "MG02_HEIGHT",
                                   "MG04_DESTIN",
                                   "MG04_CLIENTE_AN04",
                                   "MG04_CLI_RAGSOC"};
    for (const char* name : {"DettaglioStepY", "DettaglioStepX"}) {
        const ReportDef def =
            ReportLoader::load(folder.file(QStringLiteral("ReportLoad.xml")), QLatin1String(name));
        int bound = 0;
        for (const ReportSectionDef& section : def.sections) {
            for (const ReportFieldDef& field : section.fields) {
                QStringList used = field.source.split(QLatin1Char(','), Qt::SkipEmptyParts);
                if (!field.backSource.isEmpty())
                    used << field.backSource;
                for (const QString& column : used) {
                    ++bound;
                    EXPECT_TRUE(columns.contains(column.trimmed()))
                        << name << " reads " << column.toStdString();
                }
            }
        }
        EXPECT_GE(bound, 6) << name;
    }
}

} // namespace
