// FolderSystem: returns the path of a special folder (desktop, documents,
// application data, programs …) named by a FolderConstant, each carrying
// the standard Windows folder number that stored designs and callers pass.
// On Linux each number maps to the folder a user expects there (the shared
// documents folder is the user's documents folder); a number without such
// a folder, or whose folder does not exist, gives an empty text. Shown, it
// is a fixed 20 × 20 pixel picture; placed through ControlFactory it stays
// hidden at run time.
#pragma once

#include "drawing/gleamformsexport.h"

#include <QWidget>

namespace Gleamforms {

class GLEAMFORMS_EXPORT FolderSystem : public QWidget {
    Q_OBJECT
public:
    enum FolderConstant : qint32 {
        CSIDL_ALTSTARTUP = 0x1D,
        CSIDL_APPDATA = 0x1A,
        CSIDL_BITBUCKET = 0x0A,
        CSIDL_CONTROLS = 0x03,
        CSIDL_COOKIES = 0x21,
        CSIDL_DESKTOP = 0x00,
        CSIDL_DESKTOPDIRECTORY = 0x10,
        CSIDL_DRIVES = 0x11,
        CSIDL_FAVORITES = 0x06,
        CSIDL_FONTS = 0x14,
        CSIDL_HISTORY = 0x22,
        CSIDL_INTERNET = 0x01,
        CSIDL_INTERNET_CACHE = 0x20,
        CSIDL_LOCAL_APPDATA = 0x1C,
        CSIDL_MYPICTURES = 0x27,
        CSIDL_NETHOOD = 0x13,
        CSIDL_NETWORK = 0x12,
        CSIDL_PERSONAL = 0x05,
        CSIDL_PRINTERS = 0x04,
        CSIDL_PRINTHOOD = 0x1B,
        CSIDL_PROFILE = 0x28,
        CSIDL_PROGRAM_FILES = 0x26,
        CSIDL_PROGRAM_FILES_COMMON = 0x2B,
        CSIDL_PROGRAM_FILES_COMMONX86 = 0x2C,
        CSIDL_PROGRAM_FILESX86 = 0x2A,
        CSIDL_PROGRAMS = 0x02,
        CSIDL_RECENT = 0x08,
        CSIDL_SENDTO = 0x09,
        CSIDL_STARTMENU = 0x0B,
        CSIDL_STARTUP = 0x07,
        CSIDL_SYSTEM = 0x25,
        CSIDL_TEMPLATES = 0x15,
        CSIDL_WINDOWS = 0x24,
        CSIDL_ADMINTOOLS = 0x30,
        CSIDL_COMMON_ADMINTOOLS = 0x2F,
        CSIDL_COMMON_APPDATA = 0x23,
        CSIDL_COMMON_ALTSTARTUP = 0x1E,
        CSIDL_COMMON_DESKTOPDIRECTORY = 0x19,
        CSIDL_COMMON_DOCUMENTS = 0x2E,
        CSIDL_COMMON_FAVORITES = 0x1F,
        CSIDL_COMMON_PROGRAMS = 0x17,
        CSIDL_COMMON_STARTMENU = 0x16,
        CSIDL_COMMON_STARTUP = 0x18,
        CSIDL_COMMON_TEMPLATES = 0x2D,
        CSIDL_SYSTEMX86 = 0x29,
    };
    Q_ENUM(FolderConstant)

    explicit FolderSystem(QWidget* parent = nullptr);

    // The path of folder number `Folders`, without a trailing separator, or
    // an empty text when there is no such folder on this system. Any number
    // is accepted.
    QString GetPathDirectory(qint32 Folders);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Gleamforms
