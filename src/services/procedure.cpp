// Reporting side of the procedure frame.
#include "services/procedure.h"

#include "services/databasefailure.h"
#include "services/errorreport.h"

#include <QCoreApplication>

void Procedure::report(const QString& description) const {
    ErrorReport::show(m_routine, m_line, description);
}

QString Procedure::currentExceptionText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QCoreApplication::translate("Procedure", "Errore sconosciuto");
    }
}

void Procedure::reportCurrentException() const {
    reportCurrent(m_routine, m_line);
}

void Procedure::reportCurrent(const QString& routine, int line) {
    // A file another program holds, a full disk, a file that cannot be
    // written, a column another workstation dropped: the planner's to act
    // on, said in the layer's own words, which name the file (and the
    // table and column); no statement of the program failed.
    if (DatabaseFailure::currentIsPassing() || DatabaseFailure::currentIsColumnGone()) {
        ErrorReport::showRefusal(currentExceptionText());
        return;
    }
    ErrorReport::show(routine, line, currentExceptionText());
}
