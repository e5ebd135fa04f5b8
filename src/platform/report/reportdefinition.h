// A report definition as the definitions file describes it: page set-up,
// grouping of the rows, and sections of fields placed in millimetres.
// Plain data; the loader fills it and a Report prints from it.
#pragma once

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

struct ReportFieldDef {
    enum Kind { Text, Picture, Subreport, Box, Line };

    Kind kind = Text;
    QString name;
    QRectF rect; // millimetres from the section's top left corner
    // Text fields: a fixed text, or the value of a column of the current
    // row (`source`), shown by `format` between `prefix` and `suffix`.
    // Formats: "" plain text, "nN" a number with N decimals and grouping,
    // "d" a date. "{Page}", "{Pages}" and "{Date}" in a fixed text become the
    // page number, the page count and the day of the print.
    QString text;
    QString source;
    // With a joining text, `source` names several columns separated by
    // commas, and their values are written one after the other with it in
    // between ("MG02_LENGTH,MG02_WIDTH,MG02_HEIGHT" with "x").
    QString join;
    QString format;
    QString prefix;
    QString suffix;
    QFont font;
    QColor color = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
    // Background and border (texts and boxes). `backSource` takes the
    // background from a column holding a colour number (red + 256 x green +
    // 65536 x blue).
    QColor back;
    QString backSource;
    QColor borderColor = Qt::black;
    double borderWidth = 0;
    double padding = 1; // millimetres of text inset on the left and right
};

struct ReportSectionDef {
    enum Kind {
        ReportHeader,
        PageHeader,
        GroupHeader,
        Detail,
        GroupFooter,
        PageFooter,
        ReportFooter
    };

    Kind kind = Detail;
    QString name;
    int group = -1; // the group level of a group header or footer
    double height = 0;
    bool visible = true;
    bool pageBreakBefore = false;
    // A section printed at the top of every page that continues it (a
    // sub-report's column captions).
    bool repeat = false;
    std::vector<ReportFieldDef> fields;
};

struct ReportGroupDef {
    QString name;
    QStringList columns; // rows with equal values in these columns form one group
};

struct ReportDef {
    QString name;
    QString title;
    QSizeF paper{210, 297}; // millimetres, as oriented
    QMarginsF margins{10, 10, 10, 10};
    QString recordSource; // the default; the program usually sets its own
    std::vector<ReportGroupDef> groups;
    std::vector<ReportSectionDef> sections;
};
