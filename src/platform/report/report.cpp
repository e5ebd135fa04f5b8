// The report control: definition, fields and data source, and the two
// callbacks; the layout itself is ReportLayout's.
#include "platform/report/report.h"

#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportloader.h"

ReportField::ReportField(const ReportFieldDef* def) : m_def(def), m_text(def->text) {}

void ReportField::clear() {
    m_text = m_def->text;
    m_picture = QImage();
}

ReportSection::ReportSection(const ReportSectionDef* def, const QString& reportName)
    : m_def(def), m_reportName(reportName) {
    for (const ReportFieldDef& field : def->fields)
        m_fields.push_back(std::unique_ptr<ReportField>(new ReportField(&field)));
}

ReportField* ReportSection::findField(const QString& name) {
    for (auto& field : m_fields) {
        if (field->name() == name)
            return field.get();
    }
    return nullptr;
}

ReportField& ReportSection::field(const QString& name) {
    if (ReportField* field = findField(name))
        return *field;
    throw ReportError(
        QStringLiteral("Il report \"%1\" non ha il campo \"%2\" nella sezione \"%3\".")
            .arg(m_reportName, name, this->name()));
}

ReportDataSource::ReportDataSource() = default;
ReportDataSource::~ReportDataSource() = default;

void ReportDataSource::setConnectionString(const QString& connectionString) {
    if (connectionString != m_connectionString)
        m_connection.reset();
    m_connectionString = connectionString;
}

void ReportDataSource::open(const QString& reportName) {
    close();
    if (m_recordSource.trimmed().isEmpty())
        return;
    try {
        if (!m_connection) {
            m_connection = std::make_unique<jet::Connection>();
            m_connection->Open(m_connectionString);
        }
        auto rs = std::make_shared<jet::Recordset>();
        rs->Open(m_recordSource, *m_connection);
        m_recordset = std::move(rs);
    } catch (const jet::Error& e) {
        m_connection.reset();
        throw ReportError(QStringLiteral("I dati del report \"%1\" non si possono leggere: %2")
                              .arg(reportName, e.description()));
    }
}

void ReportDataSource::close() {
    m_recordset.reset();
}

Report::Report() = default;
Report::~Report() = default;

void Report::load(const QString& file, const QString& name) {
    setDefinition(ReportDef());
    setDefinition(ReportLoader::load(file, name));
}

void Report::setDefinition(ReportDef def) {
    m_sections.clear();
    m_def = std::move(def);
    if (!m_def.recordSource.isEmpty())
        m_data.setRecordSource(m_def.recordSource);
    for (const ReportSectionDef& section : m_def.sections)
        m_sections.push_back(
            std::unique_ptr<ReportSection>(new ReportSection(&section, m_def.name)));
}

ReportSection* Report::findSection(const QString& name) {
    for (auto& section : m_sections) {
        if (section->name() == name)
            return section.get();
    }
    return nullptr;
}

ReportSection& Report::section(const QString& name) {
    if (ReportSection* section = findSection(name))
        return *section;
    throw ReportError(
        QStringLiteral("Il report \"%1\" non ha la sezione \"%2\".").arg(m_def.name, name));
}

void Report::raiseOpen() {
    if (m_onOpen)
        m_onOpen();
}

bool Report::raisePrint(int section) {
    ReportSection& printed = *m_sections.at(section);
    printed.m_leftOut = false;
    if (m_onPrint)
        m_onPrint(section);
    return !printed.m_leftOut;
}

void Report::raiseDataError(const QString& message) {
    if (m_onDataError)
        m_onDataError(message);
}

ReportDocument Report::render() {
    if (!isLoaded())
        throw ReportError(QStringLiteral("Nessun report è stato caricato."));
    try {
        return ReportLayout(*this).run();
    } catch (const jet::Error& e) {
        m_data.close();
        throw ReportError(QStringLiteral("Il report \"%1\" non si può stampare: %2")
                              .arg(m_def.name, e.description()));
    }
}
