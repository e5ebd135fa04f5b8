// What the route procedures of the main window share: the connection of the
// pallet table (the one its recordset was opened on, so the writer and every
// reader of MG02_ORDER meet on one table), the company's position, and the
// messages they have in common.
#pragma once

#include <QString>

class fMain;
namespace jet {
class Connection;
}

namespace RouteCommon {

// The connection of fMain::rstBoxes; throws when the window has none.
jet::Connection& palletConnection(fMain& window);

struct Company {
    double latitude = 0;
    double longitude = 0;
    QString name; // trimmed
    QString code; // AN05_CODE as text
};
// The company row as it stands in rstAziende. Throws when it cannot be read.
Company company(fMain& window);
// True when the company has a position other than 0, 0; otherwise shows the
// message that sends the user to the company card and returns false.
bool companyGeolocated(fMain& window, const Company& c);
// Whether the destination `code` is still in the master data (another
// workstation may delete it while a route command waits).
bool destinationStored(const QString& code);
// Shows a task dialog of the route functions (icon 3, one button).
void tell(fMain& window, const QString& title, const QString& main, const QString& content);
// The map site's base address, a setting.
QString mapSite();
// True when every code can travel in the point list; else shows a message
// naming the first that cannot.
bool codesFitPointList(fMain& window, const QStringList& codes);

} // namespace RouteCommon
