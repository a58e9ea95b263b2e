#include "platform/testing/UserInput.h"

#include <QApplication>
#include <QColorDialog>
#include <QWidget>

namespace kvarnel_testing {

int32 ShownColorDialogs() {
    int32 count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QColorDialog*>(widget) != nullptr && widget->isVisible())
            count++;
    }
    return count;
}

}  // namespace kvarnel_testing
