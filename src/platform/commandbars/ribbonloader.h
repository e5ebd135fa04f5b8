// Reads the ribbon definition file ("Layout.dll" in the data folder), an XML
// document of our own:
//
//   <commandbars version="1">
//     <images>  <image id="1073" glyph="?" color="#4a7ab5"/> ...   </images>
//     <systemmenu caption="File"> controls... </systemmenu>
//     <ribbon>
//       <tab id="1037" caption="Magazzino">
//         <group id="2001" caption="Anagrafiche">
//           <button id="1021" key="ID_CAMION" caption="Container" image="1021"
//                   size="large" description="..."/>
//           <checkbox id="1055" key="..." caption="..."/>
//           <combo id="1095" key="..." caption="..." width="110" selected="1">
//             <item>Locale</item> <item>Condiviso</item>
//           </combo>
//           <combo id="1080" key="..." editable="true"> (takes typed text) </combo>
//           <popup id="..." key="..." caption="..."> controls... </popup>
//         </group>
//       </tab>
//     </ribbon>
//   </commandbars>
//
// Images are drawn, not stored: a glyph in white on a rounded square of the
// given colour, so the definition stays a text file and every picture shares
// one look. Control ids are unique across the whole definition (tabs and
// groups included), as controls are found by id alone.
#pragma once

#include "platform/commandbars/ribbontab.h"

#include <QColor>
#include <QHash>

class RibbonLoader {
public:
    struct Image {
        QString glyph;
        QColor color;
    };

    struct Definition {
        QString systemCaption;
        QList<CommandBarControl*> systemMenu;
        QList<RibbonTab*> tabs;
        QHash<int, Image> images;
    };

    // Reads the file. On failure returns false with *error naming the file
    // and the line, and creates nothing. The objects created are children of
    // owner.
    static bool loadFile(const QString& path, QObject* owner, Definition* out, QString* error);
    // The same on a document in memory.
    static bool parse(const QByteArray& document, QObject* owner, Definition* out, QString* error);
};
