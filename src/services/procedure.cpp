// Reporting side of the procedure frame.
#include "services/procedure.h"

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
    report(currentExceptionText());
}
