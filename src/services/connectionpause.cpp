// Close-and-reopen of the long-lived connections.
#include "services/connectionpause.h"

#include "platform/jet/connection.h"
#include "services/databasefailure.h"

#include <algorithm>

void ConnectionPause::close(const std::shared_ptr<jet::Connection>& cn) {
    if (!cn || cn->State() != jet::adStateOpen)
        return;
    if (std::find(m_closed.begin(), m_closed.end(), cn) != m_closed.end())
        return;
    cn->Close();
    m_closed.push_back(cn);
}

bool ConnectionPause::reopen() {
    bool all = true;
    for (const auto& cn : m_closed) {
        try {
            if (cn->State() != jet::adStateOpen)
                cn->Open();
        } catch (...) {
            if (all)
                m_failure = DatabaseFailure::currentText(cn->DataSource());
            all = false;
        }
    }
    m_closed.clear();
    return all;
}
