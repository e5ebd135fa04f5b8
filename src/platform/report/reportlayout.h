// Lays a report's rows out into pages: walks the rows with their group
// breaks, raises the print callback before each section, turns the section's
// fields into drawing items and places them, page header and footer on every
// page, sub-report rows flowing on to the next page when a section outgrows
// one.
#pragma once

#include "platform/report/reportdocument.h"

#include <functional>
#include <optional>
#include <vector>

class Report;

class ReportLayout {
public:
    explicit ReportLayout(Report& report) : m_report(report) {}

    // Throws ReportError (see Report::render).
    ReportDocument run();

private:
    // Items of one printed section or sub-report line, relative to its top
    // left corner.
    struct Band {
        double height = 0;
        std::vector<ReportItem> items;
    };
    // A printed section of the main report: its own fields, and the lines of
    // a sub-report that flow below the sub-report field's top.
    struct Block {
        Band fixed;
        double flowLeft = 0;
        double flowTop = 0;
        double flowMinHeight = 0;
        double bottomPad = 0;
        std::vector<Band> flow;
        std::optional<Band> flowHeader;
    };

    // Calls `section` with each section index in print order, the data
    // source's recordset standing on the section's row.
    static void walk(Report& report, const std::function<void(int)>& section);
    // The section printed for the current row; none when the print callback
    // left it out.
    std::optional<Band> band(Report& report, int section, Block* block);
    // The lines of a sub-report; empty when its rows cannot be read.
    std::vector<Band> subreportLines(Report& sub, double width, std::optional<Band>* header);

    void place(const Block& block, bool pageBreakBefore);
    void placeBand(const Band& band, double x, double y);
    void newPage();
    double contentTop() const;
    double contentBottom() const;

    Report& m_report;
    ReportDocument m_doc;
    double m_y = 0;
    bool m_pageEmpty = true;
    int m_pageHeader = -1;
    int m_pageFooter = -1;
};
