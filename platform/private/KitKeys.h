// Inside the kits: a Qt key as the kits name it.
#pragma once

#include <Qt>

#include "platform/interface/InterfaceDefs.h"

namespace kvarnel_private {

// One of the keys the controls answer (B_LEFT_ARROW, B_HOME, ...), or 0 for
// any other.
inline uint32 KitKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Home:
            return B_HOME;
        case Qt::Key_End:
            return B_END;
        case Qt::Key_PageUp:
            return B_PAGE_UP;
        case Qt::Key_PageDown:
            return B_PAGE_DOWN;
        case Qt::Key_Left:
            return B_LEFT_ARROW;
        case Qt::Key_Right:
            return B_RIGHT_ARROW;
        case Qt::Key_Up:
            return B_UP_ARROW;
        case Qt::Key_Down:
            return B_DOWN_ARROW;
        default:
            return 0;
    }
}

}  // namespace kvarnel_private
