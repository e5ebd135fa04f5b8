// The module state of bMain: defined apart from the procedures so that every
// window and service can link against it.
#include "startup/bmain.h"

namespace bMain {

std::shared_ptr<cFunction> oFunction;
std::shared_ptr<cRegistry> oRegistry;
std::shared_ptr<cSetting> oSetting;

QString sLingua;
bool bPrimoPaint = false;
bool bClientMode = false;

QString sPathApp;
QString sPathDati;
QString sPathStampe;
QString sPathHelp;

QString sDbLocale;
QString sDbDefault;
QString sDbTemp;
QString sDb3D;
QString sDbBoxData;

int nDbCondiviso = 0;

qint16 nDatabaseContainer = 1;
qint16 nDatabasePallet = 1;
qint16 nDatabaseArticoli = 2;

std::shared_ptr<jet::Connection> cnLocale;
std::shared_ptr<jet::Connection> cnDati;
std::shared_ptr<jet::Connection> cnTemp;

double nContatoreOptim = 0;

} // namespace bMain
