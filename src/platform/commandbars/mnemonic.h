// Captions as the planner reads them: an ampersand marks the letter after it
// as the caption's access key and is not shown; "&&" shows one ampersand.
#pragma once

#include <QString>

inline QString withoutMnemonic(QString caption) {
    for (qsizetype i = caption.indexOf(u'&'); i >= 0; i = caption.indexOf(u'&', i + 1))
        caption.remove(i, 1);
    return caption;
}
