// Bookkeeping of failures skipped statement by statement.
#include "services/resumenext.h"

#include "services/procedure.h"

void ResumeNext::fail(const QString& description) {
    if (m_failures++ == 0)
        m_firstError = description;
}

void ResumeNext::clear() {
    m_failures = 0;
    m_firstError.clear();
}

void ResumeNext::noteCurrentException() noexcept {
    try {
        fail(Procedure::currentExceptionText());
    } catch (...) {
        // Out of memory while keeping the text: the count still tells.
        ++m_failures;
    }
}
