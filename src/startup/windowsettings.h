// What the stored window settings share: the registry opened at a window's
// section, numbers written as text, the window's state and placement, the
// fitting of a restored placement onto the screens of the desktop, and what
// the saves say when the settings cannot be written.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QRect;
class QWidget;
class cRegistry;

namespace WindowSettings {

// The program's registry, set to the current user's section of `frm`.
cRegistry& registryAt(const QWidget* frm);
// Writes `value` as text under `name`; false, reporting nothing, when the
// settings file took no write.
bool writeNumber(cRegistry& reg, const char* name, qint64 value);
// 0 normal, 1 minimised, 2 maximised.
int stateOf(const QWidget* frm);
// A window's outer placement, its frame included (see FramedPlacement).
QRect placementOf(const QWidget* frm);
// Sets a window's normal outer placement, frame included. A hidden window
// that is to open maximised keeps the placement as the one it returns to
// when restored.
void setPlacement(QWidget* frm, const QRect& outer);

// Why the settings file cannot be read, in the user's words, or empty text
// when it can (or is missing, which is the first run).
QString storeProblem();

// Whether the window settings may be written now. A settings file that
// cannot be read, or that the user made read-only, is never written; then
// `unsaved` gets an item for sayUnsaved() naming the file and why, the first
// time in this run that the file is so.
bool storeWritable(QStringList& unsaved);

// The item for sayUnsaved() naming the settings file that took no write.
QString storeNotWritten();

// True the first time `what` is asked in this run (the life of the
// program's registry object): a file that stays unwritable is named once,
// however many windows close.
bool firstTimeThisRun(const QString& what);

// True the first time in this run that the settings file is to be named as
// unreadable for `problem` (storeProblem()'s words): the start names it, and
// the saves of the same run then leave it unnamed; a file that only became
// unreadable later is named by the first save.
bool firstTimeUnreadable(const QString& problem);

// Runs `writes` (the settings files written, values read from the windows
// beforehand) on a thread of its own while the calling window's thread turns
// its message loop for everything but the planner's input, under the busy
// pointer, so a close on a busy disk never holds the window still; then
// throws what `writes` threw. Nothing the loop runs meanwhile may write the
// settings. Without a graphical application (no loop to turn), `writes`
// runs here.
void writeBeside(const std::function<void()>& writes);

// Says in one warning what could not be saved, each item as "le larghezze
// delle colonne: ..."; nothing when `unsaved` is empty.
void sayUnsaved(const QStringList& unsaved, QWidget* owner);

// The start of a message about stored values that are not numbers: where
// they lie (the settings file and the section of `frm`) and which they are,
// each written as name = "text". The caller says what follows from it.
QString notNumbers(const QWidget* frm, const QStringList& values);

// Pixels of a stored edge or size in twips, kept within what a window can
// take, so a hand-edited number never overflows the window's arithmetic.
int pixelsOfTwips(double twips, int twipsPerPixel);

// Where a window whose placement comes from the settings opens, given the
// available areas of the desktop's screens (the primary one first): the
// placement itself when it lies wholly on one screen; one that only meets a
// screen is cut to that screen's size and moved onto it; one on no screen
// (or with no size) gives way to `fallback`, fitted the same way onto the
// screen it meets, else onto the first one. Without screens nothing moves.
QRect fitOnScreens(const QRect& wanted, const QList<QRect>& screens, const QRect& fallback);

// The available areas of the desktop's screens, the primary one first.
QList<QRect> desktopScreens();

// Fits the normal placement of a window not yet shown onto the desktop's
// screens as fitOnScreens() says; its state is left as it is.
void keepOnScreens(QWidget* frm, const QRect& fallback);

} // namespace WindowSettings
