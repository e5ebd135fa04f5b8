// The illustrated load-plan report of the 3D viewer: the main report
// ("Anteprima3D" for the current result, "PianoDiCarico" for a stored plan)
// with one container section per container and one loading-step section per
// step, and the step detail inside each step section.
//
// Each container reads the step column of its own loading side: the main
// statement joins the Y rows of the containers loaded through the width
// (loading side 0 or Null) to the X rows of the others, and each step's
// detail reads the same variant. A container without loads gets a row
// without boxes, which prints its container section and no step. The
// detail definition follows the viewer's shown container, as both variants
// lay out the same columns.
//
// While the report renders, the container section is filled with the
// container's figures and its five views, the step section with the step's
// picture; every field is emptied before it is filled, so nothing of an
// earlier container or step shows through. Problems that do not stop the
// print (a missing picture, a step detail that cannot be read) are
// collected, so the caller shows one message per print.
#pragma once

#include "platform/report/report.h"

#include <QString>
#include <QStringList>

class LoadPlanReport {
public:
    struct Settings {
        QString dataFolder;          // ends in "/": the definitions file and the logo
        QString printsFolder;        // ends in "/": the snapshot pictures
        QString connectionString;    // of the 3D database
        int tipoVisualizzazione = 0; // 0 current result, 1 stored load plan
        bool loadFromWidth = true;   // the viewer's shown container
    };

    LoadPlanReport();

    // Loads and binds both reports, links the detail and renders. Throws
    // ReportError (definitions file, report name, section, field, data).
    ReportDocument build(const Settings& settings);

    // What went wrong without stopping the print: the steps whose detail
    // could not be read ("Container 17_1_1_ step 3"), the picture files that
    // were missing or unreadable.
    QStringList failedSteps() const { return m_failedSteps; }
    QStringList missingPictures() const { return m_missingPictures; }

    // The statements (Y variant for width-loaded containers, X otherwise).
    static QString mainStatement();
    static QString detailStatement(bool yVariant, const QString& contId, const QString& contNum,
                                   const QString& contCount, const QString& step);

    Report& rptPdc() { return m_pdc; }
    Report& rptDett() { return m_dett; }

    // The handlers of the two reports' events.
    void rptPdc_OnPrint(int section);
    void rptDett_OnOpen();

private:
    void fillContainer(ReportSection& section, const QString& prefix);
    void fillStep(ReportSection& section, const QString& prefix);
    void setPicture(ReportSection& section, const QString& field, const QString& file);
    QString currentStep() const;

    Settings m_settings;
    Report m_pdc;
    Report m_dett;
    QStringList m_failedSteps;
    QStringList m_missingPictures;
};
