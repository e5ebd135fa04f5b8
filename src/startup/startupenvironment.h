// What start-up asks of the system: the folder of the program file and the
// user's documents folder (which stands in for the common documents folder).
// Tests and the run script may set either; the setting holds until reset.
#pragma once

#include <QString>

namespace StartupEnvironment {

// The folder of the program file, without a closing "/" (as the system
// gives it), or the folder set with setProgramFolder.
QString programFolder();
void setProgramFolder(const QString& folder);

// The user's documents folder, or the folder set with setDocumentsFolder;
// empty text when the system knows none (the query "failed").
QString documentsFolder();
void setDocumentsFolder(const QString& folder);

// Back to what the system says.
void reset();

} // namespace StartupEnvironment
