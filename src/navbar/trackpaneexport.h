// Symbol visibility of the Trackpane shared library: exported while the
// library itself builds, imported by everything that links it.
#pragma once

#include <QtCore/qglobal.h>

#if defined(TRACKPANE_LIBRARY)
#define TRACKPANE_EXPORT Q_DECL_EXPORT
#else
#define TRACKPANE_EXPORT Q_DECL_IMPORT
#endif
