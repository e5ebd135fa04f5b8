// The texts of the route functions that do not touch a window or a
// database: numbers read from outside answers, the point list of the route
// page, and the addresses of the map site's pages. Every query value is
// percent-encoded, so a name with "&", "#" or blanks reaches the page whole.
#pragma once

#include <QString>

namespace RouteTexts {

// Reads a number the plain way, whatever the locale: blanks, tabs and line
// breaks are skipped, a point is the decimal separator, an exponent may
// follow ("1.5e2"). The text must be the number and nothing else: *ok is
// false (and the result 0) for a text that is no number or holds more than
// one ("12,5", "150km", "1.2.3"), so that the number a text merely begins
// with is never taken for the number given.
double readPlain(const QString& text, bool* ok = nullptr);

// True when a point code can travel in the point list: "|" and "*" are its
// separators.
bool fitsPointList(const QString& code);

// One item of the point list: number|code|latitude|longitude|km*, the
// numbers written with a point and no trailing zeros.
QString pointItem(long number, const QString& code, double latitude, double longitude, double km);

// The company name as the pages receive it: without apostrophes.
QString pageName(const QString& name);

// "<base>/maps/routes.php?LAT=…&LNG=…&RGS=…&PNTS=…[&PC=…]&TIPO=…"; the PC key
// is left out when `requestKey` is null. The separators of the point list
// stay as they are; everything else of each value is percent-encoded.
QString routePageAddress(const QString& base, double latitude, double longitude,
                         const QString& name, const QString& points, const QString& requestKey,
                         int routeEnd);

// "<base>/maps/mappa-azienda.php?LAT=…&LNG=…&RGS=…".
QString companyMapAddress(const QString& base, double latitude, double longitude,
                          const QString& name);

} // namespace RouteTexts
