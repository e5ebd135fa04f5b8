// Report: one report control of the program. It loads a definition by name
// from a definitions file, reads its rows through a data source (a Jet
// connection string and a record source), and lays the rows out into a
// ReportDocument, section by section.
//
// The program takes part through two callbacks, as the report controls'
// events did:
// - onOpen, raised when the report opens, before its rows are read: a
//   sub-report's handler sets its record source here, once per showing;
// - onPrint(section index), raised before each section is printed, with the
//   data source's recordset standing on the section's row: the handler fills
//   fields with texts, pictures and sub-reports, or leaves the section out
//   for that row.
// A field keeps what the program last gave it until it is given something
// else; fields bound to a column (`source`) show the row's value each time.
//
// Sub-reports: a Subreport field given another Report prints that report's
// rows inside the section (its report header as column captions, one detail
// per row, its report footer), and the section grows to hold them. A
// sub-report whose rows cannot be read prints empty and is reported through
// onDataError of the report being printed; the print goes on.
#pragma once

#include "platform/report/reportdefinition.h"
#include "platform/report/reportdocument.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace jet {
class Connection;
class Recordset;
} // namespace jet

class Report;

class ReportField {
public:
    const QString& name() const { return m_def->name; }
    ReportFieldDef::Kind kind() const { return m_def->kind; }
    const ReportFieldDef& definition() const { return *m_def; }

    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    QImage picture() const { return m_picture; }
    void setPicture(const QImage& picture) { m_picture = picture; }
    Report* subreport() const { return m_subreport; }
    void setSubreport(Report* report) { m_subreport = report; }
    // Gives the field back the text of its definition (a caption stays, a
    // field the program fills becomes empty) and drops its picture; the
    // sub-report link stays.
    void clear();

private:
    friend class ReportSection;
    explicit ReportField(const ReportFieldDef* def);

    const ReportFieldDef* m_def;
    QString m_text;
    QImage m_picture;
    Report* m_subreport = nullptr;
};

class ReportSection {
public:
    const QString& name() const { return m_def->name; }
    ReportSectionDef::Kind kind() const { return m_def->kind; }
    const ReportSectionDef& definition() const { return *m_def; }
    int fieldCount() const { return int(m_fields.size()); }
    ReportField& field(int index) { return *m_fields.at(index); }
    // Throws ReportError when the section has no field of that name.
    ReportField& field(const QString& name);
    ReportField* findField(const QString& name);
    // From the print callback: the section is not printed for the row it
    // stands on, and its sub-report does not open. Each print of the
    // section starts as printed.
    void leaveOut() { m_leftOut = true; }

private:
    friend class Report;
    ReportSection(const ReportSectionDef* def, const QString& reportName);

    const ReportSectionDef* m_def;
    QString m_reportName;
    std::vector<std::unique_ptr<ReportField>> m_fields;
    bool m_leftOut = false;
};

class ReportDataSource {
public:
    ReportDataSource();
    ~ReportDataSource();

    QString connectionString() const { return m_connectionString; }
    void setConnectionString(const QString& connectionString);
    QString recordSource() const { return m_recordSource; }
    void setRecordSource(const QString& sql) { m_recordSource = sql; }
    // The open recordset while the report prints, standing on the row being
    // printed; null before and after.
    jet::Recordset* recordset() const { return m_recordset.get(); }

private:
    friend class Report;
    friend class ReportLayout;
    // Opens the record source (an empty one gives no rows). Throws
    // ReportError with the database's message.
    void open(const QString& reportName);
    void close();

    QString m_connectionString;
    QString m_recordSource;
    std::unique_ptr<jet::Connection> m_connection;
    std::shared_ptr<jet::Recordset> m_recordset;
};

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Loads the definition `name` from the definitions file, replacing the
    // one loaded before (fields lose what they were given). Throws
    // ReportError naming the file; the report is then empty.
    void load(const QString& file, const QString& name);
    void setDefinition(ReportDef def);
    bool isLoaded() const { return !m_def.name.isEmpty(); }
    QString name() const { return m_def.name; }
    const ReportDef& definition() const { return m_def; }

    ReportDataSource& dataSource() { return m_data; }

    int sectionCount() const { return int(m_sections.size()); }
    ReportSection& section(int index) { return *m_sections.at(index); }
    // Throws ReportError when the report has no section of that name.
    ReportSection& section(const QString& name);
    ReportSection* findSection(const QString& name);

    void setOnOpen(std::function<void()> handler) { m_onOpen = std::move(handler); }
    void setOnPrint(std::function<void(int)> handler) { m_onPrint = std::move(handler); }
    void setOnDataError(std::function<void(const QString&)> handler) {
        m_onDataError = std::move(handler);
    }

    // Prints the report into a new document. Throws ReportError when the
    // report is not loaded or its own rows cannot be read; an exception of a
    // callback ends the print and reaches the caller.
    ReportDocument render();

private:
    friend class ReportLayout;
    void raiseOpen();
    // Raises onPrint for the section; false when the handler left it out.
    bool raisePrint(int section);
    void raiseDataError(const QString& message);

    ReportDef m_def;
    ReportDataSource m_data;
    std::vector<std::unique_ptr<ReportSection>> m_sections;
    std::function<void()> m_onOpen;
    std::function<void(int)> m_onPrint;
    std::function<void(const QString&)> m_onDataError;
};
