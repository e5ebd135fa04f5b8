// The main window on a fresh data folder with a few stored load plans whose
// statistics are worked out by hand in the tests, and a way to run a print
// and read back what its preview showed.
#pragma once

#include "mainwindowfixture.h"
#include "platform/grid/cellstyle.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportpreviewdialog.h"
#include "support/pdfreader.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

struct PrintedReport {
    bool shown = false;
    QString title;
    QString splitCaption;
    QStringList captions;      // the shown columns
    QList<QStringList> rows;   // the shown columns' texts
    QList<QColor> rowColours;  // as the row-style callback left them
    QList<QColor> cellColours; // as the colour-cell callback left them
    PdfContent pdf;
};

class ReportsFixture : public MainWindowFixture {
protected:
    void run(const QString& sql, const std::shared_ptr<jet::Connection>& on = bMain::cnDati) {
        on->Execute(sql);
    }

    // Three plans: two shipped on 5 March 2024, one planned in 2024 and
    // shipped on 10 January 2025. Containers 11 and 12 of plan 1 and 21 of
    // plan 2 share a name; 22 has a name with "totale" in it.
    void storePlans() {
        run("INSERT INTO PC01_HEAD (PC01_ID, PC01_ANNO, PC01_NUM, PC01_DATASPED, PC01_CODICE_AN04) "
            "VALUES (1, 2024, 1, #2024-03-05#, 'C1'), (2, 2024, 2, #2024-03-05#, 'O''Hara'), "
            "(3, 2024, 3, #2025-01-10#, NULL)");
        run("INSERT INTO PC02_CONTAINERS (PC02_ID, PC02_ID_PC01, PC02_CONTNAME, PC02_CONTNUM, "
            "PC02_COSTO, PC02_PERCUSO, PC02_KMTARIFFA) VALUES "
            "(11, 1, 'TIR 13.6', 7, 1000, 80.1234, 500), (12, 1, 'TIR 13.6', 7, 1200, 50, 600), "
            "(21, 2, 'TIR 13.6', 7, 900, 40, 400), (22, 2, 'Totale camion', 7, 300, 10, 100), "
            "(31, 3, 'TIR 13.6', 7, 700, 30, 300)");
        const char* boxes[] = {
            "1, 11, 'A', 2.5, 3.1, 12.34567, 10, 1.234567, 'C1', 'Rossi', 1000",
            "1, 11, 'A', 2.5, 3.1, 12.34567, 10, 1.234567, 'C1', 'Rossi', 1000",
            "1, 11, 'A', 2.5, 3.1, 12.34567, 10, 1.234567, 'C1', 'Rossi', 1000",
            "1, 11, 'B', 1, 1.25, 5, 20, 0.25, 'C1', 'Rossi', 500",
            "1, 12, 'A', 2.5, 3.1, 12.34567, 10, 1.234567, 'C1', 'Rossi', 1000",
            "1, 12, 'A', 2.5, 3.1, 12.34567, 10, 1.234567, 'C1', 'Rossi', 1000",
            "2, 21, 'C', 4, 10, 9, 1, 9, 'OH', 'O''Hara & <figli>', 0",
            "2, 22, 'D', 1, 1, 3, 3, 1, 'OH', 'O''Hara & <figli>', 600",
            "3, 31, 'E', 5, 5, 7, 7, 1, 'C1', 'Rossi', 1400",
        };
        for (const char* box : boxes)
            run(QStringLiteral("INSERT INTO PC03_BOXES (PC03_ID_PC01, PC03_ID_PC02, PC03_BOXCODE, "
                               "PC03_PERCVOLUME, PC03_PERCUSO, PC03_INCIDENZA, PC03_PZXPALLET, "
                               "PC03_INCPEZZO, PC03_CLIENTE_AN04, PC03_CLI_RAGSOC, PC03_VALORE, "
                               "PC03_BOXID_MG02) "
                               "VALUES (") +
                QString::fromLatin1(box) + QStringLiteral(", 1)"));
        run("INSERT INTO PC04_ROUTES (PC04_ID_PC01, PC04_KM_TER) VALUES (1, 120), (1, 80), (3, "
            "350)");
    }

    // Runs `start` and reads the preview it opens: the grid's shown texts
    // and colours and the text of the PDF its pages make.
    PrintedReport printed(const std::function<void()>& start) {
        PrintedReport report;
        DataGrid* grid = window->gridStampa;
        auto rowConn = QObject::connect(
            grid, &DataGrid::fetchRowStyle,
            [&](const QVariant&, CellStyle* style) { report.rowColours << style->backColor; });
        auto cellConn = QObject::connect(grid, &DataGrid::fetchCellStyle,
                                         [&](int, const QVariant&, CellStyle* style) {
                                             report.cellColours << style->backColor;
                                         });
        QTemporaryDir dir;
        // Polled: the layout lets events through before the preview opens.
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<ReportPreviewDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer.stop();
            report.shown = true;
            report.title = dialog->windowTitle();
            report.splitCaption = grid->splitCaption();
            for (int c = 0; c < grid->columnCount(); ++c)
                if (grid->column(c)->isVisible())
                    report.captions << grid->column(c)->caption();
            for (int r = 0; r < grid->rowCountShown(); ++r) {
                QStringList texts;
                for (int c = 0; c < grid->columnCount(); ++c)
                    if (grid->column(c)->isVisible())
                        texts << grid->cellText(r, c);
                report.rows << texts;
            }
            const QString path = dir.filePath(QStringLiteral("report.pdf"));
            QString error;
            EXPECT_TRUE(dialog->preview()->document().writePdf(path, &error))
                << error.toStdString();
            report.pdf = readPdf(path);
            dialog->reject();
        });
        timer.start();
        start();
        timer.stop();
        QObject::disconnect(rowConn);
        QObject::disconnect(cellConn);
        return report;
    }

    void chooseDates(const QString& year, const QString& month, const QString& day) {
        window->AddVociPdcFilter();
        ASSERT_TRUE(window->bVociPdcCaricate);
        for (auto [combo, text] :
             {std::pair{window->cmbStatsAnno, year}, std::pair{window->cmbStatsMese, month},
              std::pair{window->cmbStatsGiorno, day}}) {
            if (!text.isEmpty() && !combo->items().contains(text))
                combo->addItem(text);
            combo->setListIndex(text.isEmpty() ? 0 : int(combo->items().indexOf(text)) + 1);
            ASSERT_EQ(combo->text(), text);
        }
    }

    static const QColor kWhite;
    static const QColor kYellow;
};

inline const QColor ReportsFixture::kWhite = QColor(255, 255, 255);
inline const QColor ReportsFixture::kYellow = QColor(255, 255, 204);
