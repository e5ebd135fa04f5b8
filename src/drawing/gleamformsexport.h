// Symbol visibility of the Gleamforms shared library: exported while the
// library itself builds, imported by everything that links it.
#pragma once

#include <QtCore/qglobal.h>

#if defined(GLEAMFORMS_LIBRARY)
#define GLEAMFORMS_EXPORT Q_DECL_EXPORT
#else
#define GLEAMFORMS_EXPORT Q_DECL_IMPORT
#endif
