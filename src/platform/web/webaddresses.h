// Where the web look-ups go and how long they may take, kept as per-user
// settings (organisation "OrvantoWorks", group "Web") so that a workstation
// can point them at another service and tests at a server of their own.
#pragma once

#include <QString>

namespace web {

// Base address of the geocoding service, without a trailing "/"; the
// requests add "/search?format=json&q=…".
QString geocodingBase();
void setGeocodingBase(const QString& base);

// Base address of the maker's route service; the requests add
// "/maps/get-routes.php?PC=…".
QString routeBase();
void setRouteBase(const QString& base);

// Longest wait for a whole answer, milliseconds (default 15000).
int requestTimeoutMs();
void setRequestTimeoutMs(int ms);

// Pause, in seconds, with window events going on, after a request that
// brought no answer text (default 5: the pause lasts five to six seconds).
int emptyAnswerPauseSeconds();
void setEmptyAnswerPauseSeconds(int seconds);

} // namespace web
